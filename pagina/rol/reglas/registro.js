// La historia tal como se ve (`log`), el diario y el historial para el máster, con sus topes.
import { esc } from '../../comun/escapar.js';

export const MAX_LOG = 160;
export const MAX_DIARIO = 60;
export const MAX_HIST = 8;

function recortar(lista, max) {
  if (lista.length > max) lista.splice(0, lista.length - max);
}

export function anotar(P, entrada) {
  P.log.push(entrada);
  recortar(P.log, MAX_LOG);
}

// La acción del jugador tal como la escribió.
export function anotarYo(P, x) {
  anotar(P, { t: 'yo', x });
}

export function anotarEvento(P, x) {
  anotar(P, { t: 'evento', x });
}

// Mensaje de la propia página: `h` es HTML hecho solo de texto escapado y negritas.
export function anotarSis(P, h) {
  anotar(P, { t: 'sis', h });
}

export function alDiario(P, linea) {
  P.diario.push(linea);
  recortar(P.diario, MAX_DIARIO);
}

export function alHistorial(P, entrada) {
  P.hist.push(entrada);
  recortar(P.hist, MAX_HIST);
}

// Texto escapado en negrita, la única marca que llevan los mensajes de la página.
export function b(s) {
  return '<b>' + esc(s) + '</b>';
}

// El `h` de un mensaje que llega de fuera (un código de partida): solo vuelven las negritas que
// escribe la página; el resto se escapa. Las entidades que la página ya escapó se conservan para
// que un código propio se vea igual tras el viaje, y las negritas quedan emparejadas.
export function limpiarHtml(h, max) {
  if (typeof h !== 'string') return '';
  const trozos = h.slice(0, max).split(/(<\/?b>)/);
  let abiertas = 0;
  let salida = '';
  for (const trozo of trozos) {
    if (trozo === '<b>') {
      abiertas++;
      salida += trozo;
    } else if (trozo === '</b>') {
      if (abiertas > 0) {
        abiertas--;
        salida += trozo;
      }
    } else {
      salida += trozo
        .replace(/[\u0000-\u0009\u000b-\u001f\u007f]/g, ' ')
        .replace(/&(?!(?:amp|lt|gt|quot|#39);)/g, '&amp;')
        .replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;').replace(/'/g, '&#39;');
    }
  }
  return salida + '</b>'.repeat(abiertas);
}
