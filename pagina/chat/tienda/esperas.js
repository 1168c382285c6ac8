// Tras pagar: releer la cuenta hasta ver el plan nuevo o los mensajes comprados.
import { miles } from './calculos.js';
import { crearEspera } from './espera.js';
import { tomarBase } from './pago.js';
import { MotorNube } from '../motores/nube.js';
import { aviso } from '../nucleo/aviso.js';
import { $ } from '../../comun/dom.js';
import { lanzarGancho } from '../../comun/ganchos.js';

const usuario = () => (MotorNube.info && MotorNube.info.usuario) || null;
const extraDe = (u) => Number(u && u.extra) || 0;

// El registro de info releído, o null si no se pudo leer.
async function releer() {
  await MotorNube.listo();
  lanzarGancho('pintarCuenta');
  return usuario() ? MotorNube.info : null;
}
function cerrar(id) {
  const d = $(id);
  if (d && d.open) d.close();
}
// Al agotarse la espera se dice, y el botón que esperaba vuelve a servir.
const SIN_VERLO = 'Todavía no vemos el pago. Si lo has completado, aparecerá en unos minutos.';
let alAgotarPlan = null;
let alAgotarCompra = null;

const esperaPlan = crearEspera({
  leer: releer,
  cambio: (base, info) => info.usuario.plan !== base,
  alCambiar: (info) => {
    cerrar('#dlgPlanes');
    aviso('¡Listo! Ya tienes el plan ' + (info.usuario.planNombre || info.usuario.plan));
  },
  alAgotar: () => {
    aviso(SIN_VERLO);
    if (alAgotarPlan) alAgotarPlan();
  },
});
const esperaCompra = crearEspera({
  leer: releer,
  cambio: (base, info) => extraDe(info.usuario) > base,
  alCambiar: (info) => {
    cerrar('#dlgComprar');
    aviso('¡Listo! Tienes ' + miles(extraDe(info.usuario)) + ' mensajes extra');
  },
  alAgotar: () => {
    aviso(SIN_VERLO);
    if (alAgotarCompra) alAgotarCompra();
  },
});

// Desde lo que había antes de pagar: lo guardado al salir hacia el pago (web) o lo de ahora.
export function esperarCambioPlan(agotada = null) {
  if (esperaPlan.activa()) return;
  const b = tomarBase();
  const u = usuario();
  alAgotarPlan = agotada;
  esperaPlan.empezar(b ? b.plan : u ? u.plan : '', u ? MotorNube.info : null);
}
export function esperarCompra(agotada = null) {
  if (esperaCompra.activa()) return;
  const b = tomarBase();
  const u = usuario();
  alAgotarCompra = agotada;
  esperaCompra.empezar(b ? Number(b.extra) || 0 : extraDe(u), u ? MotorNube.info : null);
}
export const esperandoPlan = () => esperaPlan.activa();
export const esperandoCompra = () => esperaCompra.activa();
