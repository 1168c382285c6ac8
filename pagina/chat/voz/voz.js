// Voz: dictado, leer en voz alta e instalar la página como app.
import { alGancho } from '../../comun/ganchos.js';
import { al } from '../../comun/dom.js';
import { ponerHayDictado } from '../nucleo/estado.js';
import { alternarDictado, pararDictado, reconocedor } from './dictado.js';
import { conectarInstalar, pintarInstalar } from './instalar.js';
import { escuchar } from './leer.js';

export function conectarVoz() {
  alGancho('escuchar', escuchar);
  alGancho('pintarInstalar', pintarInstalar);
  alGancho('pararDictado', pararDictado);
  // Sin reconocimiento de voz o sin botón, el modo Nube no lo ofrece.
  const dictar = document.getElementById('btnDictar');
  ponerHayDictado(!!reconocedor() && !!dictar);
  if (dictar) dictar.setAttribute('aria-pressed', 'false');
  al('#btnDictar', 'click', alternarDictado);
  conectarInstalar();
}
