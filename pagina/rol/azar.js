// El azar del juego: siempre la fuente criptográfica del navegador, sin generadores con semilla.

function uint32() {
  const v = new Uint32Array(1);
  crypto.getRandomValues(v);
  return v[0];
}

// Entero al azar en a..b (ambos incluidos). `fuente` da un entero de 32 bits sin signo; las pruebas
// pasan una fija para repetir tiradas.
export function azar(a, b, fuente = uint32) {
  const lo = Math.ceil(Math.min(a, b));
  const hi = Math.floor(Math.max(a, b));
  return lo + (fuente() % (hi - lo + 1));
}
