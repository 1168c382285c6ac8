// Lo que los atajos ponen en el compositor: un texto, o el selector de archivos acotado.
import { aceptarArchivos } from '../inicio/modos.js';
import { $ } from '../../comun/dom.js';

// El texto en la entrada, con el cursor al final. El evento input hace lo mismo que teclear:
// altura, botón de enviar y máquina de escribir.
export function ponerEntrada(texto) {
  const entrada = $('#entrada');
  if (!entrada) return;
  entrada.value = texto;
  entrada.dispatchEvent(new Event('input', { bubbles: true }));
  entrada.focus();
  entrada.setSelectionRange(texto.length, texto.length);
}

// La lista acotada vale solo para esta vez. Si se cancela el selector no llega change: vuelve la
// del modo con cancel, con el foco de vuelta en la ventana o al pulsar el botón de adjuntar.
let restaurar = null;
export function restaurarArchivos() {
  if (restaurar) restaurar();
}
export function elegirArchivo(acepta, texto) {
  ponerEntrada(texto);
  const selector = $('#archivo');
  if (!selector) return;
  restaurarArchivos();
  const fin = () => {
    if (restaurar !== fin) return;
    restaurar = null;
    for (const [obj, ev] of oyentes) obj.removeEventListener(ev, fin);
    aceptarArchivos();
  };
  const oyentes = [[selector, 'change'], [selector, 'cancel'], [window, 'focus']];
  restaurar = fin;
  for (const [obj, ev] of oyentes) obj.addEventListener(ev, fin);
  selector.accept = acepta;
  selector.click();
}
