// Niveles, muerte, vuelta por un Umbral y descanso.
import { azar } from '../azar.js';
import { esc } from '../../comun/escapar.js';
import { L } from '../texto.js';
import { energiaMin, MENSAJE_MUERTO } from './inventario.js';
import { alDiario, alHistorial, anotarEvento, anotarSis, b } from './registro.js';

export const NIVEL_MAX = 999;
// Un turno da como mucho 60 XP; el bucle solo da varias vueltas con una partida cargada, y el
// tope impide que unos números enormes lo dejen girando.
const VUELTAS_MAX = 100;

// Aplica cada subida de nivel que permite la experiencia. Devuelve cuántas hubo.
export function comprobarNivel(P, idioma) {
  let subidas = 0;
  while (P.xp >= P.nivel * 100 && P.nivel < NIVEL_MAX && subidas < VUELTAS_MAX) {
    P.xp -= P.nivel * 100;
    P.nivel++;
    P.vidaMax += 6;
    P.energiaMax += 4;
    P.vida = P.vidaMax;
    P.energia = P.energiaMax;
    subidas++;
    anotarEvento(P, L(`★ ¡NIVEL ${P.nivel}! ★  +6 vida máx. · +4 ${energiaMin(P, idioma)}`,
      `★ LEVEL ${P.nivel}! ★  +6 max life · +4 ${energiaMin(P, idioma)}`, idioma));
    alDiario(P, L(`Alcanzaste el nivel ${P.nivel}.`, `Reached level ${P.nivel}.`, idioma));
  }
  return subidas;
}

export function morir(P) {
  P.muerto = true;
  P.muertes++;
  P.enemigo = null;
}

// "1 victoria", "2 victorias".
const cuenta = (n, uno, varios) => `${n} ${n === 1 ? uno : varios}`;

// El resumen del panel de muerte.
export function resumenMuerte(P, idioma) {
  const lugares = P.mapa.length;
  const mundos = new Set(P.mapa.map((m) => m.f)).size;
  return L(`La leyenda de ${P.nombre}, ${P.clase}: nivel ${P.nivel}, ${cuenta(P.turno, 'turno', 'turnos')}, ${cuenta(P.victorias, 'victoria', 'victorias')} y ${cuenta(lugares, 'lugar descubierto', 'lugares descubiertos')} en ${cuenta(mundos, 'Fragmento', 'Fragmentos')}.`,
    `The legend of ${P.nombre}, ${P.clase}: level ${P.nivel}, ${cuenta(P.turno, 'turn', 'turns')}, ${cuenta(P.victorias, 'victory', 'victories')}, ${cuenta(lugares, 'place discovered', 'places discovered')} in ${cuenta(mundos, 'Fragment', 'Fragments')}.`, idioma);
}

// Volver por un Umbral: con media vida, media energía y la mitad de las Esquirlas, sin límite de veces.
export function volverPorUmbral(P, idioma) {
  if (!P.muerto) return false;
  P.muerto = false;
  P.vida = Math.ceil(P.vidaMax / 2);
  P.energia = Math.ceil(P.energiaMax / 2);
  P.esquirlas = Math.floor(P.esquirlas / 2);
  anotarEvento(P, L('✦ El Umbral te devuelve, vivo ✦', '✦ The Threshold spits you back out, alive ✦', idioma));
  alDiario(P, L('Moriste y volviste por un Umbral.', 'You died and came back through a Threshold.', idioma));
  alHistorial(P, { a: L('[Vuelvo a la vida a través de un Umbral, debilitado]', '[I come back to life through a Threshold, weakened]', idioma), n: '…', j: '' });
  return true;
}

export const FRASES_DESCANSO = {
  es: [
    'Encuentras un rincón tranquilo y cierras los ojos. Por un rato, el Nexo te deja en paz.',
    'Descansas con la espalda contra la pared y un ojo abierto. Es suficiente.',
    'Duermes a ratos. Sueñas con Umbrales verdes y una voz que tararea tu nombre.',
  ],
  en: [
    'You find a quiet corner and close your eyes. For a while, the Nexus leaves you alone.',
    "You rest with your back to the wall and one eye open. It's enough.",
    'You sleep in fits and starts. You dream of green Thresholds and a voice humming your name.',
  ],
};

// Descansar: nunca en combate; recupera el 60 % de vida y energía. Devuelve true si la ficha cambió.
export function descansar(P, { idioma, fuente } = {}) {
  if (P.enemigo) {
    anotarSis(P, esc(L('No puedes descansar en mitad de un combate.', "You can't rest in the middle of a fight.", idioma)));
    return false;
  }
  if (P.muerto) {
    anotarSis(P, esc(L(MENSAJE_MUERTO.es, MENSAJE_MUERTO.en, idioma)));
    return false;
  }
  if (P.vida >= P.vidaMax && P.energia >= P.energiaMax) {
    anotarSis(P, esc(L('Ya estás descansado del todo.', "You're already fully rested.", idioma)));
    return false;
  }
  const vida0 = P.vida;
  const energia0 = P.energia;
  P.vida = Math.min(P.vidaMax, P.vida + Math.ceil(0.6 * P.vidaMax));
  P.energia = Math.min(P.energiaMax, P.energia + Math.ceil(0.6 * P.energiaMax));
  P.descansos = (P.descansos || 0) + 1;
  const frases = L(FRASES_DESCANSO.es, FRASES_DESCANSO.en, idioma);
  const frase = frases[azar(0, frases.length - 1, fuente)];
  const nombreEnergia = P.nombreEnergia || L('Energía', 'Energy', idioma);
  anotarSis(P, `${esc(frase)}\n${L('Vida', 'Life', idioma)} ${vida0} → ${b(`${P.vida}/${P.vidaMax}`)} · ${esc(nombreEnergia)} ${energia0} → ${b(`${P.energia}/${P.energiaMax}`)}`);
  alHistorial(P, { a: L('[Descanso un rato]', '[I rest a while]', idioma), n: L('Descansaste y te recuperaste.', 'You rested and recovered.', idioma), j: '' });
  return true;
}
