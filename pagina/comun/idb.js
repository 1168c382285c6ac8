// IndexedDB de la página: PDF adjuntos (`adjuntos`) y conversaciones guardadas (`convs`, un
// registro por conversación con su id por clave).

const VERSION = 2;
export const ALMACENES = ['adjuntos', 'convs'];

// Una conexión para toda la vida de la página.
export const idb = {
  _conexion: null,
  abrir() {
    if (!this._conexion) {
      this._conexion = new Promise((resolver, rechazar) => {
        const pet = indexedDB.open('brisel', VERSION);
        pet.onupgradeneeded = () => {
          for (const nombre of ALMACENES) {
            if (!pet.result.objectStoreNames?.contains(nombre)) pet.result.createObjectStore(nombre);
          }
        };
        pet.onsuccess = () => {
          // Otra pestaña con una versión nueva: se cierra esta conexión para no bloquearla.
          pet.result.onversionchange = () => { pet.result.close(); this._conexion = null; };
          resolver(pet.result);
        };
        pet.onerror = () => rechazar(pet.error);
        pet.onblocked = () => rechazar(new Error('IndexedDB bloqueada'));
      });
      // Si no se pudo abrir, el siguiente uso lo vuelve a intentar.
      this._conexion.catch(() => { this._conexion = null; });
    }
    return this._conexion;
  },
  // `accion(almacen, tx)` pide lo que haga falta; se resuelve con el resultado de la última
  // petición que devuelva, cuando la transacción ya está escrita.
  async operar(nombre, modo, accion) {
    const db = await this.abrir();
    return new Promise((resolver, rechazar) => {
      const tx = db.transaction(nombre, modo);
      const pet = accion(tx.objectStore(nombre), tx);
      tx.oncomplete = () => resolver(pet && pet.result);
      tx.onerror = () => rechazar(tx.error || (pet && pet.error));
      tx.onabort = () => rechazar(tx.error || new Error('Transacción cancelada'));
    });
  },
  _operar(modo, accion) {
    return this.operar('adjuntos', modo, accion);
  },
  poner(clave, valor) {
    return this._operar('readwrite', (almacen) => almacen.put(valor, clave));
  },
  leer(clave) {
    return this._operar('readonly', (almacen) => almacen.get(clave));
  },
  borrar(clave) {
    return this._operar('readwrite', (almacen) => almacen.delete(clave));
  },
};
