// Tus facturas: la lista de pagos con sus archivos y la factura con los datos fiscales.
import { eur, fechaFactura } from './calculos.js';
import { pedirNube, textoError } from './pago.js';
import { abrirDialogo } from '../nucleo/dialogos.js';
import { $ } from '../../comun/dom.js';
import { esc } from '../../comun/escapar.js';
import { urlWeb } from '../../comun/url-segura.js';

const SIN_RED = 'No se pudo conectar.';
// Cada carga lleva su número: una lista que llega tarde no pisa otra más nueva.
let carga = 0;

function enlace(url, texto) {
  return urlWeb(url) ? '<a class="btn peq" href="' + esc(url) + '" target="_blank" rel="noopener" download>' + esc(texto) + '</a>' : '';
}

function htmlFactura(f, i) {
  const rect = (Array.isArray(f.rectificativas) ? f.rectificativas : [])
    .filter((r) => r && typeof r === 'object')
    .map((r) => enlace(r.url, 'Rectificativa ' + String(r.numero || ''))).join('');
  return '<li class="factura">'
    + '<div class="facturaCab">' + (f.numero ? '<b data-sin-traducir>' + esc(f.numero) + '</b>' : '<b>Factura en preparación</b>')
    + '<span class="facturaFecha" data-sin-traducir>' + esc(fechaFactura(f.fecha)) + '</span>'
    + '<span class="facturaImporte">' + esc(eur((Number(f.importe) || 0) / 100)) + '</span></div>'
    + '<p class="facturaConcepto"><span data-sin-traducir>' + esc(f.concepto || '') + '</span>'
    + (f.estado === 'devuelto' ? '<span> · Devuelto</span>' : '') + '</p>'
    + '<div class="facturaAcc">'
    + enlace(f.url, f.tipo === 'completa' ? 'Descargar factura' : 'Descargar') + rect
    + (f.puedeCompleta && typeof f.token === 'string' ? '<button class="btn peq" type="button" data-completa="' + i + '">Factura con mis datos</button>' : '')
    + '</div></li>';
}

function htmlFormulario() {
  return '<form class="formFactura" novalidate>'
    + '<label class="compraEtq">Nombre o razón social<input name="nombre" required minlength="3" maxlength="140" autocomplete="organization"></label>'
    + '<label class="compraEtq">NIF o CIF<input name="nif" class="mayus" required maxlength="20" autocapitalize="characters" spellcheck="false"></label>'
    + '<label class="compraEtq">Dirección fiscal completa<input name="direccion" required minlength="5" maxlength="255" autocomplete="street-address"></label>'
    + '<p class="resFactura" role="status"></p>'
    + '<button class="btn lima peq" type="submit">Emitir factura completa</button></form>';
}

function conectarFormulario(acc, f, cuerpo) {
  acc.innerHTML = htmlFormulario();
  const form = acc.querySelector('form');
  const estado = form.querySelector('.resFactura');
  const boton = form.querySelector('[type="submit"]');
  form.querySelector('input').focus();
  form.addEventListener('submit', async (e) => {
    e.preventDefault();
    if (boton.disabled) return;
    if (!form.reportValidity()) return;
    const v = (n) => form.elements[n].value.trim();
    boton.disabled = true;
    estado.textContent = '';
    try {
      const { j } = await pedirNube('facturas', { token: f.token, nombre: v('nombre'), nif: v('nif').toUpperCase(), direccion: v('direccion') });
      if (j.ok) {
        estado.textContent = 'Factura completa emitida';
        cargar(cuerpo, 'Factura completa emitida');
        return;
      }
      estado.textContent = typeof j.error === 'string' && j.error ? j.error : SIN_RED;
    } catch {
      estado.textContent = SIN_RED;
    }
    boton.disabled = false;
  });
}

async function cargar(cuerpo, hecho = '') {
  const mia = ++carga;
  let lista;
  try {
    const { ok, j } = await pedirNube('facturas');
    // Sin nube, el lanzador del escritorio contesta 200 con `error`: es un fallo, no una lista vacía.
    if (!Array.isArray(j.facturas) && (!ok || textoError(j, ''))) throw new Error('facturas');
    lista = (Array.isArray(j.facturas) ? j.facturas : []).filter((f) => f && typeof f === 'object');
  } catch {
    if (mia === carga) cuerpo.querySelector('.facturasLista').innerHTML = '<p class="facturasVacio">No se pudieron cargar tus facturas.</p>';
    return;
  }
  if (mia !== carga) return;
  const zona = cuerpo.querySelector('.facturasLista');
  zona.innerHTML = (hecho ? '<p class="facturaHecha" role="status">' + esc(hecho) + '</p>' : '')
    + (lista.length ? '<ul class="facturas">' + lista.map(htmlFactura).join('') + '</ul>' : '<p class="facturasVacio">Todavía no tienes pagos.</p>');
  for (const b of zona.querySelectorAll('[data-completa]')) {
    b.addEventListener('click', () => conectarFormulario(b.parentElement, lista[Number(b.dataset.completa)], cuerpo));
  }
}

export function abrirFacturas() {
  const dlg = $('#dlgFacturas');
  const cuerpo = dlg && dlg.querySelector('.dlgCuerpo');
  if (!cuerpo) return;
  cuerpo.innerHTML = '<p class="dlgSub">Cada pago genera su factura. Si la necesitas con los datos de tu empresa o como autónomo, pídela con tus datos fiscales.</p>'
    + '<div class="facturasLista"><p class="facturasVacio">Cargando…</p></div>'
    + '<div class="filaBotones"><button class="btn suave peq" type="button" data-cerrar>Cerrar</button></div>';
  abrirDialogo(dlg);
  cargar(cuerpo);
}
