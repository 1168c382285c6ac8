// Piezas falsas del navegador para probar en Node los módulos de pagina/: cada prueba las pone
// como globales antes de llamar a la página y las cambia o las vacía entre un caso y otro.

// Pone una global, o la quita con undefined. Con defineProperty: en las versiones de Node que
// traen su propio `navigator`, este es de solo lectura.
export function ponerGlobal(nombre, valor) {
  if (valor === undefined) delete globalThis[nombre];
  else Object.defineProperty(globalThis, nombre, { value: valor, writable: true, configurable: true, enumerable: true });
}

// Un elemento sin DOM detrás: lo justo para que la página lo cree, lo rellene y lo cuelgue.
export function elementoFalso(etiqueta = 'div') {
  return {
    tagName: etiqueta.toUpperCase(), className: '', textContent: '', style: {}, dataset: {}, atributos: {},
    setAttribute(k, v) { this.atributos[k] = String(v); },
    remove() {},
  };
}

// Un document mínimo: querySelector y getElementById dan lo que haya en `elementos` (por
// selector, "#id" para los id), los oyentes del propio document quedan en `oyentes` y cada
// aviso que se cuelga de body queda en `avisos` con su texto.
export function documentoFalso(elementos = {}) {
  const avisos = [];
  const oyentes = {};
  return {
    avisos,
    oyentes,
    body: { appendChild(el) { if (el.className === 'aviso') avisos.push(el.textContent); return el; } },
    createElement: (etiqueta) => elementoFalso(etiqueta),
    querySelector: (sel) => elementos[sel] ?? null,
    querySelectorAll: () => [],
    getElementById: (id) => elementos['#' + id] ?? null,
    addEventListener(tipo, fn) { oyentes[tipo] = fn; },
  };
}

// IndexedDB con el almacén de la página en memoria. La conexión de comun/idb.js dura lo que la
// página, así que cada archivo de pruebas usa uno y lo vacía con `vaciar`; `falla(operacion,
// clave)` decide qué operaciones ("poner", "leer", "borrar") acaban en error de la transacción.
export function indexedDBFalso() {
  const f = {
    datos: new Map(),
    borrados: [],
    falla: () => false,
    vaciar(falla = () => false) {
      f.datos.clear();
      f.borrados.length = 0;
      f.falla = falla;
    },
  };
  const db = {
    transaction() {
      const tx = { error: null };
      const operar = (operacion, clave, hacer) => {
        const pet = { result: undefined };
        // Como en el navegador: el resultado llega después de que la página ponga sus oyentes.
        queueMicrotask(() => {
          if (f.falla(operacion, clave)) {
            tx.error = new Error(operacion);
            tx.onerror();
            return;
          }
          pet.result = hacer();
          tx.oncomplete();
        });
        return pet;
      };
      tx.objectStore = () => ({
        put: (valor, clave) => operar('poner', clave, () => { f.datos.set(clave, valor); return clave; }),
        get: (clave) => operar('leer', clave, () => f.datos.get(clave)),
        delete: (clave) => {
          f.borrados.push(clave);
          return operar('borrar', clave, () => { f.datos.delete(clave); });
        },
      });
      return tx;
    },
  };
  f.indexedDB = {
    open() {
      const pet = { result: db };
      queueMicrotask(() => pet.onsuccess());
      return pet;
    },
  };
  return f;
}

// Un localStorage o sessionStorage con cupo en caracteres: lanza QuotaExceededError al pasarse,
// como el del navegador. `escrituras` cuenta los setItem, también los que fallan.
export class AlmacenFalso {
  constructor(limite = Infinity) { this.datos = new Map(); this.limite = limite; this.escrituras = 0; }
  get length() { return this.datos.size; }
  key(i) { return [...this.datos.keys()][i] ?? null; }
  getItem(k) { return this.datos.has(k) ? this.datos.get(k) : null; }
  setItem(k, v) {
    this.escrituras++;
    let usado = 0;
    for (const [c, x] of this.datos) if (c !== k) usado += c.length + x.length;
    if (usado + k.length + String(v).length > this.limite) throw new DOMException('lleno', 'QuotaExceededError');
    this.datos.set(k, String(v));
  }
  removeItem(k) { this.datos.delete(k); }
}
