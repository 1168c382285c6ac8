// Acceso corto al DOM.

// --- Funciones comunes ---
export function $(selector) {
  return document.querySelector(selector);
}
