// Las cuatro pantallas: una visible cada vez.
import { $, S, mostrar } from './estado.js';

const PANTALLAS = ['pInicio', 'pMundo', 'pPj', 'pJuego'];
const alEntrar = new Map();

export function alEntrarEn(id, fn) {
  alEntrar.set(id, fn);
}

export function irA(id) {
  for (const p of PANTALLAS) mostrar(p, p === id);
  const juego = id === 'pJuego';
  mostrar('btnMenu', juego);
  mostrar('btnFicha', juego);
  document.body.classList.toggle('enJuego', juego);
  document.body.classList.remove('fichaAbierta');
  $('btnFicha').setAttribute('aria-expanded', 'false');
  alEntrar.get(id)?.();
  if (juego) setTimeout(() => $('accion').focus(), 50);
  else {
    window.scrollTo(0, 0);
    // El foco no se queda en lo que acaba de ocultarse: pasa al título de la pantalla nueva.
    const activo = document.activeElement;
    if (!activo || activo === document.body || !activo.checkVisibility?.()) {
      const destino = $(id).querySelector('h2') ?? $(id).querySelector('button');
      if (destino?.tagName === 'H2') destino.tabIndex = -1;
      destino?.focus();
    }
  }
  S.pantalla = id;
}
