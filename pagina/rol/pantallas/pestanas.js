// Lo que otra pestaña cambia en las leyendas guardadas se ve aquí al momento: la lista del inicio
// y la leyenda abierta (su historia y su ficha).
import { alCambiar } from '../../comun/almacen.js';
import { CLAVE_PARTIDAS } from '../partidas/almacen.js';
import { S } from './estado.js';
import { pintarLeyendas } from './inicio.js';
import { seguirGuardada } from './juego.js';

export function seguirOtrasPestanas() {
  alCambiar(CLAVE_PARTIDAS, () => {
    seguirGuardada();
    if (S.pantalla === 'pInicio') pintarLeyendas();
  });
}
