// Asistentes: los de serie y los propios, el botón del compositor con su menú y el editor.
import { pintarAsistente } from './chip.js';
import { abrirMenuAsistentes } from './menu.js';
import { K_ASISTENTES, asistentePor, cargarPropios, todosAsistentes } from './propios.js';
import { asisNuevo, ponerAsisNuevo, propios } from '../nucleo/estado.js';
import { alCambiar } from '../../comun/almacen.js';
import { alGancho, lanzarGancho } from '../../comun/ganchos.js';
import { $ } from '../../comun/dom.js';

export { asisActual, elegirAsistente, pintarAsistente } from './chip.js';
export { editarAsistente } from './editor.js';
export { icono } from './iconos.js';
export { asistentePor, esPropio, todosAsistentes } from './propios.js';

// Otra pestaña creó, cambió o borró un asistente: la lista y lo que se ve siguen a lo guardado.
function seguirOtraPestana() {
  cargarPropios();
  if (asisNuevo.startsWith('p-') && !propios.some((p) => p.id === asisNuevo)) ponerAsisNuevo('general');
  pintarAsistente();
  if ($('main')?.classList.contains('vacio')) lanzarGancho('pintarInicio');
}

export function conectarAsistentes() {
  cargarPropios();
  alCambiar(K_ASISTENTES, seguirOtraPestana);
  alGancho('todosAsistentes', () => todosAsistentes());
  alGancho('asistentePor', (id) => asistentePor(id));
  alGancho('pintarAsistente', pintarAsistente);
  const boton = $('#btnAsistente');
  if (!boton) return;
  boton.classList.remove('oculto');
  boton.addEventListener('click', abrirMenuAsistentes);
}
