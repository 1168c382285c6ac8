// Citas y fuentes de las respuestas de la nube.
import { esc } from '../../comun/escapar.js';
import { urlWeb } from '../../comun/url-segura.js';

export function sinCitas(texto) {
  return String(texto ?? '').replace(/\[\^\d+\]/g, '');
}
export function dominio(dir) {
  try {
    const host = new URL(dir).hostname;
    return host ? host.replace(/^www\./, '') : dir;
  } catch {
    return dir;
  }
}
function mdEnlaceFuente(url, titulo, contenido) {
  return '<a href="' + esc(url) + '" target="_blank" rel="noopener noreferrer" title="' + esc(titulo || url) + '">' + contenido + '</a>';
}
// Fila de fuentes bajo la respuesta: las citadas, numeradas; si no hay citas, los
// primeros 6 resultados consultados.
export function htmlFuentes(m) {
  if (!m) return '';
  const citas = m.citas && typeof m.citas === 'object' ? m.citas : {};
  const nums = Object.keys(citas)
    .filter((k) => /^\d+$/.test(k) && citas[k] && urlWeb(citas[k].url))
    .sort((a, b) => a - b);
  if (nums.length) {
    return '<div class="fuentesTit">Fuentes</div><div class="fuentes">' +
      nums.map((k) => mdEnlaceFuente(citas[k].url, citas[k].titulo, '<b>' + esc(k) + '</b> ' + esc(dominio(citas[k].url)))).join('') +
      '</div>';
  }
  const fuentes = Array.isArray(m.fuentes) ? m.fuentes.filter((f) => f && urlWeb(f.url)).slice(0, 6) : [];
  if (!fuentes.length) return '';
  return '<div class="fuentesTit">Resultados consultados</div><div class="fuentes">' +
    fuentes.map((f) => mdEnlaceFuente(f.url, f.titulo, esc(dominio(f.url)))).join('') + '</div>';
}
