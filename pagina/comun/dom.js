// Acceso corto al DOM.

export function $(selector) {
  return document.querySelector(selector);
}
