// Grupos por fecha de la lista y la búsqueda: funciones puras, sin DOM.
import { textoIndexado } from './indice.js';

const DIA = 86400000;
export const SIN_GUARDAR = 'Sin guardar';

// La medianoche de `ahora`, recordada: un dibujo de la lista pregunta por miles de conversaciones
// con el mismo `ahora` y así crea una sola fecha, no una por fila.
let ultimoAhora = NaN;
let ultimaMedianoche = 0;
function medianocheDe(ahora) {
  if (ahora !== ultimoAhora) {
    const m = new Date(ahora);
    m.setHours(0, 0, 0, 0);
    ultimoAhora = ahora;
    ultimaMedianoche = m.getTime();
  }
  return ultimaMedianoche;
}

// "Hoy" desde la medianoche local; "Esta semana" los seis días de antes; lo demás, "Anteriores".
export function grupoDe(t, ahora = Date.now()) {
  const hoy = medianocheDe(ahora);
  if (t >= hoy) return 'Hoy';
  if (t >= hoy - 6 * DIA) return 'Esta semana';
  return 'Anteriores';
}

export function grupoDeConv(c, ahora) {
  return c.temporal ? SIN_GUARDAR : grupoDe(Number(c.fecha) || 0, ahora);
}

// Lo que escribió el usuario (no el documento que se le antepuso) y las respuestas cuentan; el
// título también. `filtro` ya en minúsculas.
export function coincide(c, filtro) {
  if (!filtro) return true;
  return textoIndexado(c).includes(filtro);
}
