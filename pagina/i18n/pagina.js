// La página en inglés: se recorre una vez al acabar de cargar y luego se vigilan los cambios.
// Lo que escribe el usuario y lo que contesta un modelo no se toca nunca.
import { tr } from './traducir.js';

// Lo que nunca se traduce, con todo lo de dentro.
export const PROPIO = [
  '.burbuja', '.conv > button:first-child', 'textarea', 'input', 'code', 'pre', '.yo', '.fichero',
  '#hilo .texto > :not(details):not(.acciones):not(.error):not(.pensando):not(.avisoMsg):not(.fuentesTit):not(.continuar)',
  'details.razon > div', '[data-sin-traducir]',
].join(',');
export const ATR = ['title', 'placeholder', 'aria-label', 'alt'];

const propio = (el) => !!el.closest(PROPIO);
// Lo que esta capa escribió en cada nodo: al volver a verlo, el vigilante no lo toca otra vez.
const escritos = new WeakMap();
function escribir(nodo, clave, valor, poner) {
  let m = escritos.get(nodo);
  if (!m) escritos.set(nodo, (m = new Map()));
  m.set(clave, valor);
  poner(valor);
}
const yaEscrito = (nodo, clave, valor) => escritos.get(nodo)?.get(clave) === valor;
const caja = (el) => el.tagName === 'TEXTAREA' || el.tagName === 'INPUT';

function texto(nodo) {
  const padre = nodo.parentElement;
  if (!padre || padre.closest('script,style') || propio(padre)) return;
  const v = nodo.nodeValue;
  if (yaEscrito(nodo, '', v)) return;
  const t = tr(v);
  if (t !== v) escribir(nodo, '', t, (x) => { nodo.nodeValue = x; });
}
function atributos(el) {
  for (const a of ATR) {
    const v = el.getAttribute(a);
    if (!v || yaEscrito(el, a, v)) continue;
    const t = tr(v);
    if (t !== v) escribir(el, a, t, (x) => el.setAttribute(a, x));
  }
}
// Un elemento con todo lo de dentro. Las cajas de texto se saltan, pero sus atributos
// (el texto de ejemplo, la etiqueta) sí se traducen.
function atributosSiToca(el) {
  if (!propio(el) || (caja(el) && !el.closest('[data-sin-traducir]'))) atributos(el);
}
function elemento(el) {
  if (el.tagName === 'SCRIPT' || el.tagName === 'STYLE') return;
  atributosSiToca(el);
  if (caja(el) || propio(el)) return;
  for (let n = el.firstChild; n; n = n.nextSibling) tratar(n);
}
function tratar(n) {
  if (n.nodeType === 3) texto(n);
  else if (n.nodeType === 1) elemento(n);
}

export function traducirPagina() {
  tratar(document.body);
  new MutationObserver((cambios) => {
    for (const c of cambios) {
      if (c.type === 'characterData') texto(c.target);
      else if (c.type === 'attributes') atributosSiToca(c.target);
      // Lo añadido dentro de algo que no se traduce (una respuesta que llega) se descarta de una
      // vez, sin mirar nodo a nodo.
      else if (c.addedNodes.length && !(c.target.nodeType === 1 && propio(c.target))) for (const n of c.addedNodes) tratar(n);
    }
  }).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ATR });
}

// confirm, prompt y alert enseñan su mensaje traducido (el valor propuesto de prompt, no).
export function envolverAvisos() {
  for (const nombre of ['confirm', 'prompt', 'alert']) {
    const original = window[nombre];
    if (typeof original !== 'function') continue;
    window[nombre] = function (mensaje, ...resto) {
      return original.call(window, tr(mensaje == null ? mensaje : String(mensaje)), ...resto);
    };
  }
}

export function traducirTitulo() {
  const poner = () => {
    const t = tr(document.title);
    if (t !== document.title) document.title = t;
  };
  poner();
  const titulo = document.querySelector('title');
  if (titulo) new MutationObserver(poner).observe(titulo, { childList: true, characterData: true, subtree: true });
}
