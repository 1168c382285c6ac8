// La nota sobre el hilo cuando la nube no ha aceptado la conversación abierta: que no está en la
// cuenta y por qué. Se vuelve a intentar sola al cambiarla o al recargar la página.
import { conv } from '../nucleo/conversaciones.js';
import { $ } from '../../comun/dom.js';

export const SIN_SINCRONIZAR = 'Esta conversación no se ha guardado en tu cuenta.';

// `apartadas`: id → razón del rechazo.
export function pintarNotaSync(apartadas) {
  if (typeof document === 'undefined') return;
  const chat = $('#chat');
  if (!chat) return;
  const c = conv();
  const razon = c && apartadas.has(c.id) ? apartadas.get(c.id) : null;
  let nota = $('#notaSync');
  if (razon === null) {
    nota?.remove();
    return;
  }
  if (!nota) {
    nota = document.createElement('p');
    nota.id = 'notaSync';
    nota.className = 'notaSync';
    nota.setAttribute('role', 'status');
    chat.insertBefore(nota, $('#hilo'));
  }
  const fijo = document.createElement('b');
  fijo.textContent = SIN_SINCRONIZAR;
  const porque = document.createElement('span');
  porque.textContent = razon;
  nota.replaceChildren(fijo, ' ', porque);
}
