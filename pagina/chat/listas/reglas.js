// Lo que las listas y los recordatorios deciden sin tocar la página: leer lo que contesta la nube,
// la fecha de un recordatorio, la línea de hechas y la lista que sale de un bloque de una respuesta.
import { urlWeb } from '../../comun/url-segura.js';
import { fechaEnIdioma } from '../../comun/formato-cifras.js';

export const MAX_TITULO = 80;
export const MAX_ELEMENTO = 200;
export const MAX_RECORDATORIO = 200;
export const DIA_MS = 86400000;

// Valor que manda la nube y su rótulo, en el orden del selector.
export const REPETIR = [
  ['', 'Una vez'],
  ['diario', 'Cada día'],
  ['semanal', 'Cada semana'],
  ['mensual', 'Cada mes'],
  ['anual', 'Cada año'],
];
export function etiquetaRepetir(valor) {
  const par = REPETIR.find(([v]) => v === (valor || ''));
  return par ? par[1] : String(valor);
}

const esObjeto = (j) => !!j && typeof j === 'object' && !Array.isArray(j);

// Respuesta de una petición de listas, ya como texto: { j } si vale; si no { error, cuenta }.
// Lo que no es JSON es "Error"; con `cuenta` el error va vacío porque lo que se enseña es el
// diálogo de crear cuenta.
export function leerRespuestaListas(texto) {
  let j;
  try { j = JSON.parse(texto); } catch { return { error: 'Error', cuenta: false }; }
  if (!esObjeto(j)) return { error: 'Error', cuenta: false };
  if (j.cuenta === true || j.codigo === 'cuenta') return { error: '', cuenta: true };
  if (j.error) return { error: String(j.error), cuenta: false };
  return { j };
}

// Lo que llega de la nube se copia campo a campo: nada de lo que no se espera pasa a la página,
// y el enlace público solo si es http(s), porque acaba en un campo que se copia y se abre.
export function elementoLimpio(e) {
  if (!esObjeto(e) || e.i == null) return null;
  return { i: String(e.i), t: typeof e.t === 'string' ? e.t : String(e.t ?? ''), h: e.h === true };
}
export function elementosLimpios(items) {
  return Array.isArray(items) ? items.map(elementoLimpio).filter(Boolean) : [];
}
export function listaLimpia(l) {
  if (!esObjeto(l) || l.id == null || l.id === '') return null;
  const version = Number(l.version);
  return {
    id: String(l.id),
    titulo: typeof l.titulo === 'string' ? l.titulo : '',
    items: elementosLimpios(l.items),
    compartida: l.compartida === true,
    editable: l.editable === true,
    url: urlWeb(l.url) ? l.url : '',
    version: Number.isFinite(version) ? version : 0,
  };
}
export function listasLimpias(v) {
  return Array.isArray(v) ? v.map(listaLimpia).filter(Boolean) : [];
}

// "{hechas} / {total}".
export function lineaHechas(lista) {
  const items = (lista && lista.items) || [];
  return items.filter((e) => e.h === true).length + ' / ' + items.length;
}

// El texto oculto de un bloque de lista: el título en la primera línea y un elemento por cada
// una de las siguientes. null si no hay nada que guardar.
export function cuerpoDeBloque(texto) {
  const lineas = String(texto ?? '').split('\n').map((l) => l.trim()).filter(Boolean);
  if (!lineas.length) return null;
  const [titulo, ...items] = lineas;
  return { accion: 'crear', titulo: titulo.slice(0, MAX_TITULO), items: items.map((t) => t.slice(0, MAX_ELEMENTO)) };
}

// Fecha de un recordatorio en el idioma de la interfaz; el año solo si no es el de ahora.
export function fechaAviso(segundos, idioma = 'es', ahora = new Date()) {
  const f = new Date(Number(segundos) * 1000);
  if (segundos == null || Number.isNaN(f.getTime())) return '';
  const opciones = { weekday: 'short', day: 'numeric', month: 'short', hour: '2-digit', minute: '2-digit' };
  if (f.getFullYear() !== ahora.getFullYear()) opciones.year = 'numeric';
  return fechaEnIdioma(f, opciones, idioma);
}

const dos = (n) => String(n).padStart(2, '0');
// "YYYY-MM-DDTHH:MM" en hora local, lo que lee y escribe un campo datetime-local.
export function fechaLocal(f) {
  return f.getFullYear() + '-' + dos(f.getMonth() + 1) + '-' + dos(f.getDate()) + 'T' + dos(f.getHours()) + ':' + dos(f.getMinutes());
}

// El formulario propone mañana a las 09:00 y no deja elegir antes del minuto actual.
export function inicioFormulario(ahora = new Date()) {
  const manana = new Date(ahora.getTime() + DIA_MS);
  manana.setHours(9, 0, 0, 0);
  return { valor: fechaLocal(manana), minimo: fechaLocal(ahora) };
}

// Respuesta de GET recordatorios, como texto (null si la red falló). Sin red o sin JSON no hay
// nada que enseñar salvo "Sin conexión.".
export function leerRecordatorios(texto) {
  let j = null;
  try { j = texto == null ? null : JSON.parse(texto); } catch { j = null; }
  if (!esObjeto(j)) return { error: 'Sin conexión.', cuenta: false };
  if (j.cuenta === true || j.codigo === 'cuenta') return { error: '', cuenta: true };
  if (j.error) return { error: String(j.error), cuenta: false };
  const recordatorios = (Array.isArray(j.recordatorios) ? j.recordatorios : [])
    .filter((r) => esObjeto(r) && Number.isFinite(Number(r.id)))
    .map((r) => ({ id: Number(r.id), texto: String(r.texto ?? ''), cuando: Number(r.cuando), repetir: typeof r.repetir === 'string' ? r.repetir : '' }));
  const maximo = Number(j.maximo);
  return { recordatorios, maximo: Number.isFinite(maximo) ? maximo : 0 };
}
