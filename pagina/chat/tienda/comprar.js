// Diálogo de compra de mensajes sueltos: cantidad, precio con su descuento y pagar.
import { cantidadInicial, cantidadPedida, eur, miles, modeloCaro, resumenCompra } from './calculos.js';
import { esperandoCompra, esperarCompra } from './esperas.js';
import { direccionDe, htmlPagoPendiente, irA, pagoNoIniciado, pedirNube, preabrir } from './pago.js';
import { ESPERANDO_PAGO } from './planes.js';
import { nombreModelo } from '../motores/catalogo.js';
import { MotorNube } from '../motores/nube.js';
import { aviso } from '../nucleo/aviso.js';
import { abrirDialogo, invitarACuenta } from '../nucleo/dialogos.js';
import { $ } from '../../comun/dom.js';
import { esc } from '../../comun/escapar.js';
import { idioma } from '../../comun/idioma.js';
import { cifra } from '../../comun/formato-cifras.js';

// El pago de mensajes en curso en el escritorio: { url, bloqueada }.
let enCurso = null;

const oferta = () => (MotorNube.info && MotorNube.info.paquetes) || null;

function notaCompra(o) {
  const caro = modeloCaro(o);
  return 'Compra mínima: ' + miles(o.min) + ' mensajes (' + eur(o.minImporte) + ').'
    + (caro ? ' Con ' + nombreModelo(caro[0]) + ' cada respuesta gasta ' + miles(caro[1]) + '.' : '')
    + ' IVA incluido. Recibirás la factura por correo.';
}

function htmlComprar(o) {
  const opciones = (Array.isArray(o.opciones) ? o.opciones : []).filter((n) => Number.isFinite(Number(n)) && Number(n) > 0);
  return '<p class="dlgSub">Para cuando se te acaben los del día. No caducan y se usan solos, sin cambiar de plan.</p>'
    + '<label class="compraEtq" for="numCompra">¿Cuántos mensajes quieres?</label>'
    + '<input id="numCompra" class="compraNum" type="number" inputmode="numeric" step="10" min="' + esc(o.min) + '" max="' + esc(o.max) + '">'
    + '<div class="compraChips">' + opciones.map((n) => '<button class="chip" type="button" data-n="' + Number(n) + '" aria-pressed="false">'
      + cifra(n) + '</button>').join('') + '</div>'
    + '<div class="compraTotal"><b id="totalCompra"></b><span id="dtoCompra" class="compraDto oculto"></span></div>'
    + '<p id="unidadCompra" class="compraUnidad"></p>'
    + '<button id="btnPagarCompra" class="btn lima compraPagar" type="button"></button>'
    + '<div id="pendienteCompra"></div>'
    + '<p class="dlgNota">' + esc(notaCompra(o)) + '</p>';
}

export function abrirComprar(n) {
  const info = MotorNube.info;
  if (!info || !info.usuario) {
    invitarACuenta();
    return;
  }
  const o = oferta();
  if (!o || !o.activo) {
    aviso('La compra de mensajes todavía no está disponible');
    return;
  }
  const dlg = $('#dlgComprar');
  const cuerpo = dlg && dlg.querySelector('.dlgCuerpo');
  if (!cuerpo) return;
  cuerpo.innerHTML = htmlComprar(o);
  const campo = cuerpo.querySelector('#numCompra');
  campo.value = String(cantidadInicial(n, o));
  campo.addEventListener('input', calcularCompra);
  campo.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') pagar();
  });
  for (const chip of cuerpo.querySelectorAll('[data-n]')) {
    chip.addEventListener('click', () => {
      campo.value = chip.dataset.n;
      calcularCompra();
    });
  }
  cuerpo.querySelector('#btnPagarCompra').addEventListener('click', pagar);
  calcularCompra();
  abrirDialogo(dlg);
  campo.focus();
  campo.select();
}

export function calcularCompra() {
  const o = oferta();
  const cuerpo = $('#dlgComprar .dlgCuerpo');
  const campo = cuerpo && cuerpo.querySelector('#numCompra');
  if (!o || !campo) return;
  const n = cantidadPedida(campo.value);
  for (const chip of cuerpo.querySelectorAll('[data-n]')) chip.setAttribute('aria-pressed', String(Number(chip.dataset.n) === n));
  const r = resumenCompra(n, o);
  cuerpo.querySelector('#totalCompra').textContent = r.total;
  cuerpo.querySelector('#unidadCompra').textContent = r.linea;
  const dto = cuerpo.querySelector('#dtoCompra');
  dto.textContent = r.descuento;
  dto.classList.toggle('oculto', !r.descuento);
  const boton = cuerpo.querySelector('#btnPagarCompra');
  const pendiente = cuerpo.querySelector('#pendienteCompra');
  // Con un pago esperando, el botón sigue diciéndolo y la página de pago queda a mano.
  if (enCurso && esperandoCompra()) {
    boton.disabled = true;
    boton.textContent = ESPERANDO_PAGO;
    pendiente.innerHTML = htmlPagoPendiente(enCurso);
    return;
  }
  pendiente.replaceChildren();
  boton.disabled = !r.valido;
  boton.textContent = r.valido ? r.pagar : 'Pagar';
}

async function pagar() {
  const o = oferta();
  const cuerpo = $('#dlgComprar .dlgCuerpo');
  const boton = cuerpo && cuerpo.querySelector('#btnPagarCompra');
  if (!o || !boton || boton.disabled) return;
  // Se pide lo mismo que se enseña: la cifra redondeada del campo.
  const n = cantidadPedida(cuerpo.querySelector('#numCompra').value);
  if (!resumenCompra(n, o).valido) return;
  const ventana = preabrir();
  boton.disabled = true;
  boton.textContent = 'Abriendo el pago…';
  try {
    const { j } = await pedirNube('comprar', { mensajes: n, idioma: idioma() });
    const url = direccionDe(j);
    if (url) {
      const como = irA(url, ventana, MotorNube.info && MotorNube.info.usuario);
      if (como === 'web') return;
      enCurso = { url, bloqueada: como === 'bloqueada' };
      esperarCompra(() => {
        enCurso = null;
        calcularCompra();
      });
      calcularCompra();
      return;
    }
    pagoNoIniciado(ventana, j, 'dlgComprar');
  } catch {
    pagoNoIniciado(ventana, {}, 'dlgComprar', true);
  }
  calcularCompra();
}
