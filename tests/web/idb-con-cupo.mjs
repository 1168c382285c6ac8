// IndexedDB de verdad en memoria (fake-indexeddb) para las pruebas en Node, con cupo: guardar un
// registro de conversación de más de `cupo.limite` caracteres (en JSON) falla como en el
// navegador lleno. `cupo.escrituras` cuenta los intentos en el almacén de conversaciones.
import { IDBFactory, IDBObjectStore } from 'fake-indexeddb';
import { idb } from '../../pagina/comun/idb.js';
import { ponerGlobal } from './navegador-falso.mjs';

export const cupo = { limite: Infinity, escrituras: 0 };
const poner = IDBObjectStore.prototype.put;
IDBObjectStore.prototype.put = function (valor, clave) {
  if (this.name === 'convs') {
    cupo.escrituras++;
    if (JSON.stringify(valor).length > cupo.limite) throw new DOMException('Sin sitio', 'QuotaExceededError');
  }
  return poner.call(this, valor, clave);
};

// Una base vacía, como la de una página nueva, con la conexión de la página por abrir.
export function idbNueva(limite = Infinity) {
  ponerGlobal('indexedDB', new IDBFactory());
  idb._conexion = null;
  Object.assign(cupo, { limite, escrituras: 0 });
}
