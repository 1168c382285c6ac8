// Botones de cada mensaje.
import { lanzarGancho } from '../../comun/ganchos.js';
import { autoAltura } from './compositor.js';
import { sinCitas } from '../markdown/fuentes.js';
import { separarRazon } from '../markdown/razon.js';
import { copiar } from '../exportar/copiar.js';
import { enviar, regenerar, votar } from '../turno/turno.js';
import { $ } from '../../comun/dom.js';
import { EN_ } from '../../comun/idioma.js';

const PAUSA_MEMORIA = 60; // ms entre abrir Ajustes y llevar la vista a la memoria
// Va como mensaje del usuario: en el idioma en que habla con Brisel.
const textoContinuar = () => (EN_() ? 'Continue exactly where you left off.' : 'Continúa exactamente donde lo dejaste.');
// Un oyente por mensaje para todos sus botones, también los de los bloques de Markdown.
export function accionMensaje(e, nodo) {
  const objetivo = e.target instanceof Element ? e.target : null;
  if (!objetivo) return;
  const m = nodo._m;
  const i = Number(nodo.dataset.i);
  const resumen = objetivo.closest('.razon > summary');
  if (resumen) {
    // El estado nuevo aún no se ha aplicado: se apunta el contrario del actual.
    nodo.dataset.razon = resumen.parentElement.open ? 'cerrado' : 'abierto';
    return;
  }
  const b = objetivo.closest('button');
  if (!b || !m) return;
  const bloque = b.closest('.codigo');
  if (b.hasAttribute('data-copiar')) {
    const code = bloque && bloque.querySelector('code');
    copiar(code ? code.textContent : '', b);
  } else if (b.hasAttribute('data-lista-guardar')) {
    lanzarGancho('guardarListaDeChat', b);
  } else if (b.hasAttribute('data-doc-word')) {
    const code = bloque && bloque.querySelector('code');
    if (code) lanzarGancho('descargarDocx', code.textContent);
  } else if (b.hasAttribute('data-doc-pdf')) {
    const papel = bloque && bloque.querySelector('.papel');
    if (papel) lanzarGancho('imprimirDocumento', papel.innerHTML);
  } else if (b.dataset.accion === 'copiar') {
    copiar(sinCitas(separarRazon(m).texto), b);
  } else if (b.dataset.accion === 'otra') {
    regenerar(i);
  } else if (b.dataset.accion === 'escuchar') {
    lanzarGancho('escuchar', sinCitas(separarRazon(m).texto), b);
  } else if (b.dataset.voto) {
    votar(m, Number(b.dataset.voto), nodo);
  } else if (b.hasAttribute('data-gestionar-memoria')) {
    lanzarGancho('abrirAjustes');
    setTimeout(() => {
      const zona = $('#zonaMemoria');
      if (zona) zona.scrollIntoView({ block: 'start', behavior: 'smooth' });
    }, PAUSA_MEMORIA);
  } else if (b.hasAttribute('data-ver-recordatorios')) {
    lanzarGancho('abrirRecordatorios');
  } else if (b.classList.contains('continuar')) {
    const entrada = $('#entrada');
    if (!entrada) return;
    entrada.value = textoContinuar();
    autoAltura();
    enviar();
  }
}
