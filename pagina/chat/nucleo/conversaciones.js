// Conversaciones guardadas (localStorage) y sin guardar (sessionStorage).
import { lanzarGancho } from '../../comun/ganchos.js';
import { MotorNube } from '../motores/nube.js';
import { aviso } from './aviso.js';
import { MP } from './estado.js';
import { escribir, leer } from '../../comun/almacen.js';

const K_CONVS = 'brisel_convs';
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
// Guarda todas las conversaciones. Si no caben, sacrifica primero las imágenes.
export function persistir() {
  const temporales = convs.filter((c) => c.temporal);
  try {
    escribirTemporales(temporales);
  } catch {
    quitarImagenes(temporales);
    try { escribirTemporales(temporales); } catch { /* sin sitio ni así: siguen en memoria */ }
  }
  lanzarGancho('marcarCambio');
  const fijas = () => convs.filter((c) => !c.temporal);
  if (escribir(K_CONVS, fijas())) return;
  quitarImagenes(convs);
  if (!escribir(K_CONVS, fijas())) aviso(AVISO_SIN_ESPACIO);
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
  const guardadas = listaConvs(leer(K_CONVS, [])).filter((c) => !ids.has(c.id));
  for (const c of guardadas) delete c.temporal;
  return [...temporales, ...guardadas];
}

export function ponerConvs(v) { convs = v; }
export function ponerActual(v) { actual = v; }
