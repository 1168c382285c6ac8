// Lo que un comando pide abrir (guardar, cargar, nueva leyenda) lo resuelven los diálogos; así la
// pantalla de juego no depende de ellos.
let manejador = null;
export function ponerPedidos(fn) {
  manejador = fn;
}
export function alPedir(que) {
  manejador?.(que);
}
