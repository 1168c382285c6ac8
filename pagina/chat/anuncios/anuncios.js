// Anuncios y empujones del plan gratuito: se apuntan a los ganchos que llama el turno.
import { empezarEmpujes, pararEmpujes, tarjetaEmpujon } from './empujes.js';
import { tarjetaAnuncio } from './tarjeta.js';
import { alGancho } from '../../comun/ganchos.js';

export function conectarAnuncios() {
  alGancho('tarjetaAnuncio', tarjetaAnuncio);
  alGancho('empezarEmpujes', empezarEmpujes);
  alGancho('pararEmpujes', pararEmpujes);
  alGancho('tarjetaEmpujon', tarjetaEmpujon);
}
