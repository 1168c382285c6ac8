// Qué idioma tiene la interfaz: el de la dirección, el guardado o el del navegador.

export const K_IDIOMA = 'brisel_idioma';
const IDIOMAS = ['es', 'en'];
// Lenguas de España con las que se entiende mejor la interfaz en español.
const HISPANAS = ['es', 'ca', 'gl', 'eu'];

function leer(clave) {
  try { return localStorage.getItem(clave); } catch { return null; }
}
function guardar(clave, valor) {
  try { localStorage.setItem(clave, valor); } catch { /* sin almacenamiento: vale para esta carga */ }
}

// Regla pura: `consulta` es el valor de `lang` en la dirección, `guardado` lo guardado y
// `navegador` el idioma del navegador.
export function elegirIdioma({ consulta, guardado, navegador }) {
  if (IDIOMAS.includes(consulta)) return consulta;
  if (IDIOMAS.includes(guardado)) return guardado;
  const nav = String(navegador || 'es').toLowerCase();
  return HISPANAS.some((p) => nav.startsWith(p)) ? 'es' : 'en';
}

export function idiomaAlCargar() {
  const consulta = new URLSearchParams(location.search).get('lang');
  if (IDIOMAS.includes(consulta)) guardar(K_IDIOMA, consulta);
  return elegirIdioma({ consulta, guardado: leer(K_IDIOMA), navegador: navigator.language });
}

// La dirección para recargar en `l`: si llevaba `lang`, ahora dice el nuevo (si no, ganaría
// otra vez el viejo en la recarga).
export function direccionEn(l, href) {
  const u = new URL(href);
  if (u.searchParams.has('lang')) u.searchParams.set('lang', l);
  return u.href;
}

export function cambiarIdioma(l) {
  if (!IDIOMAS.includes(l)) return;
  guardar(K_IDIOMA, l);
  const destino = direccionEn(l, location.href);
  if (destino === location.href) location.reload();
  else location.replace(destino);
}
