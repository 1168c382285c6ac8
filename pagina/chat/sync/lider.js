// Una sola pestaña sincroniza cada cuenta: la que tiene su cerrojo (Web Locks). Las demás esperan
// y la primera de ellas toma el relevo cuando la que lo tenía se cierra. Sin Web Locks, cada
// pestaña sincroniza por su cuenta.

let pedido = '';      // nombre del cerrojo pedido o tenido
let tenido = false;
let soltar = null;

// Corre `fn` en cuanto esta pestaña tenga el cerrojo de `clave` (ya, si lo tiene).
export function liderar(clave, fn) {
  const locks = typeof navigator !== 'undefined' ? navigator.locks : null;
  if (!locks || typeof locks.request !== 'function') return fn();
  const nombre = 'brisel_sync:' + clave;
  if (pedido === nombre) return tenido ? fn() : undefined;
  dejar();
  pedido = nombre;
  const ctl = new AbortController();
  let liberar = () => {};
  soltar = () => { ctl.abort(); liberar(); };
  locks.request(nombre, { signal: ctl.signal }, () => new Promise((ok) => {
    liberar = ok;
    tenido = true;
    fn();
  })).catch(() => { /* cancelado al cambiar de cuenta o apagar la sincronización */ });
  return undefined;
}

// Suelta el cerrojo (o deja de esperarlo).
export function dejar() {
  if (soltar) soltar();
  soltar = null;
  pedido = '';
  tenido = false;
}

export function esLider() {
  return tenido;
}
