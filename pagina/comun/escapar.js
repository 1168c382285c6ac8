// Escapado de texto para HTML.

// Una pasada por cada carácter presente, sin función por sustitución: en V8 es más rápido que
// una sola expresión con función cuando hay muchos (el código de las respuestas, lleno de
// comillas), y casi nada cuando no hay ninguno. El "&" va primero: no se escapa dos veces.
export function esc(valor) {
  let s = String(valor ?? '');
  if (s.includes('&')) s = s.replaceAll('&', '&amp;');
  if (s.includes('<')) s = s.replaceAll('<', '&lt;');
  if (s.includes('>')) s = s.replaceAll('>', '&gt;');
  if (s.includes('"')) s = s.replaceAll('"', '&quot;');
  if (s.includes("'")) s = s.replaceAll("'", '&#39;');
  return s;
}
