// Asistentes propios: se guardan en este equipo; lo que no tiene forma se descarta al cargar.
import { ASISTENTES, LIMITES } from './datos.js';
import { esIcono } from './iconos.js';
import { propios } from '../nucleo/estado.js';
import { cambiar, leer } from '../../comun/almacen.js';

export const K_ASISTENTES = 'brisel_asistentes';
const ID_PROPIO = /^p-[a-z0-9]{4,20}$/;

const texto = (v, max) => (typeof v === 'string' ? v.trim().slice(0, max) : '');
// Los campos de un asistente propio recortados a sus límites; el icono, uno de los que hay.
export function limpiarAsistente(x) {
  const v = x && typeof x === 'object' ? x : {};
  return {
    nombre: texto(v.nombre, LIMITES.nombre),
    desc: texto(v.desc, LIMITES.desc),
    instr: texto(v.instr, LIMITES.instr),
    ejemplo: texto(v.ejemplo, LIMITES.ejemplo),
    ico: esIcono(v.ico) ? v.ico : 'general',
  };
}
// Lo guardado puede venir de otra versión o tocado a mano: solo vale una lista de entradas con
// id propio bien formado e instrucciones.
export function validarPropios(valor) {
  if (!Array.isArray(valor)) return [];
  const vistos = new Set();
  const lista = [];
  for (const x of valor) {
    if (!x || typeof x !== 'object' || typeof x.id !== 'string' || !ID_PROPIO.test(x.id) || vistos.has(x.id)) continue;
    const a = { id: x.id, ...limpiarAsistente(x) };
    if (!a.instr) continue;
    vistos.add(a.id);
    lista.push(a);
  }
  return lista;
}
// La lista de estado.js es compartida (la lee el motor de la nube): se cambia en su sitio.
export function cargarPropios() {
  propios.splice(0, propios.length, ...validarPropios(leer(K_ASISTENTES, [])));
}
// Cambia solo el asistente de `id` sobre lo guardado ahora (otra pestaña pudo crear o cambiar
// otros): `nuevo` lo pone (al final si es nuevo), null lo quita. Devuelve si el almacenamiento lo
// aceptó; la lista en memoria pasa a ser la guardada.
function cambiarPropio(id, nuevo) {
  const ok = cambiar(K_ASISTENTES, (guardada) => {
    const lista = validarPropios(guardada);
    const i = lista.findIndex((x) => x.id === id);
    if (nuevo === null) {
      if (i < 0) return undefined;
      lista.splice(i, 1);
    } else if (i < 0) lista.push(nuevo);
    else lista[i] = nuevo;
    return lista;
  }, []);
  if (ok) cargarPropios();
  return ok;
}
export function guardarPropio(a) {
  return cambiarPropio(a.id, { id: a.id, ...limpiarAsistente(a) });
}
export function borrarPropio(id) {
  return cambiarPropio(id, null);
}

export function esPropio(id) {
  return typeof id === 'string' && id.startsWith('p-');
}
export function todosAsistentes(lista = propios) {
  return [...ASISTENTES, ...lista];
}
// Un propio borrado (o cualquier id que no nombre a nadie) lo atiende "general".
export function asistentePor(id, lista = propios) {
  return todosAsistentes(lista).find((a) => a.id === id) || ASISTENTES[0];
}
