// Tienda de la nube: planes, packs de mensajes, códigos regalo, invitaciones y facturas.
import { abrirCodigo } from './codigo.js';
import { abrirComprar } from './comprar.js';
import { esperarCambioPlan, esperarCompra } from './esperas.js';
import { abrirFacturas } from './facturas.js';
import { abrirInvitar } from './invitar.js';
import { cerrarPreabierta, dialogoBloqueada, direccionDe, irA, pedirNube, preabrir, textoError } from './pago.js';
import { abrirPlanes } from './planes.js';
import { aviso } from '../nucleo/aviso.js';
import { alGancho } from '../../comun/ganchos.js';

// El portal de la suscripción (cambiar tarjeta, cancelar…), en la nube.
export async function gestionar() {
  const ventana = preabrir();
  try {
    const { j } = await pedirNube('portal', {});
    const url = direccionDe(j);
    if (url) {
      if (irA(url, ventana) === 'bloqueada') dialogoBloqueada(url, 'Abrir tu suscripción');
      return;
    }
    cerrarPreabierta(ventana);
    aviso(textoError(j, 'No disponible'));
  } catch {
    cerrarPreabierta(ventana);
    aviso('No se pudo conectar.');
  }
}

export function conectarTienda() {
  alGancho('abrirPlanes', (porLimite) => abrirPlanes(!!porLimite));
  alGancho('abrirComprar', (n) => abrirComprar(n));
  alGancho('abrirCodigo', (codigo) => abrirCodigo(codigo));
  alGancho('abrirInvitar', () => { abrirInvitar(); });
  alGancho('abrirFacturas', () => abrirFacturas());
  alGancho('abrirPortal', () => { gestionar(); });
  alGancho('esperarCambioPlan', () => esperarCambioPlan());
  alGancho('esperarCompra', () => esperarCompra());
}
