// Ajustes: el botón del lateral y el gancho `abrirAjustes` (también «Personalizar Brisel» en
// «Tu cuenta» y «Gestionar» bajo lo que recordó una respuesta).
import { abrirAjustes, seguirAjustesGuardados } from './dialogo.js';
import { K_AJUSTES } from '../nucleo/ajustes.js';
import { verZonaAlPintar } from '../perfil/memoria.js';
import { alCambiar } from '../../comun/almacen.js';
import { $ } from '../../comun/dom.js';
import { alGancho } from '../../comun/ganchos.js';

export { abrirAjustes, marcarTema } from './dialogo.js';
export { etiquetaTemp } from './reglas.js';

export function conectarAjustes() {
  alGancho('abrirAjustes', abrirAjustes);
  alCambiar(K_AJUSTES, seguirAjustesGuardados);
  const boton = $('#btnAjustes');
  if (boton) {
    boton.classList.remove('oculto');
    boton.addEventListener('click', abrirAjustes);
  }
  // «Gestionar» abre los ajustes; la memoria llega después de abrirlos, y entonces se pone a la vista.
  document.addEventListener('click', (e) => {
    if (e.target instanceof Element && e.target.closest('[data-gestionar-memoria]')) verZonaAlPintar();
  }, true);
}
