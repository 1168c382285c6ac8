// Textos de espera y de fallo de un turno.

export const SIN_NUBE = 'Brisel Nube no está disponible ahora mismo';
export const SIN_MODELO = 'Primero descarga un modelo';
const RED_NUBE = 'No hay conexión con Brisel Nube. Comprueba tu internet o usa el modo Privado.';
const RED_LOCAL = 'Se ha perdido la conexión con Brisel. Si cerraste la app, vuelve a abrirla.';
export const VACIA_NUBE = 'Brisel Nube no ha podido responder. Pulsa «Otra respuesta» para intentarlo de nuevo.';
export const VACIA_LOCAL = 'El modelo no ha devuelto ninguna respuesta. Pulsa «Otra respuesta» o prueba con otro modelo en Modelos.';
export function traducirError(texto) {
  const t = String(texto ?? '');
  if (/not found|pull/i.test(t)) return 'Este modelo no está instalado. Descárgalo en Modelos.';
  if (/memory|oom|requires more system memory/i.test(t)) return 'No hay memoria suficiente para este modelo. Prueba con uno más pequeño en Modelos.';
  if (/does not support images|vision/i.test(t)) return 'Este modelo no entiende imágenes. Elige Brisel Estándar o Visión.';
  if (/device[\s\S]*lost|gpu/i.test(t)) return 'La tarjeta gráfica se ha quedado sin memoria. Recarga la página y prueba con un modelo más pequeño.';
  return 'Algo ha fallado: ' + t;
}
// Fallos de red de los navegadores: Chromium, Firefox y Safari, al pedir y a media lectura.
function esFalloDeRed(texto) {
  return /failed to fetch|networkerror|load failed|network error|error in (?:the )?body stream|network connection was lost|ERR_(?:NETWORK|INTERNET|CONNECTION)/i.test(String(texto ?? ''));
}
// Texto de espera mientras no llega la respuesta (solo en modo Privado).
export function textoEspera(segundos, razonando) {
  if (razonando) return 'Razonando antes de responder… ' + segundos + ' s';
  if (segundos < 3) return 'Pensando…';
  let t = 'Preparando el modelo en tu equipo… ' + segundos + ' s';
  if (segundos > 8) t += ' (la primera respuesta tarda más: se está cargando en memoria)';
  return t;
}
export function textoDeFallo(e, nube) {
  const texto = String((e && e.message) || e || '');
  if (e && e.limpio) return texto;
  if (esFalloDeRed(texto)) return nube ? RED_NUBE : RED_LOCAL;
  return traducirError(texto);
}
