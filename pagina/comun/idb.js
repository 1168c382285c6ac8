// IndexedDB de la página: PDF guardados aparte de las conversaciones.

// Almacén de PDF adjuntos en IndexedDB: una conexión para toda la vida de la página.
export const idb = {
  _conexion: null,
  abrir() {
    if (!this._conexion) {
      this._conexion = new Promise((resolver, rechazar) => {
        const pet = indexedDB.open('brisel', 1);
        pet.onupgradeneeded = () => pet.result.createObjectStore('adjuntos');
        pet.onsuccess = () => resolver(pet.result);
        pet.onerror = () => rechazar(pet.error);
        pet.onblocked = () => rechazar(new Error('IndexedDB bloqueada'));
      });
      // Si no se pudo abrir, el siguiente uso lo vuelve a intentar.
      this._conexion.catch(() => { this._conexion = null; });
    }
    return this._conexion;
  },
  async _operar(modo, accion) {
    const db = await this.abrir();
    return new Promise((resolver, rechazar) => {
      const tx = db.transaction('adjuntos', modo);
      const pet = accion(tx.objectStore('adjuntos'));
      tx.oncomplete = () => resolver(pet.result);
      tx.onerror = () => rechazar(tx.error || pet.error);
      tx.onabort = () => rechazar(tx.error || new Error('Transacción cancelada'));
    });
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
