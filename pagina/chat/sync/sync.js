// Sincronización del historial con la cuenta de Brisel Nube: lo que cambia aquí se sube (2,5 s
// después del último cambio) y lo que cambió en otros equipos se baja al arrancar y al volver a
// la ventana. Gana la versión más reciente; nada de Privado sale del equipo.
import { alGancho, lanzarGancho } from '../../comun/ganchos.js';
import { alCambiar, escribir, leer } from '../../comun/almacen.js';
import { pintarChat } from '../hilo/hilo.js';
import { MotorNube } from '../motores/nube.js';
import { K_AJUSTES, cargarAjustes } from '../nucleo/ajustes.js';
import { actual, convs, persistir, ponerActual } from '../nucleo/conversaciones.js';
import { MP, generando, nubeOK } from '../nucleo/estado.js';
import { dejar, esLider, liderar } from './lider.js';
import { pintarNotaSync } from './nota.js';
import { MAX_BORRADOS, MAX_LOTE, armarLote, decidir, entradaValida, firma, fusionar, limpia, privada, razonRechazo, sello, subible } from './reglas.js';

const SUBIR_TRAS_MS = 2500;
const REINTENTO_MS = 30000;
// Lo más que el lanzador deja pasar hacia la nube en un cuerpo: una conversación mayor no llegaría entera.
const LIMITE_PUENTE = 25165824;
const CANAL = 'brisel_sync';
// La cuenta que vio la última pestaña que preguntó a la nube: la sesión es del navegador, no de
// la pestaña, así que una pestaña con otra cuenta en memoria ya no debe subir nada.
export const K_CUENTA = 'brisel_sync_cuenta';

export const Sync = {
  nube: new Set(),        // ids que existen en la nube de esta cuenta
  firmas: new Map(),      // id → última firma vista
  cola: new Map(),        // id → vuelta en que se encoló (en orden de llegada)
  borrar: new Set(),      // ids por borrar de la nube
  apartadas: new Map(),   // id → razón: la nube la rechazó tras los reintentos (se enseña; se reintenta al cambiar o recargar)
  intentos: new Map(),    // id → { n, hasta }: rechazos seguidos y cuándo toca el siguiente intento
  esperasRechazo: [5000, 20000], // espera tras el 1.º y 2.º rechazo; el 3.º la aparta
  aplazadas: new Map(),   // id → entrada bajada mientras se escribía esa conversación
  temporizador: null,
  ocupado: false,
  listo: false,
  clave: '',
  vuelta: 0,
};

function correo() {
  const u = MotorNube.info && MotorNube.info.usuario;
  return String((u && u.email) || '').toLowerCase();
}
// Lo guardado manda, no lo que esta pestaña tenga en memoria: otra pudo apagar la sincronización,
// borrar la nube o cambiar de cuenta.
export function activo() {
  const i = MotorNube.info;
  if (!(i && i.usuario && nubeOK) || cargarAjustes().sincronizar === false) return false;
  const cuenta = leer(K_CUENTA, null);
  return cuenta === null || cuenta === correo();
}
function claveCuenta() {
  return 'brisel_sync_' + correo();
}
const enCurso = () => (generando && generando.conv) || null;
const buscar = (id) => convs.find((c) => c.id === id);
const ids = (v) => (Array.isArray(v) ? v.filter((x) => typeof x === 'string') : []);
const leerEstado = () => {
  const e = leer(Sync.clave, {});
  return e && typeof e === 'object' && !Array.isArray(e) ? e : {};
};

// Solo la pestaña con el cerrojo escribe las colas, y solo mientras lo guardado la deja sincronizar:
// así no devuelve lo que otra pestaña vació al borrar la nube.
function guardarColas() {
  if (!activo() || Sync.clave !== claveCuenta()) return;
  escribir(Sync.clave + '_pend', { cola: [...Sync.cola.keys()], borrar: [...Sync.borrar], apartadas: Object.fromEntries(Sync.apartadas) });
}
// Las colas de lo guardado, no de la memoria: conserva la vuelta de las que ya conocía.
function tomarColas() {
  const pend = leer(Sync.clave + '_pend', null) || {};
  const antes = Sync.cola;
  Sync.cola = new Map(ids(pend.cola).map((id) => [id, antes.get(id) ?? ++Sync.vuelta]));
  Sync.borrar = new Set(ids(pend.borrar));
  Sync.apartadas = apartadasDe(pend.apartadas);
}
// Antes era una lista de ids sin razón; ahora id → razón.
function apartadasDe(v) {
  if (Array.isArray(v)) return new Map(ids(v).map((id) => [id, '']));
  if (!v || typeof v !== 'object') return new Map();
  return new Map(Object.entries(v).map(([id, r]) => [id, typeof r === 'string' ? r : '']));
}
function guardarNube() {
  escribir(Sync.clave + '_nube', [...Sync.nube]);
}
function encolar(id) {
  Sync.cola.set(id, ++Sync.vuelta);
  Sync.intentos.delete(id);
  if (Sync.apartadas.delete(id)) pintarNotaSync(Sync.apartadas);
}

// --- Detección de cambios (en cada persistir) ---

export function marcar() {
  if (!Sync.listo) return;
  if (!activo()) {
    parar();
    return;
  }
  const vistos = new Set();
  let colas = false;
  for (const c of convs) {
    vistos.add(c.id);
    const f = firma(c);
    const antes = Sync.firmas.get(c.id);
    if (antes === f) continue;
    Sync.firmas.set(c.id, f);
    // Recién bajada de la nube: ya trae su sello.
    if (antes === undefined && c.act) continue;
    c.act = sello(c);
    if (subible(c)) encolar(c.id);
    else if (privada(c) && Sync.nube.has(c.id)) Sync.borrar.add(c.id);
    colas = true;
  }
  for (const id of [...Sync.firmas.keys()]) {
    if (vistos.has(id)) continue;
    Sync.firmas.delete(id);
    Sync.cola.delete(id);
    if (Sync.nube.has(id)) Sync.borrar.add(id);
    colas = true;
  }
  // Las colas se guardan ya: si la pestaña se cierra antes de subir, la próxima las retoma.
  if (colas) guardarColas();
  if (Sync.aplazadas.size && !enCurso()) setTimeout(tomarAplazadas, 0);
  programar();
}

function programar() {
  if (!activo()) return;
  clearTimeout(Sync.temporizador);
  Sync.temporizador = setTimeout(subir, SUBIR_TRAS_MS);
}

// --- Subida ---

// { res: "ok" | "rechazado" (la nube no acepta lo enviado: 4xx salvo 401 y 429) | "fallo" (se
// reintenta), razon }. Un 200 con `error` es la respuesta del lanzador cuando no llega a la nube: fallo.
async function enviar(cuerpo) {
  let r;
  try {
    r = await fetch('/nube/historial', {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, credentials: 'include', body: JSON.stringify(cuerpo),
    });
  } catch {
    return { res: 'fallo' };
  }
  const j = await r.json().catch(() => null);
  if (r.ok) return { res: j && typeof j === 'object' && j.error ? 'fallo' : 'ok' };
  if (r.status >= 400 && r.status < 500 && r.status !== 401 && r.status !== 429) return { res: 'rechazado', razon: razonRechazo(r.status, j) };
  return { res: 'fallo' };
}

function bytes(texto) {
  return new TextEncoder().encode(texto).length;
}
function apartar(id, razon) {
  Sync.cola.delete(id);
  Sync.intentos.delete(id);
  Sync.apartadas.set(id, razon);
  pintarNotaSync(Sync.apartadas);
}
// Un rechazo más: tras los reintentos (cada vez más espaciados) se aparta y se enseña con su razón.
function rechazada(id, razon) {
  const n = (Sync.intentos.get(id)?.n || 0) + 1;
  const espera = Sync.esperasRechazo[n - 1];
  if (espera === undefined) apartar(id, razon);
  else Sync.intentos.set(id, { n, hasta: Date.now() + espera });
}
const esperando = (id) => (Sync.intentos.get(id)?.hasta || 0) > Date.now();
function copiaParaSubir(id) {
  const c = buscar(id);
  if (!c || !subible(c)) {
    Sync.cola.delete(id);
    return null;
  }
  // La respuesta en curso aún no está acabada: se sube cuando termine.
  if (id === enCurso() || esperando(id)) return null;
  const r = limpia(c);
  if (MP && MP.tipo === 'escritorio') {
    const texto = JSON.stringify(r);
    if (texto.length * 3 > LIMITE_PUENTE && bytes(texto) > LIMITE_PUENTE) {
      apartar(id, 'Es demasiado grande para subirla.');
      return null;
    }
  }
  return r;
}
// El próximo reintento de una rechazada, cuando le toque.
function programarReintento() {
  const horas = [...Sync.intentos.values()].map((x) => x.hasta);
  if (!horas.length) return;
  clearTimeout(Sync.temporizador);
  Sync.temporizador = setTimeout(subir, Math.max(0, Math.min(...horas) - Date.now()));
}

// Cada vuelta comprueba en lo guardado que sigue tocando subir a esta cuenta.
const sigueActiva = () => Sync.listo && activo() && Sync.clave === claveCuenta();

export async function subir() {
  if (Sync.ocupado || !Sync.listo) return;
  if (!sigueActiva()) {
    parar();
    return;
  }
  tomarColas();
  if (!Sync.cola.size && !Sync.borrar.size) return;
  Sync.ocupado = true;
  // Tras un rechazo de varias cosas juntas se sigue de una en una, para saber cuál no quiere la nube.
  let deUna = false;
  try {
    for (;;) {
      const lote = armarLote([...Sync.cola.keys()], copiaParaSubir, { max: deUna ? 1 : MAX_LOTE });
      const borrados = deUna && lote.length ? [] : [...Sync.borrar].slice(0, deUna ? 1 : MAX_BORRADOS);
      if (!lote.length && !borrados.length) break;
      if (!sigueActiva()) return;
      const enviadas = new Map(lote.map((r) => [r.id, Sync.cola.get(r.id)]));
      const { res, razon } = await enviar({ subir: lote, borrar: borrados });
      if (res === 'fallo') throw new Error('subida');
      if (res === 'rechazado') {
        if (lote.length + borrados.length > 1) deUna = true;
        else {
          for (const r of lote) rechazada(r.id, razon);
          for (const id of borrados) Sync.borrar.delete(id);
        }
        continue;
      }
      for (const r of lote) {
        // Lo cambiado mientras subía se queda en la cola para la próxima.
        if (Sync.cola.get(r.id) === enviadas.get(r.id)) Sync.cola.delete(r.id);
        Sync.intentos.delete(r.id);
        if (Sync.apartadas.delete(r.id)) pintarNotaSync(Sync.apartadas);
        Sync.nube.add(r.id);
        // Borrada o pasada a Privado mientras subía: la copia que acaba de llegar sobra.
        const c = buscar(r.id);
        if (!c || privada(c)) Sync.borrar.add(r.id);
      }
      for (const id of borrados) {
        Sync.borrar.delete(id);
        Sync.nube.delete(id);
      }
      guardarNube();
    }
    guardarColas();
    programarReintento();
  } catch {
    guardarColas();
    clearTimeout(Sync.temporizador);
    Sync.temporizador = setTimeout(programar, REINTENTO_MS);
  } finally {
    Sync.ocupado = false;
  }
}

// --- Bajada ---

// Aplica entradas ya validadas; devuelve los ids que cambiaron en el equipo.
function aplicar(entradas, { saltarBorradas = false } = {}) {
  const tocadas = new Set();
  for (const e of entradas) {
    // Nada se mezcla con la conversación que se está escribiendo: se toma al acabar el turno.
    if (e.id === enCurso()) {
      Sync.aplazadas.set(e.id, e);
      continue;
    }
    const i = convs.findIndex((c) => c.id === e.id);
    const local = i >= 0 ? convs[i] : null;
    if (local && local.temporal) continue;
    const que = decidir(local, e);
    if (que === 'saltar') continue;
    if (que === 'borrar') {
      Sync.nube.delete(e.id);
      // Tras borrar la nube entera, sus marcas de borrado no son para este equipo.
      if (saltarBorradas) continue;
      Sync.firmas.delete(e.id);
      if (local) {
        convs.splice(i, 1);
        if (actual === e.id) ponerActual(null);
        tocadas.add(e.id);
      }
      continue;
    }
    Sync.nube.add(e.id);
    const nueva = fusionar(local, e);
    if (local) convs[i] = nueva;
    else convs.push(nueva);
    Sync.firmas.set(e.id, firma(nueva));
    tocadas.add(e.id);
  }
  return tocadas;
}

// Guarda y repinta tras aplicar; se resuelve con false si no se pudo guardar.
async function trasAplicar(tocadas, abiertaAntes) {
  if (!tocadas.size) return true;
  convs.sort((a, b) => (Number(b.fecha) || 0) - (Number(a.fecha) || 0));
  const guardado = persistir();
  lanzarGancho('pintarLista');
  if (abiertaAntes != null && tocadas.has(abiertaAntes)) pintarChat();
  return guardado;
}

function tomarAplazadas() {
  const listas = [...Sync.aplazadas.values()].filter((e) => e.id !== enCurso());
  if (!listas.length) return;
  for (const e of listas) Sync.aplazadas.delete(e.id);
  const abierta = actual;
  trasAplicar(aplicar(listas), abierta);
  guardarNube();
}

export async function bajar() {
  if (!activo() || !Sync.listo) return;
  const clave = Sync.clave;
  let desde = Number(leerEstado().desde) || 0;
  for (;;) {
    const r = await fetch('/nube/historial?desde=' + encodeURIComponent(desde), { credentials: 'include', cache: 'no-store' });
    if (!r.ok) return;
    const j = await r.json();
    if (!j || typeof j !== 'object' || !Array.isArray(j.convs) || Sync.clave !== clave) return;
    const estado = leerEstado();
    const abierta = actual;
    const entradas = j.convs.map(entradaValida).filter(Boolean);
    // Primero se guardan las conversaciones y solo después avanza el cursor: con el
    // almacenamiento lleno, la próxima bajada vuelve a traerlas.
    if (!(await trasAplicar(aplicar(entradas, { saltarBorradas: !!estado.saltarBorradas }), abierta))) return;
    guardarNube();
    const hasta = Math.max(desde, Number(j.hasta) || 0);
    const nuevo = { ...estado, desde: hasta };
    if (!j.mas) delete nuevo.saltarBorradas;
    escribir(clave, nuevo);
    // Un cursor que no avanza pediría lo mismo para siempre.
    if (!j.mas || !j.convs.length || hasta <= desde) return;
    desde = hasta;
  }
}

// --- Arranque ---

// Ids que están en la nube de otra cuenta usada en este equipo: no se suben a esta.
function idsDeOtrasCuentas(clave) {
  const ajenas = new Set();
  try {
    for (let k = 0; k < localStorage.length; k++) {
      const nombre = localStorage.key(k);
      if (!nombre || !/^brisel_sync_.*_nube$/.test(nombre) || nombre === clave + '_nube') continue;
      for (const id of ids(leer(nombre, []))) ajenas.add(id);
    }
  } catch { /* sin almacenamiento: ninguna */ }
  return ajenas;
}

async function arrancarCuenta() {
  const clave = claveCuenta();
  // El cerrojo pudo llegar cuando otra pestaña ya la había apagado o cambiado de cuenta.
  if (!activo()) {
    parar();
    return;
  }
  Sync.clave = clave;
  const pend = leer(clave + '_pend', null) || {};
  const primera = !leerEstado().subido;
  Sync.firmas = new Map(convs.map((c) => [c.id, firma(c)]));
  Sync.nube = new Set(ids(leer(clave + '_nube', [])));
  Sync.cola = new Map();
  Sync.borrar = new Set();
  Sync.intentos = new Map();
  // Las que la nube rechazó se enseñan y, tras recargar, se vuelven a intentar.
  Sync.apartadas = apartadasDe(pend.apartadas);
  pintarNotaSync(Sync.apartadas);
  Sync.listo = true;
  try { await bajar(); } catch { /* sin red: se sube igual lo pendiente */ }
  if (Sync.clave !== clave || !Sync.listo) return;

  const ajenas = primera ? idsDeOtrasCuentas(clave) : new Set();
  for (const c of convs) {
    if (!subible(c) || ajenas.has(c.id) || (!primera && c.act)) continue;
    if (!c.act) c.act = Number(c.fecha) || Date.now();
    encolar(c.id);
  }
  for (const id of ids(pend.cola)) encolar(id);
  for (const id of Sync.apartadas.keys()) Sync.cola.set(id, ++Sync.vuelta);
  for (const id of ids(pend.borrar)) Sync.borrar.add(id);
  if (primera) escribir(clave, { ...leerEstado(), subido: Date.now() });
  if (Sync.cola.size || Sync.borrar.size) {
    persistir();
    guardarColas();
    await subir();
  }
}

// Apunta la cuenta que la nube acaba de decir (o ninguna); sin respuesta de la nube no se sabe.
function anotarCuenta() {
  const i = MotorNube.info;
  if (!i || !nubeOK) return;
  if (leer(K_CUENTA, null) !== correo()) escribir(K_CUENTA, correo());
}

export function iniciar() {
  anotarCuenta();
  if (!activo()) {
    Sync.listo = false;
    dejar();
    return undefined;
  }
  return liderar(claveCuenta(), arrancarCuenta);
}

// Apagada desde los ajustes o tras borrar la nube: deja de seguir cambios y cede el cerrojo.
export function parar() {
  Sync.listo = false;
  clearTimeout(Sync.temporizador);
  dejar();
}

// Borra todo el historial de la nube. Las marcas de borrado que eso deja no se aplicarán en este
// equipo: sus conversaciones se quedan aquí.
export async function borrarNube() {
  let ok = false;
  try {
    const r = await fetch('/nube/historial', {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, credentials: 'include', body: JSON.stringify({ borrarTodo: true }),
    });
    const j = r.ok ? await r.json().catch(() => null) : null;
    ok = r.ok && !(j && typeof j === 'object' && j.error);
  } catch { /* sin red */ }
  if (!ok) return false;
  const clave = Sync.clave || claveCuenta();
  escribir(clave, { ...leer(clave, {}), saltarBorradas: true });
  // Las colas guardadas se vacían también: la pestaña que sincroniza las lee de ahí.
  escribir(clave + '_pend', { cola: [], borrar: [], apartadas: {} });
  escribir(clave + '_nube', []);
  Sync.nube = new Set();
  Sync.cola = new Map();
  Sync.borrar = new Set();
  Sync.apartadas = new Map();
  pintarNotaSync(Sync.apartadas);
  parar();
  return true;
}

// --- Ventana y otras pestañas ---

let canal = null;
export function conectarSync() {
  alCambiar(K_AJUSTES, seguirAjustes);
  alCambiar(K_CUENTA, () => { seguirCuenta().catch(() => {}); });
  if (typeof BroadcastChannel === 'function') {
    canal = new BroadcastChannel(CANAL);
    // Otra pestaña volvió a primer plano: la que sincroniza baja lo nuevo por ella.
    canal.onmessage = (e) => {
      if (e.data === 'bajar' && Sync.listo && !enCurso()) bajar().catch(() => {});
    };
  }
  window.addEventListener('focus', () => {
    if (Sync.listo) {
      if (!enCurso()) bajar().catch(() => {});
    } else if (activo() && !esLider() && canal) canal.postMessage('bajar');
  });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && Sync.listo) subir();
  });
}

// Lo que otra pestaña cambia en los ajustes o en la cuenta se sigue aquí al momento.
function seguirAjustes() {
  if (Sync.listo && !activo()) parar();
  else if (!Sync.listo && activo()) iniciar();
}
async function seguirCuenta() {
  if (leer(K_CUENTA, null) === correo()) return;
  parar();
  // Esta pestaña tenía otra cuenta en memoria: pregunta a la nube cuál hay ahora.
  await MotorNube.listo();
  lanzarGancho('pintarCuenta');
  iniciar();
}
alGancho('marcarCambio', marcar);
alGancho('verSync', () => pintarNotaSync(Sync.apartadas));
alGancho('iniciarSync', iniciar);
alGancho('borrarNube', borrarNube);
alGancho('pararSync', parar);
