// Idioma de la interfaz, tal como lo publica la capa de traducción.

// i18n.js puede faltar (404): entonces la página sigue en español. globalThis y no window: las
// cuentas sin DOM que escriben cifras también corren en Node.
export function idioma() {
  return globalThis.IDIOMA === 'en' ? 'en' : 'es';
}
export function EN_() {
  return idioma() === 'en';
}
