// Lo que la página hace con la respuesta del máster, en el orden de las reglas: aplicar la línea
// de cambios, anotar la narración (con el d20 solo si el máster usó la tirada), subir de nivel y
// solo después morir: un nivel ganado en el mismo turno rellena la vida y ese turno no mata.
import { aplicar } from './cambios.js';
import { alHistorial, anotar } from './registro.js';
import { comprobarNivel, morir } from './vida.js';

// Devuelve el efecto que se ve: "nivel", "critico", "dano", "pifia" o "".
export function resolverTurno(P, { accion, narracion, cambios, json, d20 }, { inicio = false, idioma } = {}) {
  const vida0 = P.vida;
  const nivel0 = P.nivel;
  P.turno++;
  const fichas = aplicar(P, cambios ?? {}, { inicio, idioma });
  const conDado = cambios?.dado === true;
  const entrada = { t: 'mj', x: narracion, cambios: fichas };
  if (conDado) entrada.dado = d20;
  anotar(P, entrada);
  alHistorial(P, { a: accion, n: narracion, j: json });
  comprobarNivel(P, idioma);
  if (P.vida <= 0 && !P.muerto) morir(P);
  if (P.nivel > nivel0) return 'nivel';
  if (conDado && d20 === 20) return 'critico';
  if (P.vida < vida0) return 'dano';
  return conDado && d20 === 1 ? 'pifia' : '';
}
