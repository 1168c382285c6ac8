// Seguir al final del hilo mientras el lector no se mueva.
import { $ } from '../../comun/dom.js';

const SEGUIR_HASTA = 120; // px: el hilo sigue al texto nuevo solo si el lector está así de cerca del final
const BOTON_FINAL_DESDE = 300; // px: desde aquí se ofrece el botón de ir al final
function distanciaAlFinal(chat) {
  return chat.scrollHeight - chat.scrollTop - chat.clientHeight;
}
// Tras una bajada suave, mientras dura el desplazamiento el lector cuenta como al final.
const DURACION_BAJADA = 700;
let bajandoHasta = 0;
export function lectorAlFinal() {
  const chat = $('#chat');
  return !!chat && (distanciaAlFinal(chat) < SEGUIR_HASTA || Date.now() < bajandoHasta);
}
// Sigue el texto nuevo solo si el lector está al final: quien ha subido a releer no es arrastrado.
export function bajar(forzar) {
  const chat = $('#chat');
  if (!chat || !(forzar || lectorAlFinal())) return;
  bajandoHasta = Date.now() + DURACION_BAJADA;
  chat.scrollTo({ top: chat.scrollHeight });
}
let ultimaPosicion = 0;
export let pegadoAlFinal = true;
export function alDesplazarHilo() {
  const chat = $('#chat');
  if (!chat) return;
  // Una bajada suave solo avanza: si la posición retrocede, es el lector que sube a releer.
  if (chat.scrollTop < ultimaPosicion) bajandoHasta = 0;
  ultimaPosicion = chat.scrollTop;
  pegadoAlFinal = distanciaAlFinal(chat) < SEGUIR_HASTA;
  const boton = $('#irAbajo');
  if (boton) boton.classList.toggle('oculto', distanciaAlFinal(chat) < BOTON_FINAL_DESDE);
}
