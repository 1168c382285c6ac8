// Conversaciones guardadas en IndexedDB: un registro `{ conv, sello }` por conversación, con su
// id por clave. Cada cambio lee el registro y lo escribe en la misma transacción, y se anuncia
// a las demás pestañas con la clave `brisel_conv:<id>`.
import { anunciar } from '../../comun/almacen.js';
import { idb } from '../../comun/idb.js';

export const ALMACEN = 'convs';
export const PREFIJO_AVISO = 'brisel_conv:';

export function leerRegistro(id) {
  return idb.operar(ALMACEN, 'readonly', (a) => a.get(id));
}
export function leerRegistros() {
  return idb.operar(ALMACEN, 'readonly', (a) => a.getAll());
}

// `cambio(registro | undefined)` devuelve el nuevo registro, null para borrarlo o undefined para
// dejarlo. Se resuelve con lo que quedó guardado (undefined si no hay registro).
export async function cambiarRegistroConv(id, cambio) {
  let queda;
  let cambiado = false;
  await idb.operar(ALMACEN, 'readwrite', (a) => {
    const pet = a.get(id);
    pet.onsuccess = () => {
      const nuevo = cambio(pet.result);
      queda = nuevo === undefined ? pet.result : nuevo || undefined;
      if (nuevo === undefined) return;
      cambiado = true;
      if (nuevo === null) a.delete(id);
      else a.put(nuevo, id);
    };
  });
  if (cambiado) anunciar(PREFIJO_AVISO + id);
  return queda;
}

// Para el traslado: pone cada conversación que aún no tenga registro, todas en una transacción.
export function ponerSiFaltan(registros) {
  return idb.operar(ALMACEN, 'readwrite', (a) => {
    for (const r of registros) {
      const pet = a.get(r.conv.id);
      pet.onsuccess = () => { if (pet.result === undefined) a.put(r, r.conv.id); };
    }
  });
}
