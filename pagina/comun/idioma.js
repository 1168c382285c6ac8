// Idioma de la interfaz, tal como lo publica la capa de traducción.

// i18n.js puede faltar (404): entonces la página sigue en español.
export function idioma() {
  return window.IDIOMA === 'en' ? 'en' : 'es';
}
export function EN_() {
  return idioma() === 'en';
}
