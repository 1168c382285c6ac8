// Las partidas guardadas en el navegador. Varias pestañas pueden tener abierta la misma leyenda:
// cada escritura vuelve a leer la lista y cambia solo la partida que toca (por id), y la decide el
// sello de cambio de la partida (el último de `sellos`, uno al azar por escritura): una pestaña que
// guarda sobre un sello que ya no es el suyo no pisa lo nuevo, se queda con ello. Una leyenda
// borrada deja su id en una lista de borradas para que ninguna otra pestaña la resucite.
import { cambiar, cambiarRegistro, escribir, leer } from '../../comun/almacen.js';
import { L } from '../texto.js';
import { anotarEvento } from '../reglas/registro.js';
import { AVISO_CORREGIDO, codigoPartida, leerCodigo } from './codigo.js';
import { SELLOS_MAX, repararPartida } from './reparar.js';

export const CLAVE_PARTIDAS = 'brisel_rol_partidas';
export const CLAVE_ACTIVA = 'brisel_rol_activa';
export const CLAVE_TEMPORAL = 'brisel_rol_temporal';
export const CLAVE_BORRADAS = 'brisel_rol_borradas';
export const MAX_PARTIDAS = 40;
// Las borradas más recientes bastan: una pestaña con una leyenda abierta se entera al momento.
const MAX_BORRADAS = 200;

export const AVISO_SIN_ESPACIO = {
  es: 'No se ha podido guardar la partida: el almacenamiento del navegador está lleno. Puedes seguir jugando; copia el código de la partida para no perderla.',
  en: "Couldn't save the game: the browser's storage is full. You can keep playing; copy the game code so you don't lose it.",
};

// La partida sin cuenta vive solo en la pestaña (sessionStorage, sin avisos entre pestañas).
function sesion() {
  try {
    return globalThis.sessionStorage ?? null;
  } catch {
    return null;
  }
}

function leerSesion(clave) {
  try {
    const t = sesion()?.getItem(clave);
    return t === null || t === undefined || t === '' ? null : JSON.parse(t);
  } catch {
    return null;
  }
}

function escribirSesion(clave, valor) {
  try {
    sesion().setItem(clave, JSON.stringify(valor));
    return true;
  } catch {
    return false;
  }
}

function quitarSesion(clave) {
  try {
    sesion()?.removeItem(clave);
  } catch {
    // Sin acceso al almacén no hay nada que quitar.
  }
}

// La lista guardada, cada partida reconstruida como si viniera de fuera; sin ids repetidos.
export function leerPartidas() {
  const lista = leer(CLAVE_PARTIDAS, []);
  if (!Array.isArray(lista)) return [];
  // Una borrada que otra pestaña volvió a escribir a la vez no cuenta.
  const vistas = new Set(leerBorradas());
  const partidas = [];
  for (const o of lista.slice(0, MAX_PARTIDAS)) {
    const P = repararPartida(o);
    if (!P || vistas.has(P.id)) continue;
    vistas.add(P.id);
    partidas.push(P);
  }
  return partidas;
}

export function leerPartida(id) {
  return leerPartidas().find((x) => x.id === id) ?? null;
}

export function leerActiva() {
  const id = leer(CLAVE_ACTIVA, null);
  return typeof id === 'string' ? id : null;
}

export function leerTemporal() {
  return repararPartida(leerSesion(CLAVE_TEMPORAL));
}

function leerBorradas() {
  const l = leer(CLAVE_BORRADAS, []);
  return Array.isArray(l) ? l : [];
}

export function partidaBorrada(id) {
  return leerBorradas().includes(id);
}

function anotarBorrada(id, si) {
  return cambiar(CLAVE_BORRADAS, (l) => {
    const lista = Array.isArray(l) ? l : [];
    if (!si && !lista.includes(id)) return undefined;
    const resto = lista.filter((x) => x !== id);
    return si ? [id, ...resto].slice(0, MAX_BORRADAS) : resto;
  }, []);
}

// La hora de guardado, siempre por encima de la guardada.
const hora = (guardada, ahora) => Math.max(ahora, (guardada?.actualizada ?? 0) + 1);
// Los sellos de las últimas escrituras van con la partida: así una pestaña sabe si lo guardado por
// otra incluye sus cambios o los pisó (cada pestaña lee su propia copia del almacén, y dos
// escrituras casi a la vez pueden no verse). Al azar: dos pestañas pueden guardar en el mismo ms.
const nuevoSello = () => Math.floor(Math.random() * 2 ** 48) + 1;
// Lo que identifica lo guardado; una partida de antes de los sellos, su hora.
export const version = (P) => P?.sellos?.at(-1) ?? P?.actualizada;
const conSello = (P, actualizada, sello) => ({ ...P, actualizada, sellos: [...(P.sellos ?? []), sello].slice(-SELLOS_MAX) });

// Cambia la partida `id` leída ahora: `cambio(P)` la modifica (o devuelve false para dejarla) y
// se guarda con un sello nuevo. Devuelve la partida guardada, o null si no está o no se pudo.
function cambiarGuardada(id, cambio, ahora = Date.now()) {
  let nueva = null;
  const ok = cambiarRegistro(CLAVE_PARTIDAS, id, (o) => {
    const P = o === undefined ? null : repararPartida(o);
    if (!P || cambio(P) === false) return undefined;
    nueva = conSello(P, hora(P, ahora), nuevoSello());
    return nueva;
  });
  return ok ? nueva : null;
}

// Como mucho 40, y fuera las borradas que otra pestaña escribió a la vez que se borraban.
function recortarLista() {
  const borradas = new Set(leerBorradas());
  return cambiar(CLAVE_PARTIDAS, (l) => {
    if (!Array.isArray(l)) return undefined;
    const quedan = l.filter((o) => !borradas.has(o?.id));
    return quedan.length > MAX_PARTIDAS || quedan.length < l.length ? quedan.slice(0, MAX_PARTIDAS) : undefined;
  }, []);
}

// Guarda la partida activa donde le toca. estado: { P, sinCuenta }. Devuelve { ok, temporal } y,
// cuando otra pestaña se adelantó, `ajena`: 'cambiada' (lo guardado es más nuevo y se queda; la
// pestaña debe tomarlo) o 'borrada' (la leyenda se borró y no vuelve). Con ok false la página
// avisa al jugador (AVISO_SIN_ESPACIO) y la partida sigue en memoria. `forzar`: el jugador trae
// esta partida a propósito (cargar un código), así que sustituye a la guardada o la recupera.
export function guardarTodo(estado, { ahora = Date.now(), forzar = false } = {}) {
  const P = estado.P;
  if (estado.sinCuenta) {
    const ok = P ? escribirSesion(CLAVE_TEMPORAL, P) : true;
    return { ok, temporal: true };
  }
  quitarSesion(CLAVE_TEMPORAL);
  let ajena = '';
  let ok = true;
  if (P) {
    if (forzar) anotarBorrada(P.id, false);
    let escrita = null;
    ok = cambiarRegistro(CLAVE_PARTIDAS, P.id, (o) => {
      const guardada = o === undefined ? null : repararPartida(o);
      if (!forzar && !guardada && partidaBorrada(P.id)) ajena = 'borrada';
      else if (!forzar && guardada && version(guardada) !== version(P)) ajena = 'cambiada';
      if (ajena) return undefined;
      escrita = conSello(P, hora(guardada, ahora), nuevoSello());
      return escrita;
    }) && recortarLista();
    // El sello solo cambia en memoria si quedó guardado: si no, la próxima vez se compararía mal.
    if (ok && escrita) Object.assign(P, { actualizada: escrita.actualizada, sellos: escrita.sellos });
  }
  const okActiva = escribir(CLAVE_ACTIVA, P && ajena !== 'borrada' ? P.id : null);
  const r = { ok: ok && okActiva, temporal: false };
  if (ajena) r.ajena = ajena;
  return r;
}

export function avisoSinEspacio(idioma) {
  return L(AVISO_SIN_ESPACIO.es, AVISO_SIN_ESPACIO.en, idioma);
}

function olvidarActiva(id) {
  if (leerActiva() === id) escribir(CLAVE_ACTIVA, null);
}

// Operaciones de la lista sobre una partida guardada, cada una sobre la partida leída en ese
// momento. `preguntar` y `confirmar` son los diálogos del navegador (las pruebas pasan los suyos).
// Devuelve { ok } y, al copiar, el `codigo`; ok false cuando no hay tal partida, el jugador
// cancela o el almacén rechaza la escritura.
export function gestionarPartida(accion, id, { estado = {}, idioma, preguntar, confirmar, ahora } = {}) {
  const P = leerPartida(id);
  if (!P) return { ok: false };
  // La pestaña que tiene abierta esta leyenda sigue con lo que se acaba de guardar.
  const cambiarla = (cambio) => {
    const nueva = cambiarGuardada(id, cambio, ahora);
    if (nueva && estado.P?.id === id) estado.P = nueva;
    return { ok: !!nueva };
  };
  switch (accion) {
    case 'archivar': {
      const r = cambiarla((x) => { x.archivada = true; });
      if (r.ok) olvidarActiva(id);
      return r;
    }
    case 'restaurar':
      return cambiarla((x) => { delete x.archivada; });
    case 'renombrar': {
      const pedir = preguntar ?? ((m, d) => globalThis.prompt(m, d));
      const respuesta = pedir(L('Nuevo nombre para esta leyenda:', 'New name for this legend:', idioma), P.nombre);
      const nombre = typeof respuesta === 'string' ? respuestaLimpia(respuesta) : '';
      if (!nombre) return { ok: false };
      return cambiarla((x) => { x.nombre = nombre; });
    }
    case 'copiar':
      return { ok: true, codigo: codigoPartida(P), partida: P };
    case 'borrar': {
      const seguro = confirmar ?? ((m) => globalThis.confirm(m));
      if (!seguro(L(`¿Borrar «${P.nombre}» para siempre? No se puede deshacer.`, `Delete “${P.nombre}” forever? This can't be undone.`, idioma))) return { ok: false };
      // Primero la marca: una pestaña que guarde entre medias ya no la devuelve a la lista.
      const ok = anotarBorrada(id, true) && cambiarRegistro(CLAVE_PARTIDAS, id, () => null);
      if (!ok) return { ok: false };
      if (estado.P?.id === id) estado.P = null;
      olvidarActiva(id);
      return { ok: true };
    }
    default:
      return { ok: false };
  }
}

function respuestaLimpia(s) {
  return [...s.replace(/[\u0000-\u001f]/g, ' ').trim()].slice(0, 24).join('');
}

// Abrir una partida de la lista: deja de estar archivada y pasa a ser la activa.
export function abrirGuardada(id, { estado, ahora } = {}) {
  const desarchivar = (x) => {
    if (!x.archivada) return false;
    delete x.archivada;
    return true;
  };
  const P = cambiarGuardada(id, desarchivar, ahora) ?? leerPartida(id);
  if (!P) return null;
  estado.P = P;
  return { P, ...guardarTodo(estado, { ahora }) };
}

// Cargar un código (o un JSON de partida): si es válido pasa a ser la partida activa y se guarda;
// un id que ya está en la lista sustituye a esa partida. Un código inválido no toca nada.
// Devuelve { ok, error } o { ok: true, P, guardada, aviso }: `aviso` dice que se corrigió algo.
export function cargarCodigo(entrada, { estado, idioma, ahora = Date.now() } = {}) {
  const r = leerCodigo(entrada, { idioma, ahora });
  if (!r.ok) return r;
  const P = r.partida;
  // El código no trae la clave del enlace; la de esta misma leyenda, si este dispositivo la tiene, sigue.
  const guardada = leerPartida(P.id);
  if (P.compartido && guardada?.compartido?.id === P.compartido.id && guardada.compartido.clave) P.compartido.clave = guardada.compartido.clave;
  anotarEvento(P, L('✦ Partida cargada ✦', '✦ Game loaded ✦', idioma));
  estado.P = P;
  const guardado = guardarTodo(estado, { ahora, forzar: true });
  return {
    ok: true,
    P,
    guardada: guardado.ok,
    aviso: r.corregidos.length ? L(AVISO_CORREGIDO.es, AVISO_CORREGIDO.en, idioma) : '',
  };
}
