// Reglas de la sincronización del historial, sin red ni almacenamiento: qué se sube, cómo se
// compara, cómo se valida lo que baja y cómo se junta con lo que hay en el equipo.
import { urlWeb } from '../../comun/url-segura.js';

// Lo que cabe en una petición de subida.
export const MAX_LOTE = 40;
export const MAX_CARACTERES_LOTE = 2500000;
export const MAX_BORRADOS = 300;
// Campos de la conversación que son solo de este equipo y que una versión bajada no trae.
const CAMPOS_LOCALES = ['tituloManual', 'tituloAuto', 'compartido'];

export function privada(c) {
  return (c.mensajes || []).some((m) => m && m.modo === 'privado');
}
export function subible(c) {
  return !c.temporal && !privada(c) && (c.mensajes || []).length > 0;
}

// Seis valores que cambian con lo que suele cambiar: título, asistente, número de mensajes,
// largo del último (content y texto) y su voto.
export function firma(c) {
  const ms = c.mensajes || [];
  const u = ms[ms.length - 1] || {};
  const largo = (t) => (typeof t === 'string' ? t.length : 0);
  return [c.titulo, c.asistente, ms.length, largo(u.content), largo(u.texto), u.voto ?? ''].join('|');
}

// La hora de un cambio: nunca anterior a la que ya tenía, aunque el reloj de este equipo vaya
// atrasado respecto al del equipo que hizo el cambio anterior.
export function sello(c, ahora = Date.now()) {
  return Math.max(ahora, (Number(c.act) || 0) + 1);
}

// La copia que se sube: sin imágenes ni PDF (se quedan en el equipo que los tiene).
export function limpia(c) {
  return {
    id: c.id,
    act: c.act,
    titulo: c.titulo,
    fecha: c.fecha,
    asistente: c.asistente,
    mensajes: (c.mensajes || []).map((m) => {
      const copia = { ...m };
      delete copia.images;
      delete copia.pdfs;
      if (Array.isArray(m.images) && m.images.length) copia.sinImagen = true;
      return copia;
    }),
  };
}

// El lote de la próxima subida: en orden de cola, hasta 40 conversaciones o 2.500.000
// caracteres (una sola más grande va sola). `tomar(id)` da la copia a subir o null para saltarla.
export function armarLote(ids, tomar, { max = MAX_LOTE } = {}) {
  const lote = [];
  let total = 0;
  for (const id of ids) {
    if (lote.length >= max) break;
    const r = tomar(id);
    if (!r) continue;
    const largo = JSON.stringify(r).length;
    if (lote.length && total + largo > MAX_CARACTERES_LOTE) break;
    lote.push(r);
    total += largo;
  }
  return lote;
}

// --- Lo que baja de la nube ---

const esObjeto = (v) => !!v && typeof v === 'object' && !Array.isArray(v);
const TEXTOS_MENSAJE = ['content', 'visible', 'texto', 'razon', 'modelo', 'idResp', 'aviso', 'error'];

function enlace(f) {
  return esObjeto(f) && urlWeb(f.url) ? { url: f.url, titulo: typeof f.titulo === 'string' ? f.titulo : '' } : null;
}
function mensajeBajado(m) {
  if (!esObjeto(m) || (m.role !== 'user' && m.role !== 'assistant')) return null;
  const r = { role: m.role };
  for (const k of TEXTOS_MENSAJE) if (typeof m[k] === 'string') r[k] = m[k];
  if (m.modo === 'nube' || m.modo === 'privado') r.modo = m.modo;
  if (m.voto === 1 || m.voto === -1) r.voto = m.voto;
  if (typeof m.velocidad === 'number' && Number.isFinite(m.velocidad)) r.velocidad = m.velocidad;
  if (m.sinImagen === true) r.sinImagen = true;
  if (Array.isArray(m.archivos)) r.archivos = m.archivos.filter((x) => typeof x === 'string');
  if (Array.isArray(m.fuentes)) r.fuentes = m.fuentes.map(enlace).filter(Boolean);
  if (esObjeto(m.citas)) {
    r.citas = {};
    for (const [n, f] of Object.entries(m.citas)) if (/^\d+$/.test(n) && enlace(f)) r.citas[n] = enlace(f);
  }
  if (esObjeto(m.memoria)) r.memoria = m.memoria;
  if (Array.isArray(m.recordatorios)) r.recordatorios = m.recordatorios.filter(esObjeto);
  return r;
}

// Una entrada de la bajada con su forma comprobada y solo los campos conocidos, o null.
export function entradaValida(e) {
  if (!esObjeto(e) || typeof e.id !== 'string' || !e.id) return null;
  const act = Number(e.act);
  if (!Number.isFinite(act)) return null;
  if (e.borrada === true) return { id: e.id, act, borrada: true };
  const c = e.c;
  if (!esObjeto(c) || !Array.isArray(c.mensajes)) return null;
  const mensajes = c.mensajes.map(mensajeBajado);
  if (mensajes.includes(null)) return null;
  const conv = { id: e.id, act, titulo: typeof c.titulo === 'string' ? c.titulo : '', mensajes };
  if (Number.isFinite(Number(c.fecha)) && c.fecha !== null) conv.fecha = Number(c.fecha);
  if (typeof c.asistente === 'string') conv.asistente = c.asistente;
  return { id: e.id, act, c: conv };
}

// La versión bajada que sustituye a `local`: conserva lo que solo vive en este equipo (imágenes y
// PDF por posición, el nombre puesto a mano, el enlace compartido).
export function fusionar(local, entrada) {
  const nueva = { ...entrada.c, mensajes: entrada.c.mensajes.map((m) => ({ ...m })) };
  if (!local) return nueva;
  for (const k of CAMPOS_LOCALES) if (local[k] !== undefined) nueva[k] = local[k];
  const antes = local.mensajes || [];
  nueva.mensajes.forEach((m, k) => {
    const l = antes[k];
    if (!l) return;
    if (Array.isArray(l.images) && l.images.length && l.role === m.role) {
      m.images = l.images;
      delete m.sinImagen;
    }
    if (Array.isArray(l.pdfs) && l.pdfs.length) m.pdfs = l.pdfs;
  });
  return nueva;
}

// Qué hacer con una entrada bajada: "saltar" (la de aquí es igual o más nueva), "borrar" o "tomar".
export function decidir(local, entrada) {
  if (local && (Number(local.act) || 0) >= entrada.act) return 'saltar';
  return entrada.borrada ? 'borrar' : 'tomar';
}

// Por qué no quiso la nube una conversación: su propio texto de error o, si no trae, el código.
export function razonRechazo(estado, cuerpo) {
  const error = cuerpo && typeof cuerpo === 'object' && typeof cuerpo.error === 'string' ? cuerpo.error.trim() : '';
  return error ? error.slice(0, 300) : 'La nube no la ha aceptado (código ' + estado + ').';
}
