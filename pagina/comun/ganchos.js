// Puntos de extensión: el núcleo avisa por nombre y cada función se apunta desde su propio
// módulo, así el núcleo no importa todas las funciones ni pregunta si existen.
const ganchos = new Map();

export function alGancho(nombre, fn) {
  if (!ganchos.has(nombre)) ganchos.set(nombre, []);
  ganchos.get(nombre).push(fn);
}

export function hayGancho(nombre) {
  return ganchos.has(nombre);
}

export function lanzarGancho(nombre, ...args) {
  for (const fn of ganchos.get(nombre) || []) fn(...args);
}

// La primera respuesta que no sea undefined.
export function consultarGancho(nombre, ...args) {
  for (const fn of ganchos.get(nombre) || []) {
    const r = fn(...args);
    if (r !== undefined) return r;
  }
  return undefined;
}
