// Las partidas guardadas en el navegador. Cada escritura vuelve a leer la lista y cambia solo la
// partida que toca (por id): otra pestaña puede haber guardado la suya entretanto, y escribir la
// lista leída al cargar la devolvería a su estado anterior.
import { L } from '../texto.js';
import { anotarEvento } from '../reglas/registro.js';
import { AVISO_CORREGIDO, codigoPartida, leerCodigo } from './codigo.js';
import { repararPartida } from './reparar.js';

export const CLAVE_PARTIDAS = 'brisel_rol_partidas';
export const CLAVE_ACTIVA = 'brisel_rol_activa';
export const CLAVE_TEMPORAL = 'brisel_rol_temporal';
export const MAX_PARTIDAS = 40;

export const AVISO_SIN_ESPACIO = {
  es: 'No se ha podido guardar la partida: el almacenamiento del navegador está lleno. Puedes seguir jugando; copia el código de la partida para no perderla.',
  en: "Couldn't save the game: the browser's storage is full. You can keep playing; copy the game code so you don't lose it.",
};

// Los almacenes del navegador; las pruebas pasan los suyos.
function almacenes(a) {
  if (a) return a;
  const de = (nombre) => {
    try {
      return globalThis[nombre] ?? null;
    } catch {
      return null;
    }
  };
  return { local: de('localStorage'), sesion: de('sessionStorage') };
}

function leerJSON(almacen, clave, porDefecto) {
  try {
    const t = almacen?.getItem(clave);
    if (t === null || t === undefined || t === '') return porDefecto;
    return JSON.parse(t);
  } catch {
    return porDefecto;
  }
}

// true si se escribió; un almacén lleno o vetado da false.
function escribirJSON(almacen, clave, valor) {
  try {
    almacen.setItem(clave, JSON.stringify(valor));
    return true;
  } catch {
    return false;
  }
}

function quitar(almacen, clave) {
  try {
    almacen?.removeItem(clave);
  } catch {
    // Sin acceso al almacén no hay nada que quitar.
  }
}

// La lista guardada, cada partida reconstruida como si viniera de fuera; sin ids repetidos.
export function leerPartidas(a) {
  const lista = leerJSON(almacenes(a).local, CLAVE_PARTIDAS, []);
  if (!Array.isArray(lista)) return [];
  const vistas = new Set();
  const partidas = [];
  for (const o of lista.slice(0, MAX_PARTIDAS)) {
    const P = repararPartida(o);
    if (!P || vistas.has(P.id)) continue;
    vistas.add(P.id);
    partidas.push(P);
  }
  return partidas;
}

export function leerActiva(a) {
  const id = leerJSON(almacenes(a).local, CLAVE_ACTIVA, null);
  return typeof id === 'string' ? id : null;
}

export function leerTemporal(a) {
  return repararPartida(leerJSON(almacenes(a).sesion, CLAVE_TEMPORAL, null));
}

function escribirLista(a, lista) {
  return escribirJSON(almacenes(a).local, CLAVE_PARTIDAS, lista.slice(0, MAX_PARTIDAS));
}

// Guarda la partida activa donde le toca. estado: { P, sinCuenta }. Devuelve { ok, temporal }:
// con ok false la página avisa al jugador (AVISO_SIN_ESPACIO) y la partida sigue en memoria.
export function guardarTodo(estado, { almacenes: a, ahora = Date.now() } = {}) {
  const { local, sesion } = almacenes(a);
  const P = estado.P;
  if (estado.sinCuenta) {
    const ok = P ? escribirJSON(sesion, CLAVE_TEMPORAL, P) : true;
    return { ok, temporal: true };
  }
  quitar(sesion, CLAVE_TEMPORAL);
  const lista = leerPartidas(a);
  if (P) {
    P.actualizada = ahora;
    const i = lista.findIndex((x) => x.id === P.id);
    if (i >= 0) lista[i] = P;
    else lista.unshift(P);
  }
  const ok = escribirLista(a, lista);
  const okActiva = escribirJSON(local, CLAVE_ACTIVA, P ? P.id : null);
  return { ok: ok && okActiva, temporal: false };
}

export function avisoSinEspacio(idioma) {
  return L(AVISO_SIN_ESPACIO.es, AVISO_SIN_ESPACIO.en, idioma);
}

function olvidarActiva(a, id) {
  if (leerActiva(a) === id) escribirJSON(almacenes(a).local, CLAVE_ACTIVA, null);
}

// Operaciones de la lista sobre una partida guardada. `preguntar` y `confirmar` son los diálogos
// del navegador (las pruebas pasan los suyos). Devuelve { ok } y, al copiar, el `codigo`; ok false
// cuando no hay tal partida, el jugador cancela o el almacén rechaza la escritura.
export function gestionarPartida(accion, id, { estado = {}, almacenes: a, idioma, preguntar, confirmar } = {}) {
  const lista = leerPartidas(a);
  const i = lista.findIndex((x) => x.id === id);
  if (i < 0) return { ok: false };
  const P = lista[i];
  switch (accion) {
    case 'archivar':
      P.archivada = true;
      olvidarActiva(a, id);
      break;
    case 'restaurar':
      delete P.archivada;
      break;
    case 'renombrar': {
      const pedir = preguntar ?? ((m, d) => globalThis.prompt(m, d));
      const respuesta = pedir(L('Nuevo nombre para esta leyenda:', 'New name for this legend:', idioma), P.nombre);
      const nombre = typeof respuesta === 'string' ? respuestaLimpia(respuesta) : '';
      if (!nombre) return { ok: false };
      P.nombre = nombre;
      if (estado.P?.id === id) estado.P.nombre = nombre;
      break;
    }
    case 'copiar':
      return { ok: true, codigo: codigoPartida(P), partida: P };
    case 'borrar': {
      const seguro = confirmar ?? ((m) => globalThis.confirm(m));
      if (!seguro(L(`¿Borrar «${P.nombre}» para siempre? No se puede deshacer.`, `Delete “${P.nombre}” forever? This can't be undone.`, idioma))) return { ok: false };
      lista.splice(i, 1);
      if (estado.P?.id === id) estado.P = null;
      olvidarActiva(a, id);
      break;
    }
    default:
      return { ok: false };
  }
  return { ok: escribirLista(a, lista) };
}

function respuestaLimpia(s) {
  return [...s.replace(/[\u0000-\u001f]/g, ' ').trim()].slice(0, 24).join('');
}

// Abrir una partida de la lista: deja de estar archivada y pasa a ser la activa.
export function abrirGuardada(id, { estado, almacenes: a, ahora } = {}) {
  const P = leerPartidas(a).find((x) => x.id === id);
  if (!P) return null;
  delete P.archivada;
  estado.P = P;
  return { P, ...guardarTodo(estado, { almacenes: a, ahora }) };
}

// Cargar un código (o un JSON de partida): si es válido pasa a ser la partida activa y se guarda;
// un id que ya está en la lista sustituye a esa partida. Un código inválido no toca nada.
// Devuelve { ok, error } o { ok: true, P, guardada, aviso }: `aviso` dice que se corrigió algo.
export function cargarCodigo(entrada, { estado, almacenes: a, idioma, ahora = Date.now() } = {}) {
  const r = leerCodigo(entrada, { idioma, ahora });
  if (!r.ok) return r;
  const P = r.partida;
  anotarEvento(P, L('✦ Partida cargada ✦', '✦ Game loaded ✦', idioma));
  estado.P = P;
  const guardado = guardarTodo(estado, { almacenes: a, ahora });
  return {
    ok: true,
    P,
    guardada: guardado.ok,
    aviso: r.corregidos.length ? L(AVISO_CORREGIDO.es, AVISO_CORREGIDO.en, idioma) : '',
  };
}
