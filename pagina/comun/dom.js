// Acceso corto al DOM.

export function $(selector) {
  return document.querySelector(selector);
}
// Pone un oyente si el elemento está en la página.
export function al(selector, evento, fn, opciones) {
  const el = $(selector);
  if (el) el.addEventListener(evento, fn, opciones);
}
