// El panel dibujado desde el registro de /nube/dev. Todo lo que llega de la nube entra como texto.
import { trozosImporte } from '../comun/formato-cifras.js';
import { decimalesSaldo, euros, fecha, importeMovimiento, importeRecarga, numero, uso } from './formato.js';

const $ = (id) => document.getElementById(id);
function el(etiqueta, clase, texto) {
  const e = document.createElement(etiqueta);
  if (clase) e.className = clase;
  if (texto != null) e.textContent = texto;
  return e;
}
// Lo que escribió el dueño o manda la nube tal cual: la capa de idioma no lo toca.
function propio(etiqueta, clase, texto) {
  const e = el(etiqueta, clase, texto);
  e.setAttribute('data-sin-traducir', '');
  return e;
}
const lista = (v) => (Array.isArray(v) ? v : []);
const cadena = (v) => (typeof v === 'string' ? v : '');

// Una sola vista a la vez: "entrar", "cerrado" o "panel".
export function verVista(cual) {
  for (const [id, nombre] of [['vistaEntrar', 'entrar'], ['vistaCerrado', 'cerrado'], ['vistaPanel', 'panel']])
    $(id).classList.toggle('oculto', nombre !== cual);
}

function pintarSaldo(d) {
  const saldo = Number(d.saldo) || 0;
  // El símbolo, más pequeño, donde lo pone el idioma: "0,5000 €" o "€0.5000".
  $('saldo').replaceChildren(...trozosImporte(saldo, { decimales: decimalesSaldo(saldo) })
    .map(([texto, moneda]) => (moneda ? el('small', null, texto) : texto)));
  const min = Number(d.minRecarga) || 0;
  const campo = $('importe');
  campo.min = String(min);
  campo.value = String(importeRecarga(campo.value, min));
  const linea = $('lineaRecarga');
  if (d.pagos) {
    linea.replaceChildren(el('span', null, 'Recarga mínima: '), el('span', null, euros(min)),
      el('span', null, '. Pago seguro con Stripe y factura por correo. El saldo no caduca.'));
  } else {
    linea.replaceChildren(el('span', null, 'Las recargas con tarjeta se abrirán pronto.'));
  }
  $('btnRecargar').disabled = !d.pagos;
}

function pintarPrecios(d) {
  $('precios').replaceChildren(...lista(d.precios).map((p) => {
    const tr = el('tr');
    const modelo = el('td');
    modelo.append(el('span', 'nombreModelo', cadena(p?.nombre)), el('code', 'idModelo', cadena(p?.id)));
    tr.append(modelo, el('td', 'num', euros(p?.entrada)), el('td', 'num', euros(p?.salida)));
    return tr;
  }));
}

function pintarUso(d) {
  const u = uso(d.dias);
  const linea = $('resumenUso');
  if (!u.respuestas) linea.replaceChildren(el('span', null, 'Aún no hay uso.'));
  else linea.replaceChildren(el('b', null, numero(u.respuestas)), el('span', null, ' respuestas · '), el('span', null, euros(u.gasto, 3)));
  $('barras').replaceChildren(...u.barras.map((b) => {
    const barra = el('span', 'barra' + (b.vacio ? ' vacia' : ''));
    barra.style.height = b.alto + '%';
    barra.title = b.dia + ': ' + b.n;
    return barra;
  }));
}

function pintarClaves(d, acciones) {
  const claves = lista(d.claves).filter((k) => k && typeof k === 'object');
  if (!claves.length) {
    $('claves').replaceChildren(el('p', 'vacio', 'Aún no tienes claves. Empieza por un widget: en dos minutos tienes un asistente en tu web.'));
    return;
  }
  $('claves').replaceChildren(...claves.map((k) => {
    const widget = k.tipo === 'widget';
    const caja = el('article', 'clave');
    const cabeza = el('div', 'claveCabeza');
    cabeza.append(propio('b', 'claveNombre', cadena(k.nombre)), el('span', 'chip', widget ? 'Widget' : 'API'),
      el('span', 'chip' + (k.activo ? ' activa' : ''), k.activo ? 'Activa' : 'En pausa'));
    const pista = el('div', 'claveLinea');
    pista.append(el('code', null, cadena(k.pista)));
    if (cadena(k.dominios)) pista.append(el('span', null, ' · '), propio('span', 'dominios', k.dominios));
    const gasto = el('div', 'claveLinea nota');
    gasto.append(el('span', null, numero(k.mensajes)), el('span', null, ' respuestas · '), el('span', null, euros(k.gastado, 3)),
      el('span', null, ' · último uso: '), el('span', null, fecha(k.usado)));
    if (Number(k.limite_dia) > 0) gasto.append(el('span', null, ' · máx. '), el('span', null, numero(k.limite_dia)), el('span', null, '/día'));
    const botones = el('div', 'botones');
    const boton = (texto, fn, clase = '') => {
      const b = el('button', 'btn peq ' + clase, texto);
      b.type = 'button';
      b.addEventListener('click', () => fn(k, b));
      botones.append(b);
    };
    if (widget) boton('Ver el código', acciones.codigo, 'suave');
    boton('Editar', acciones.editar, 'suave');
    boton(k.activo ? 'Pausar' : 'Activar', acciones.pausar, 'suave');
    boton('Borrar', acciones.borrar, 'suave peligro');
    caja.append(cabeza, pista, gasto, botones);
    return caja;
  }));
}

function pintarMovimientos(d) {
  const movs = lista(d.movimientos).filter((m) => m && typeof m === 'object');
  if (!movs.length) {
    const tr = el('tr');
    const td = el('td', 'vacio', 'Sin movimientos.');
    td.colSpan = 3;
    tr.append(td);
    $('movimientos').replaceChildren(tr);
    return;
  }
  $('movimientos').replaceChildren(...movs.map((m) => {
    const tr = el('tr');
    const v = Number(m.importe) || 0;
    tr.append(el('td', 'fecha', fecha(m.t)), propio('td', 'concepto', cadena(m.detalle)),
      el('td', 'num ' + (v > 0 ? 'suma' : 'resta'), importeMovimiento(v)));
    return tr;
  }));
}

export function pintarPanel(d, acciones) {
  pintarSaldo(d);
  pintarPrecios(d);
  pintarUso(d);
  pintarClaves(d, acciones);
  pintarMovimientos(d);
}
