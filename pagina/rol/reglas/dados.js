// La tirada de cada turno: un d20 y el daño del arma, a la vista del máster.
import { azar } from '../azar.js';
import { L } from '../texto.js';

// Con un 20, el daño es el doble del máximo del arma.
export function tirada(arma, fuente) {
  const d20 = azar(1, 20, fuente);
  const min = Math.min(arma.min, arma.max);
  const dano = d20 === 20 ? 2 * arma.max : azar(min, arma.max, fuente);
  return { d20, dano };
}

// La franja del resultado que enseña el dado.
export function banda(d20, idioma) {
  if (d20 <= 1) return L('Pifia', 'Fumble', idioma);
  if (d20 <= 7) return L('Fallo', 'Failure', idioma);
  if (d20 <= 13) return L('Éxito con coste', 'Success at a cost', idioma);
  if (d20 <= 19) return L('Éxito', 'Success', idioma);
  return L('¡Crítico!', 'Critical!', idioma);
}
