// Conversaciones: las guardadas, un registro por conversación en IndexedDB (almacen-convs.js);
// las sin guardar, en sessionStorage. `convs` es lo que esta pestaña ve del almacén: cada
// escritura cambia solo las conversaciones que cambiaron aquí, leídas de nuevo al escribir.
import { lanzarGancho } from '../../comun/ganchos.js';
import { MotorNube } from '../motores/nube.js';
import { aviso } from './aviso.js';
import { cambiarRegistroConv, leerRegistro, leerRegistros } from './almacen-convs.js';
import { MP, generando } from './estado.js';
import { migrarConvs, sinTrasladar } from './migrar-convs.js';
import { aGuardar, aMemoria, juntarRegistro, listaConvs } from './registro-conv.js';

// Donde estaban guardadas antes (localStorage): se trasladan al arrancar.
export const K_CONVS = 'brisel_convs';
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

// id → { texto, sello }: cada conversación tal como esta pestaña la vio guardada por última vez.
// El texto se saca la primera vez que hace falta: al cargar una historia larga no se paga.
const vistas = new Map();
// id → promesa de la última escritura: las de una misma conversación van en orden.
const escrituras = new Map();

function ver(id, registro) {
  if (!registro) {
    vistas.delete(id);
    return;
  }
  let texto = null;
  vistas.set(id, {
    sello: registro.sello,
    get texto() { return (texto ??= JSON.stringify(registro.conv)); },
  });
}

// Pone `c` antes de la primera guardada más antigua que ella: la lista va de la más nueva a la más vieja.
function insertar(c) {
  const f = Number(c.fecha) || 0;
  const i = convs.findIndex((x) => !x.temporal && (Number(x.fecha) || 0) < f);
  if (i < 0) convs.push(c);
  else convs.splice(i, 0, c);
}
// Cambia el contenido de `c` por `nueva` sin cambiar el objeto: quien lo tenga sigue en él.
function reemplazarEn(c, nueva) {
  for (const k of Object.keys(c)) if (!(k in nueva)) delete c[k];
  Object.assign(c, nueva);
}

// Lo que hay que escribir de `id` tal como está ahora en memoria (texto de su forma guardada, o
// null si ya no está), o undefined si no cambió desde la última vez que esta pestaña la vio.
function fotoDe(id) {
  const c = convs.find((x) => x.id === id);
  const visto = vistas.get(id);
  // Una de la pestaña con la misma id tapa la guardada, pero no la borra.
  if (c && c.temporal) return undefined;
  if (!c) return visto ? null : undefined;
  const texto = JSON.stringify(aGuardar(c));
  return visto && visto.texto === texto ? undefined : texto;
}

// Guarda una conversación tal como estaba al pedirlo (`foto`), junto con lo que otra pestaña
// haya guardado desde la última vez que esta la vio. Con foto null, se borra.
async function guardarUna(id, foto) {
  const mia = foto && JSON.parse(foto);
  const visto = vistas.get(id);
  let queda;
  try {
    queda = await cambiarRegistroConv(id, (guardado) => {
      if (!mia) return guardado ? null : undefined;
      // Otra pestaña la borró: no vuelve.
      if (!guardado && visto) return undefined;
      const sello = Math.max(Date.now(), ((guardado && guardado.sello) || 0) + 1);
      if (!guardado || (visto && guardado.sello === visto.sello)) return { conv: mia, sello };
      return { conv: juntarRegistro(visto && JSON.parse(visto.texto), mia, guardado.conv), sello };
    });
  } catch {
    const c = convs.find((x) => x.id === id && !x.temporal);
    if (c && foto && foto.includes('"images"')) {
      quitarImagenes([c]);
      return guardarUna(id, JSON.stringify(aGuardar(c)));
    }
    return false;
  }
  ver(id, queda);
  const c = convs.find((x) => x.id === id && !x.temporal);
  if (!queda) {
    if (c) quitarDeMemoria(id);
  } else if (c && mia && !(generando && generando.conv === id) && JSON.stringify(queda.conv) !== foto) {
    // Se juntó con lo de otra pestaña: la memoria lo toma también.
    reemplazarEn(c, aMemoria(queda.conv));
  }
  return true;
}
function quitarDeMemoria(id) {
  convs = convs.filter((x) => x.id !== id || x.temporal);
  if (actual === id && !convs.some((x) => x.id === id)) actual = null;
}
function enCola(id) {
  const foto = fotoDe(id);
  if (foto === undefined) return escrituras.get(id) || Promise.resolve(true);
  const anterior = escrituras.get(id) || Promise.resolve(true);
  const esta = anterior.then(() => guardarUna(id, foto));
  escrituras.set(id, esta);
  esta.finally(() => { if (escrituras.get(id) === esta) escrituras.delete(id); });
  return esta;
}

// Guarda lo que cambió: las conversaciones de `ids` o, sin ids, toda la que difiera de lo que
// esta pestaña vio guardado (la que se está respondiendo espera al final del turno). Las
// temporales van a la pestaña. Se resuelve con si quedó todo guardado.
export function persistir(...ids) {
  const temporales = convs.filter((c) => c.temporal);
  try {
    escribirTemporales(temporales);
  } catch {
    quitarImagenes(temporales);
    try { escribirTemporales(temporales); } catch { /* sin sitio ni así: siguen en memoria */ }
  }
  lanzarGancho('marcarCambio');
  if (!ids.length) {
    const escribiendo = generando && generando.conv;
    const todas = new Set(vistas.keys());
    for (const c of convs) if (!c.temporal) todas.add(c.id);
    ids = [...todas].filter((id) => id !== escribiendo);
  }
  return Promise.all(ids.map(enCola)).then((r) => {
    if (r.every(Boolean)) return true;
    aviso(AVISO_SIN_ESPACIO);
    return false;
  });
}

// Otra pestaña cambió la conversación `id`: se lee y esta pestaña la toma. Devuelve si cambió
// algo en memoria. La que se está respondiendo aquí conserva sus mensajes (el turno los guarda
// al acabar, junto con lo que haya entonces).
export async function tomarDeOtraPestana(id) {
  await escrituras.get(id);
  const registro = await leerRegistro(id);
  const visto = vistas.get(id);
  if (registro && visto && registro.sello === visto.sello) return false;
  const c = convs.find((x) => x.id === id && !x.temporal);
  if (!registro) {
    ver(id, null);
    if (!c) return false;
    quitarDeMemoria(id);
    return true;
  }
  const nueva = aMemoria(registro.conv);
  if (c && generando && generando.conv === id) {
    reemplazarEn(c, { ...nueva, mensajes: c.mensajes });
    ver(id, registro);
    return true;
  }
  const sinGuardarAqui = c && visto && JSON.stringify(aGuardar(c)) !== visto.texto;
  ver(id, registro);
  if (sinGuardarAqui) {
    reemplazarEn(c, aMemoria(juntarRegistro(JSON.parse(visto.texto), aGuardar(c), registro.conv)));
    return true;
  }
  if (c) convs.splice(convs.indexOf(c), 1);
  insertar(nueva);
  return true;
}

// Temporales de la pestaña primero; de las guardadas (tras trasladar las de antes), las que no
// estén ya entre ellas, de la más nueva a la más vieja.
export async function cargarConvs() {
  let temporales = [];
  try {
    temporales = listaConvs(JSON.parse(sessionStorage.getItem(K_CONVS_TEMP) || 'null'));
  } catch { /* ilegible: ninguna */ }
  for (const c of temporales) c.temporal = true;
  const ids = new Set(temporales.map((c) => c.id));
  vistas.clear();
  let registros = [];
  let antiguas = [];
  try {
    await migrarConvs();
  } catch {
    antiguas = sinTrasladar();
  }
  try { registros = await leerRegistros(); } catch { /* sin IndexedDB: solo las de la pestaña */ }
  const guardadas = [];
  for (const r of registros || []) {
    if (!r || !r.conv || typeof r.conv.id !== 'string') continue;
    // Vista aunque la de la pestaña la tape: si esa se guarda, la sustituye.
    ver(r.conv.id, r);
    if (ids.has(r.conv.id)) continue;
    ids.add(r.conv.id);
    guardadas.push(aMemoria(r.conv));
  }
  // Las que no se pudieron trasladar aún: se ven, y la primera vez que cambien se guardan ya aquí.
  for (const c of antiguas) if (!ids.has(c.id)) guardadas.push(c);
  for (const c of guardadas) delete c.temporal;
  guardadas.sort((a, b) => (Number(b.fecha) || 0) - (Number(a.fecha) || 0));
  return [...temporales, ...guardadas];
}

export function ponerConvs(v) { convs = v; }
export function ponerActual(v) { actual = v; }
