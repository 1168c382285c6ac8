// Conversaciones guardadas (localStorage) y sin guardar (sessionStorage).
import { lanzarGancho } from '../../comun/ganchos.js';
import { MotorNube } from '../motores/nube.js';
import { aviso } from './aviso.js';
import { juntarConGuardadas, vistasDe } from './entre-pestanas.js';
import { MP, generando } from './estado.js';
import { nuevaId } from '../../comun/ids.js';

export const K_CONVS = 'brisel_convs';
// Cambia con cada escritura de la lista: otra pestaña sabe así, sin leerla entera, si hay algo nuevo.
export const K_VERSION = 'brisel_convs_v';
const K_CONVS_TEMP = 'brisel_convs_temp'; // sessionStorage
const AVISO_SIN_ESPACIO = 'No queda espacio para guardar más conversaciones. Borra alguna antigua.';
export let convs = [];
export let actual = null;
export function conv() {
  return actual == null ? undefined : convs.find((c) => c.id === actual);
}
// En la web, sin cuenta iniciada, las conversaciones nuevas no se guardan (quedan en la pestaña).
export function sinGuardar() {
  if (!MP || MP.tipo === 'escritorio') return false;
  const i = MotorNube.info;
  return !!(i && i.cuentas && !i.usuario);
}
// Quita las imágenes de los mensajes y lo marca en cada uno que las tenía.
function quitarImagenes(lista) {
  for (const c of lista) {
    for (const m of c.mensajes || []) {
      if (!m || !m.images) continue;
      if (m.images.length) m.sinImagen = true;
      delete m.images;
    }
  }
}
function escribirTemporales(temporales) {
  if (temporales.length) sessionStorage.setItem(K_CONVS_TEMP, JSON.stringify(temporales));
  else sessionStorage.removeItem(K_CONVS_TEMP);
}
// Lo que esta pestaña sabe de la lista guardada: su texto tal como lo escribió o leyó por última
// vez, y la versión que tenía entonces.
let ultimoTexto = null;
let version = null;

function leerCrudo(clave) {
  try { return localStorage.getItem(clave); } catch { return null; }
}
function analizar(texto) {
  try { return listaConvs(JSON.parse(texto || 'null')); } catch { return []; }
}

// Si otra pestaña escribió la lista desde la última vez, la junta con la de memoria. Devuelve
// los ids que cambiaron aquí (vacío si ninguno).
export function tomarDeOtrasPestanas() {
  const v = leerCrudo(K_VERSION);
  if (v === version) return new Set();
  const texto = leerCrudo(K_CONVS);
  const intocable = generando && generando.conv;
  const r = juntarConGuardadas(convs, analizar(texto), vistasDe(analizar(ultimoTexto)), intocable);
  convs = r.lista;
  if (actual != null && !convs.some((c) => c.id === actual)) actual = null;
  ultimoTexto = texto;
  version = v;
  return r.tocadas;
}

function escribirFijas() {
  const texto = JSON.stringify(convs.filter((c) => !c.temporal));
  if (texto === ultimoTexto) return true;
  try {
    localStorage.setItem(K_CONVS, texto);
  } catch {
    return false;
  }
  ultimoTexto = texto;
  version = nuevaId();
  try {
    localStorage.setItem(K_VERSION, version);
  } catch {
    // Sin la marca, las otras pestañas ven que falta y leen la lista entera.
    try { localStorage.removeItem(K_VERSION); } catch { /* nada más que hacer */ }
    version = null;
  }
  return true;
}
// Guarda todas las conversaciones. Si no caben, sacrifica primero las imágenes. Devuelve si
// quedaron guardadas.
export function persistir() {
  const temporales = convs.filter((c) => c.temporal);
  try {
    escribirTemporales(temporales);
  } catch {
    quitarImagenes(temporales);
    try { escribirTemporales(temporales); } catch { /* sin sitio ni así: siguen en memoria */ }
  }
  tomarDeOtrasPestanas();
  lanzarGancho('marcarCambio');
  if (escribirFijas()) return true;
  quitarImagenes(convs);
  if (escribirFijas()) return true;
  aviso(AVISO_SIN_ESPACIO);
  return false;
}
function listaConvs(valor) {
  if (!Array.isArray(valor)) return [];
  return valor.filter((c) => c && typeof c === 'object' && typeof c.id === 'string').map((c) => {
    if (!Array.isArray(c.mensajes)) c.mensajes = [];
    return c;
  });
}
// Temporales de la pestaña primero; de las guardadas, las que no estén ya entre ellas.
export function cargarConvs() {
  let temporales = [];
  try {
    temporales = listaConvs(JSON.parse(sessionStorage.getItem(K_CONVS_TEMP) || 'null'));
  } catch { /* ilegible: ninguna */ }
  for (const c of temporales) c.temporal = true;
  const ids = new Set(temporales.map((c) => c.id));
  ultimoTexto = leerCrudo(K_CONVS);
  version = leerCrudo(K_VERSION);
  const guardadas = analizar(ultimoTexto).filter((c) => !ids.has(c.id));
  for (const c of guardadas) delete c.temporal;
  return [...temporales, ...guardadas];
}

export function ponerConvs(v) { convs = v; }
export function ponerActual(v) { actual = v; }
