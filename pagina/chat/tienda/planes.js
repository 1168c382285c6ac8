// Diálogo de planes: mensual o anual, una tarjeta por plan y contratar.
import { ahorroAnual, botonPlan, conAnual, listaPlanes, periodoEfectivo, precioPlan, ventajas } from './calculos.js';
import { esperandoPlan, esperarCambioPlan } from './esperas.js';
import { direccionDe, htmlPagoPendiente, irA, pagoNoIniciado, pedirNube, preabrir } from './pago.js';
import { MotorNube } from '../motores/nube.js';
import { abrirDialogo, invitarACuenta } from '../nucleo/dialogos.js';
import { $ } from '../../comun/dom.js';
import { esc } from '../../comun/escapar.js';
import { lanzarGancho } from '../../comun/ganchos.js';

export const ESPERANDO_PAGO = 'Completa el pago en el navegador';
// El periodo elegido dura lo que la página.
let periodoPlan = 'mes';
let porLimiteUltimo = false;
// El pago de plan en curso en el escritorio: para volver a pintarlo igual al rehacer el diálogo.
let enCurso = null;

const usuario = () => (MotorNube.info && MotorNube.info.usuario) || null;

function htmlTarjeta(p, u, periodo) {
  const precio = precioPlan(p, periodo);
  const b = botonPlan(p, u, periodo);
  const esperando = b.accion === 'contratar' && enCurso && enCurso.plan === p.id && esperandoPlan();
  const clase = 'btn planBoton' + (p.destacado ? ' lima' : '');
  const boton = esperando
    ? '<button class="' + clase + '" type="button" disabled>' + ESPERANDO_PAGO + '</button>' + htmlPagoPendiente(enCurso)
    : '<button class="' + clase + '" type="button"' + (b.accion ? ' data-accion="' + b.accion + '" data-plan="' + esc(p.id) + '"' : ' disabled')
      + '>' + esc(b.texto) + '</button>';
  const lista = ventajas(p);
  return '<article class="plan' + (p.destacado ? ' destacado' : '') + '">'
    + '<h3 class="planNombre">' + esc(p.nombre) + '</h3>'
    + '<p class="planPrecio"><b>' + esc(precio.precio) + '</b>' + (precio.porMes ? '<small> /mes</small>' : '') + '</p>'
    + (precio.alAño ? '<p class="planNota">' + esc(precio.alAño) + '</p>' : '')
    + (precio.soloMensual ? '<p class="planNota">Solo mensual</p>' : '')
    + (lista.length ? '<ul class="planVentajas">' + lista.map((v) => '<li>' + esc(v) + '</li>').join('') + '</ul>' : '')
    + boton + '</article>';
}

function htmlPlanes(info, porLimite) {
  const u = info.usuario || null;
  const planes = listaPlanes(info);
  const anual = planes.some(conAnual);
  const periodo = periodoEfectivo(planes, periodoPlan);
  const ahorro = ahorroAnual(planes);
  const paq = info.paquetes;
  return '<p class="dlgSub">' + (porLimite
    ? 'Has llegado al límite de tu plan. Con un plan de pago tendrás más mensajes y el modelo más inteligente.'
    : 'Más mensajes y el modelo más inteligente. Puedes cancelar cuando quieras.') + '</p>'
    + (anual ? '<div class="seg planesPeriodo" role="group">'
      + '<button type="button" data-periodo="mes" aria-pressed="' + (periodo === 'mes') + '">Mensual</button>'
      + '<button type="button" data-periodo="anual" aria-pressed="' + (periodo === 'anual') + '">Anual'
      + (ahorro > 0 ? ' <span class="planAhorro">−' + ahorro + ' %</span>' : '') + '</button></div>' : '')
    + '<div class="planes">' + planes.map((p) => htmlTarjeta(p, u, periodo)).join('') + '</div>'
    + (u && paq && paq.activo ? '<p class="planesSueltos">¿Solo necesitas unos pocos más? '
      + '<button class="enlace" type="button" data-sueltos>Compra mensajes sueltos</button>, sin suscripción.</p>' : '')
    + '<div class="dlgNota planesPie"><p>El modo Privado es siempre gratis e ilimitado. Pagos seguros con Stripe.</p>'
    + '<button class="btn peq" type="button" data-cerrar>Cerrar</button></div>';
}

export function abrirPlanes(porLimite = false) {
  const info = MotorNube.info;
  const dlg = $('#dlgPlanes');
  const cuerpo = dlg && dlg.querySelector('.dlgCuerpo');
  if (!info || !cuerpo) return;
  porLimiteUltimo = !!porLimite;
  const planes = listaPlanes(info);
  if (periodoEfectivo(planes, periodoPlan) === 'mes') periodoPlan = 'mes';
  cuerpo.innerHTML = htmlPlanes(info, porLimiteUltimo);
  for (const b of cuerpo.querySelectorAll('[data-periodo]')) {
    b.addEventListener('click', () => {
      periodoPlan = b.dataset.periodo;
      abrirPlanes(porLimiteUltimo);
    });
  }
  for (const b of cuerpo.querySelectorAll('[data-accion]')) {
    const plan = planes.find((p) => p.id === b.dataset.plan);
    b.addEventListener('click', () => {
      if (b.dataset.accion === 'cuenta' || !usuario()) {
        dlg.close();
        invitarACuenta();
      } else {
        contratar(plan, b, periodoEfectivo(planes, periodoPlan));
      }
    });
  }
  const sueltos = cuerpo.querySelector('[data-sueltos]');
  if (sueltos) {
    sueltos.addEventListener('click', () => {
      dlg.close();
      lanzarGancho('abrirComprar');
    });
  }
  abrirDialogo(dlg);
}

export async function contratar(plan, boton, periodo) {
  const u = usuario();
  if (!u) {
    $('#dlgPlanes').close();
    invitarACuenta();
    return;
  }
  // La pestaña del pago, en el mismo clic (ver preabrir).
  const ventana = preabrir();
  boton.disabled = true;
  boton.textContent = 'Abriendo el pago…';
  try {
    const { j } = await pedirNube('suscribir', { plan: plan.id, periodo });
    const url = direccionDe(j);
    if (url) {
      const como = irA(url, ventana, u);
      if (como === 'web') return;
      enCurso = { plan: plan.id, url, bloqueada: como === 'bloqueada' };
      boton.textContent = ESPERANDO_PAGO;
      boton.insertAdjacentHTML('afterend', htmlPagoPendiente(enCurso));
      esperarCambioPlan(() => {
        enCurso = null;
        const d = $('#dlgPlanes');
        if (d && d.open) abrirPlanes(porLimiteUltimo);
      });
      return;
    }
    pagoNoIniciado(ventana, j, 'dlgPlanes');
  } catch {
    pagoNoIniciado(ventana, {}, 'dlgPlanes', true);
  }
  boton.disabled = false;
  boton.textContent = 'Reintentar';
}
