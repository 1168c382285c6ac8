// Reglas del widget sin DOM: las comparten el cargador (widget.js) y el panel (widget-panel.html).

// Prefijo de las claves públicas de widget; lo comparte la nube, que es quien las emite.
export const PREFIJO = 'bw_live_';
export const COLOR_DEF = '#8fdc5a';
export const TINTA_OSCURA = '#06170c';
export const TINTA_CLARA = '#ffffff';
export const MENSAJE_CERRAR = 'brisel:cerrar';
// Lo que se guarda de la conversación y lo que viaja en cada petición.
export const MAX_GUARDADOS = 30;
export const MAX_ENVIADOS = 14;

const FORMA_CLAVE = new RegExp('^' + PREFIJO + '[A-Za-z0-9]{24}$');
const FORMA_COLOR = /^#[0-9a-f]{6}$/i;

export function claveValida(k) {
  return typeof k === 'string' && FORMA_CLAVE.test(k);
}
// Un color que no sea «#» y seis cifras hexadecimales no llega a ningún estilo.
export function colorValido(c) {
  return typeof c === 'string' && FORMA_COLOR.test(c) ? c : COLOR_DEF;
}
export function ladoDe(posicion) {
  return posicion === 'izquierda' ? 'left' : 'right';
}

// Luminancia relativa del color (sRGB linealizado).
export function luminancia(color) {
  const c = colorValido(color);
  const canal = (i) => {
    const v = parseInt(c.slice(1 + 2 * i, 3 + 2 * i), 16) / 255;
    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * canal(0) + 0.7152 * canal(1) + 0.0722 * canal(2);
}
// Tinta para el texto y los iconos sobre el color del widget: oscura sobre colores claros.
export function tinta(color) {
  return luminancia(color) > 0.4 ? TINTA_OSCURA : TINTA_CLARA;
}

// La configuración que la nube escribe en el panel, como texto JSON. Cualquier campo de otro tipo
// o una clave sin su forma la anulan: el panel entonces solo dice que no está disponible.
export function leerConfig(texto) {
  let c;
  try { c = JSON.parse(texto || 'null'); } catch { return null; }
  if (!c || typeof c !== 'object' || Array.isArray(c)) return null;
  if (!claveValida(c.clave)) return null;
  for (const k of ['nombre', 'color', 'saludo']) if (c[k] != null && typeof c[k] !== 'string') return null;
  return { clave: c.clave, nombre: (c.nombre || '').slice(0, 60), color: colorValido(c.color), saludo: (c.saludo || '').slice(0, 600) };
}

// La conversación guardada de cada widget va en su propia entrada de la pestaña.
export function claveAlmacen(clave) {
  return 'brisel_w_' + String(clave).slice(-8);
}
// Lo guardado, filtrado: solo mensajes con su papel y su texto, los últimos MAX_GUARDADOS.
export function conversacionValida(v) {
  if (!Array.isArray(v)) return [];
  return v.filter((m) => m && (m.role === 'user' || m.role === 'assistant') && typeof m.content === 'string')
    .map((m) => ({ role: m.role, content: m.content })).slice(-MAX_GUARDADOS);
}
export function paraEnviar(conv) {
  return conv.slice(-MAX_ENVIADOS).map((m) => ({ role: m.role, content: m.content }));
}

// Español para quien tiene el navegador en castellano, catalán, gallego o euskera; si no, inglés.
export function idiomaPanel(lengua) {
  return /^(es|ca|gl|eu)\b/i.test(String(lengua || '')) ? 'es' : 'en';
}
export const TEXTOS = {
  es: { cerrar: 'Cerrar el chat', entrada: 'Escribe un mensaje…', enviar: 'Enviar',
    error: 'No se pudo obtener respuesta. Inténtalo de nuevo.', noDisponible: 'Este asistente no está disponible ahora mismo.',
    pie: 'Con la tecnología de', abrir: 'Abrir chat', marca: 'Brisel IA' },
  en: { cerrar: 'Close chat', entrada: 'Type a message…', enviar: 'Send',
    error: 'Couldn\'t get an answer. Try again.', noDisponible: 'This assistant isn\'t available right now.',
    pie: 'Powered by', abrir: 'Open chat', marca: 'Brisel AI' },
};

const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
const esc = (s) => String(s ?? '').replace(/[&<>"']/g, (c) => ESCAPES[c]);

// Negritas y direcciones web sobre texto ya escapado. Una dirección acaba en un espacio o un «<»
// y no se lleva la puntuación final de la frase.
function enLinea(t) {
  return t
    .replace(/\*\*(.+?)\*\*/g, '<b>$1</b>')
    .replace(/https?:\/\/[^\s<]+/gi, (u) => {
      const m = /[.,;:!?)]+$/.exec(u);
      const resto = m ? m[0] : '';
      const dir = resto ? u.slice(0, -resto.length) : u;
      if (!/^https?:\/\/./i.test(dir)) return u;
      return `<a href="${dir}" target="_blank" rel="noopener nofollow">${dir}</a>${resto}`;
    });
}
const VIÑETA = /^\s*[-*•] /;
const NUMERO = /^\s*\d+[.)] /;
// Una respuesta del asistente como HTML: se escapa todo primero y luego se añaden las etiquetas.
export function pintarRespuesta(texto) {
  const bloques = esc(String(texto ?? '').replace(/\r\n?/g, '\n')).split(/\n{2,}/).filter((b) => b.trim());
  return bloques.map((b) => {
    const lineas = b.split('\n').filter((l) => l.trim());
    if (lineas.every((l) => VIÑETA.test(l)))
      return '<ul>' + lineas.map((l) => `<li>${enLinea(l.replace(VIÑETA, ''))}</li>`).join('') + '</ul>';
    if (lineas.every((l) => NUMERO.test(l)))
      return '<ol>' + lineas.map((l) => `<li>${enLinea(l.replace(NUMERO, ''))}</li>`).join('') + '</ol>';
    return `<p>${enLinea(b.replace(/^\n+|\n+$/g, '')).replace(/\n/g, '<br>')}</p>`;
  }).join('');
}
