// Espera del efecto de un pago: relee la cuenta cada poco hasta ver el cambio o cansarse.
// Sin DOM ni red propios (se los dan), para probarla sin navegador.
import { ESPERA_CADA_MS, ESPERA_VUELTAS } from './calculos.js';

// `leer()`: promesa del registro nuevo, o null si no se pudo leer (cuenta como «aún nada»).
// `cambio(base, registro)`: si ya se ve el efecto. `alCambiar(registro)`, `alAgotar()`: el final.
// Una sola espera a la vez: pulsar dos veces o volver del pago con otra en marcha no arranca
// otra copia que avisaría dos veces.
export function crearEspera({ leer, cambio, alCambiar, alAgotar = () => {}, cada = ESPERA_CADA_MS, vueltas = ESPERA_VUELTAS,
  poner = (fn, ms) => setTimeout(fn, ms), quitar = (t) => clearTimeout(t) }) {
  let activa = false;
  let temporizador = null;
  let base = null;
  let generacion = 0;

  function terminar() {
    activa = false;
    if (temporizador !== null) quitar(temporizador);
    temporizador = null;
    generacion++;
  }
  function siguiente(vuelta, gen) {
    temporizador = poner(async () => {
      temporizador = null;
      let r = null;
      try { r = await leer(); } catch { r = null; }
      if (gen !== generacion) return;
      if (r && cambio(base, r)) {
        terminar();
        alCambiar(r);
      } else if (vuelta >= vueltas) {
        terminar();
        alAgotar();
      } else {
        siguiente(vuelta + 1, gen);
      }
    }, cada);
  }
  return {
    // false si ya había una en marcha (esa sigue con su punto de partida).
    empezar(desde, actual = null) {
      if (activa) return false;
      activa = true;
      base = desde;
      // Lo que ya se sabe puede traer el cambio (la vuelta del pago llega después del cobro).
      if (actual && cambio(base, actual)) {
        terminar();
        alCambiar(actual);
        return true;
      }
      siguiente(1, generacion);
      return true;
    },
    activa: () => activa,
    parar: terminar,
  };
}
