// Lo que otra pestaña guarda aparece aquí al momento: se lee esa conversación y se repinta.
import { alCambiar } from '../../comun/almacen.js';
import { alGancho, lanzarGancho } from '../../comun/ganchos.js';
import { pintarChat } from '../hilo/hilo.js';
import { PREFIJO_AVISO } from '../nucleo/almacen-convs.js';
import { actual, tomarDeOtraPestana } from '../nucleo/conversaciones.js';
import { RESPONDIENDO_FUERA, respondidaFuera } from '../turno/dueno.js';
import { pintarLista } from './lista.js';

// La conversación abierta la está respondiendo otra pestaña: se dice bajo sus mensajes.
function notaTurnoFuera(c) {
  if (!c || !respondidaFuera(c.id)) return;
  const nota = document.createElement('p');
  nota.className = 'notaTurno';
  nota.setAttribute('role', 'status');
  nota.textContent = RESPONDIENDO_FUERA;
  document.getElementById('hilo')?.appendChild(nota);
}
alGancho('hiloPintado', notaTurnoFuera);
alGancho('turnoFuera', (id) => { if (actual === id) pintarChat(); });

export function conectarPestanas() {
  alCambiar(PREFIJO_AVISO + '*', async (clave) => {
    const id = clave.slice(PREFIJO_AVISO.length);
    const abierta = actual;
    let cambio = false;
    try { cambio = await tomarDeOtraPestana(id); } catch { /* sin IndexedDB: nada que tomar */ }
    if (!cambio) return;
    // La sincronización de esta pestaña sella lo que llegó de la otra.
    lanzarGancho('marcarCambio');
    pintarLista();
    if (abierta === id || actual === id) pintarChat();
  });
}
