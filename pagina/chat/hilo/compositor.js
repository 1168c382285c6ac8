// El compositor y los atajos de teclado de la página.
import { lanzarGancho } from '../../comun/ganchos.js';
import { alDesplazarHilo, bajar, pegadoAlFinal } from './desplazamiento.js';
import { nuevaConversacion } from './hilo.js';
import { abrirLateral, cerrarLateral } from './lateral.js';
import { abrirModelos } from '../modelos/dialogo.js';
import { conv } from '../nucleo/conversaciones.js';
import { generando } from '../nucleo/estado.js';
import { actualizarEnviar, enviar } from '../turno/turno.js';
import { $, al } from '../../comun/dom.js';

const ALTO_MAX_ENTRADA = 240;
export function autoAltura() {
  const e = $('#entrada');
  if (!e) return;
  e.style.height = 'auto';
  e.style.height = Math.min(e.scrollHeight, ALTO_MAX_ENTRADA) + 'px';
}
function hayDialogoAbierto() {
  return !!document.querySelector('dialog[open]');
}
// ¿El foco está donde "/" se escribe? Campos, áreas de texto, listas y zonas editables.
function focoEscribe() {
  const a = document.activeElement;
  if (!a || a === document.body) return false;
  if (a.isContentEditable) return true;
  const etiqueta = a.tagName;
  if (etiqueta === 'TEXTAREA' || etiqueta === 'SELECT') return true;
  if (etiqueta === 'INPUT') return true;
  return a.getAttribute('role') === 'listbox' || a.getAttribute('role') === 'textbox';
}
function alTeclaPagina(e) {
  if ((e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey && (e.key === 'k' || e.key === 'K')) {
    e.preventDefault();
    nuevaConversacion();
    return;
  }
  if (e.key === 'Escape') {
    if (hayDialogoAbierto()) return;
    // El cajón del móvil se cierra antes que nada: la respuesta en curso sigue.
    const lateral = $('#lateral');
    if (lateral && lateral.classList.contains('abierta')) cerrarLateral();
    else if (generando) generando.abort();
    return;
  }
  if (e.key === '/' && !e.ctrlKey && !e.metaKey && !e.altKey && !focoEscribe() && !hayDialogoAbierto()) {
    const entrada = $('#entrada');
    if (!entrada) return;
    e.preventDefault();
    entrada.focus();
  }
}
function alTeclaEntrada(e) {
  // Durante una composición (IME), Enter confirma el texto compuesto; no envía.
  if (e.key !== 'Enter' || e.shiftKey || e.isComposing || e.keyCode === 229) return;
  e.preventDefault();
  enviar();
}
let entradaVacia = true;
function alEscribir() {
  autoAltura();
  actualizarEnviar();
  const vacia = !$('#entrada').value;
  // La máquina de escribir del inicio vuelve al vaciarse la entrada y se calla al escribir.
  if (vacia !== entradaVacia) lanzarGancho('maquinaEscribir');
  entradaVacia = vacia;
}
export function conectarHilo() {
  al('#entrada', 'input', alEscribir);
  al('#entrada', 'keydown', alTeclaEntrada);
  al('#enviar', 'click', () => { enviar(); });
  al('#nueva', 'click', nuevaConversacion);
  al('#logo', 'click', (e) => {
    e.preventDefault();
    nuevaConversacion();
  });
  al('#menuMovil', 'click', abrirLateral);
  al('#velo', 'click', cerrarLateral);
  for (const sel of ['#selector', '#btnModelos']) {
    al(sel, 'click', () => { abrirModelos(); });
  }
  al('#chat', 'scroll', alDesplazarHilo, { passive: true });
  // Si el hilo encoge (ventana más baja, teclado del móvil) o su contenido cambia de alto por su
  // cuenta (un tramo que se dibuja por primera vez mide distinto de lo estimado), quien estaba
  // al final sigue en él.
  const chat = $('#chat');
  const hilo = $('#hilo');
  if (chat && typeof ResizeObserver === 'function') {
    const observador = new ResizeObserver(() => {
      if (pegadoAlFinal && conv()) chat.scrollTo({ top: chat.scrollHeight, behavior: 'instant' });
    });
    observador.observe(chat);
    if (hilo) observador.observe(hilo);
  }
  al('#irAbajo', 'click', () => bajar(true));
  document.addEventListener('keydown', alTeclaPagina);
}
