// Traslado de las conversaciones que estaban en localStorage a IndexedDB. Lo de antes solo se
// quita cuando todo está escrito y comprobado (releído, contado y con los mismos ids); si algo
// falla o la pestaña se cierra a medias, se queda como estaba y el siguiente arranque lo repite.
// Dos pestañas que arrancan a la vez lo hacen una sola vez (la segunda espera a la primera).
import { leerRegistros, ponerSiFaltan } from './almacen-convs.js';
import { aGuardar, listaConvs } from './registro-conv.js';

const K_ANTES = 'brisel_convs';
const K_VERSION_ANTES = 'brisel_convs_v';

async function trasladar() {
  let texto = null;
  try { texto = localStorage.getItem(K_ANTES); } catch { return; }
  if (texto === null) return;
  let lista;
  try {
    const valor = JSON.parse(texto || 'null');
    if (valor !== null && !Array.isArray(valor)) return; // ilegible: se deja como está
    lista = listaConvs(valor);
  } catch {
    return;
  }
  // Un registro que ya está es de un traslado anterior a medias, o posterior: se queda.
  await ponerSiFaltan(lista.map((c) => ({ conv: aGuardar(c), sello: 0 })));
  const guardadas = new Map();
  for (const r of await leerRegistros()) if (r && r.conv) guardadas.set(r.conv.id, r);
  const ids = new Set(lista.map((c) => c.id));
  const faltan = [...ids].filter((id) => !guardadas.has(id));
  // Lo que puso el traslado (sello 0) tiene todos sus mensajes; lo cambiado después, lo suyo.
  const cortas = lista.filter((c) => {
    const r = guardadas.get(c.id);
    return r && !r.sello && r.conv.mensajes.length < c.mensajes.length;
  });
  if (faltan.length || cortas.length || guardadas.size < ids.size) throw new Error('Traslado incompleto');
  localStorage.removeItem(K_ANTES);
  localStorage.removeItem(K_VERSION_ANTES);
}

// Las conversaciones que siguen en localStorage (tras un traslado fallido): se ven igual hasta
// que el siguiente arranque las traslade.
export function sinTrasladar() {
  try { return listaConvs(JSON.parse(localStorage.getItem(K_ANTES) || 'null')); } catch { return []; }
}

export function migrarConvs() {
  if (typeof navigator !== 'undefined' && navigator.locks) return navigator.locks.request('brisel_migrar_convs', trasladar);
  return trasladar();
}
