// Lo que otra pestaña guarda aparece aquí al momento: la lista se junta y se repinta.
import { pintarChat } from '../hilo/hilo.js';
import { K_CONVS, K_VERSION, actual, persistir, tomarDeOtrasPestanas } from '../nucleo/conversaciones.js';
import { pintarLista } from './lista.js';

export function conectarPestanas() {
  window.addEventListener('storage', (e) => {
    if (e.key !== null && e.key !== K_CONVS && e.key !== K_VERSION) return;
    const abierta = actual;
    const tocadas = tomarDeOtrasPestanas();
    if (!tocadas.size) return;
    // Solo escribe si algo cambia aquí (la sincronización sella lo que llegó de la otra).
    persistir();
    pintarLista();
    if (abierta != null && tocadas.has(abierta)) pintarChat();
  });
}
