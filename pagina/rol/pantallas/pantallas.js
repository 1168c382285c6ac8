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
  alEntrar.get(id)?.();
  if (juego) setTimeout(() => $('accion').focus(), 50);
  else window.scrollTo(0, 0);
  S.pantalla = id;
}
