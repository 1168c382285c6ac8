// La única puerta a lo que la página guarda. Varias pestañas sobre los mismos datos son lo
// normal (el lanzador abre una en cada arranque), así que:
// - una escritura cambia un registro por su id, leído de nuevo en ese momento, nunca una lista
//   que una pestaña tenía en memoria (`cambiar`, `cambiarRegistro`);
// - cada cambio llega a las demás pestañas al momento (`alCambiar`): las de localStorage por su
//   evento `storage`; las de otros almacenes (IndexedDB) las anuncia quien escribe (`anunciar`).

export function leer(clave, porDefecto) {
  try {
    const texto = localStorage.getItem(clave);
    if (texto === null || texto === '') return porDefecto;
    return JSON.parse(texto);
  } catch {
    return porDefecto;
  }
}
export function escribir(clave, valor) {
  try {
    localStorage.setItem(clave, JSON.stringify(valor));
    return true;
  } catch {
    return false;
  }
}
export function quitar(clave) {
  try {
    localStorage.removeItem(clave);
    return true;
  } catch {
    return false;
  }
}

// Lee el valor de ahora, le aplica `cambio` y escribe lo que devuelva (undefined: nada que
// cambiar). Devuelve si quedó guardado. Leer y escribir van en la misma vuelta síncrona: ninguna
// otra parte de esta pestaña escribe entre medias.
export function cambiar(clave, cambio, porDefecto) {
  const nuevo = cambio(leer(clave, porDefecto));
  if (nuevo === undefined) return true;
  return escribir(clave, nuevo);
}

// Para una lista de registros con `id`: cambia solo el de `id`, leído ahora. `cambio(registro)`
// recibe el guardado (o undefined si no está) y devuelve el nuevo, null para quitarlo o
// undefined para dejarlo como está. Un registro nuevo va al principio (los más nuevos primero).
export function cambiarRegistro(clave, id, cambio) {
  return cambiar(clave, (guardada) => {
    const lista = Array.isArray(guardada) ? guardada.slice() : [];
    const i = lista.findIndex((r) => r && r.id === id);
    const nuevo = cambio(i < 0 ? undefined : lista[i]);
    if (nuevo === undefined) return undefined;
    if (nuevo === null) {
      if (i < 0) return undefined;
      lista.splice(i, 1);
    } else if (i < 0) lista.unshift(nuevo);
    else lista[i] = nuevo;
    return lista;
  }, []);
}

// --- Avisos entre pestañas ---

const CANAL = 'brisel_almacen';
const oyentes = new Map(); // clave → Set de funciones
let canal = null;
let escuchando = false;

function avisarOyentes(clave) {
  const avisar = (fns) => { for (const fn of fns) fn(clave); };
  if (clave === null) {
    for (const fns of oyentes.values()) avisar([...fns]);
    return;
  }
  for (const [k, fns] of oyentes) {
    if (clave === k || (k.endsWith('*') && clave.startsWith(k.slice(0, -1)))) avisar([...fns]);
  }
}
function escuchar() {
  if (escuchando || typeof window === 'undefined' || !window.addEventListener) return;
  escuchando = true;
  // localStorage avisa solo a las otras pestañas; clave null: se vació entero.
  window.addEventListener('storage', (e) => avisarOyentes(e.key));
  if (typeof BroadcastChannel === 'function') {
    canal = new BroadcastChannel(CANAL);
    canal.unref?.(); // fuera del navegador (Node) el canal no debe mantener vivo el proceso
    canal.onmessage = (e) => {
      if (e.data && typeof e.data.clave === 'string') avisarOyentes(e.data.clave);
    };
  }
}

// `fn(clave)` cada vez que otra pestaña cambia `clave` (o cualquiera que empiece por lo que va
// antes de un `*` final). Devuelve con qué dejar de escuchar.
export function alCambiar(clave, fn) {
  escuchar();
  if (!oyentes.has(clave)) oyentes.set(clave, new Set());
  oyentes.get(clave).add(fn);
  return () => oyentes.get(clave)?.delete(fn);
}

// Lo que se guarda fuera de localStorage no trae evento: quien escribe lo anuncia a las demás.
export function anunciar(clave) {
  escuchar();
  try { canal?.postMessage({ clave }); } catch { /* canal cerrado: nadie más escucha */ }
}
