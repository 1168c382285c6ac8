// Cuentas de la tienda sin DOM: precios de planes y packs, descuentos, redondeos, códigos y
// fechas de factura. Aparte para probarlas sin navegador.
import { miles } from '../cuenta/reglas.js';
import { cifra, fechaEnIdioma, importe } from '../../comun/formato-cifras.js';

export { miles };

const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : Number(v) || 0);

// Euros en el idioma de la interfaz (`idioma` solo para probar).
export const eur = (cantidad, idioma) => importe(cantidad, { idioma });

// El precio de un plan: en euros si la nube los da en euros; otra moneda, tal cual detrás de la cifra.
function precioEn(v, moneda, decimales, idioma) {
  if (moneda === '€' || moneda.toUpperCase() === 'EUR') return importe(v, { decimales, idioma });
  return cifra(v, { decimales, idioma }) + (moneda ? ' ' + moneda : '');
}

// --- Planes ---

export function listaPlanes(info) {
  return (info && Array.isArray(info.planes) ? info.planes : []).filter((p) => p && typeof p === 'object');
}
export function conAnual(p) {
  return num(p.precio) > 0 && num(p.precioAnual) > 0;
}
// El mayor ahorro anual en % entero (0 si ningún plan tiene precio anual).
export function ahorroAnual(planes) {
  let max = 0;
  for (const p of planes) {
    if (!conAnual(p)) continue;
    max = Math.max(max, Math.round((1 - num(p.precioAnual) / (num(p.precio) * 12)) * 100));
  }
  return max;
}
// El periodo que se puede mostrar: sin ningún plan anual, solo mensual.
export function periodoEfectivo(planes, periodo) {
  return periodo === 'anual' && planes.some(conAnual) ? 'anual' : 'mes';
}
// Lo que enseña la tarjeta: { precio, porMes (pinta " /mes"), alAño, soloMensual }.
export function precioPlan(p, periodo, idioma) {
  const moneda = String(p.moneda || '');
  if (!(num(p.precio) > 0)) return { precio: precioEn(0, moneda, 0, idioma), porMes: false, alAño: '', soloMensual: false };
  if (periodo === 'anual' && conAnual(p)) {
    return { precio: precioEn(num(p.precioAnual) / 12, moneda, 2, idioma), porMes: true,
      alAño: precioEn(p.precioAnual, moneda, 2, idioma) + ' al año', soloMensual: false };
  }
  return { precio: precioEn(p.precio, moneda, 2, idioma), porMes: true, alAño: '', soloMensual: periodo === 'anual' };
}
// El botón de cada tarjeta: { texto, accion: "contratar" | "cuenta" | null (desactivado) }.
export function botonPlan(p, usuario, periodo) {
  if (usuario && usuario.plan === p.id) return { texto: 'Tu plan actual', accion: null };
  if (!(num(p.precio) > 0)) return usuario ? { texto: 'Incluido', accion: null } : { texto: 'Crear cuenta gratis', accion: 'cuenta' };
  if (!p.contratable) return { texto: 'Próximamente', accion: null };
  return { texto: 'Elegir ' + p.nombre + (periodo === 'anual' && conAnual(p) ? ' anual' : ''), accion: 'contratar' };
}
export function ventajas(p) {
  return (Array.isArray(p.ventajas) ? p.ventajas : []).filter((v) => typeof v === 'string' && v.trim());
}

// --- Packs de mensajes ---

// { total (euros), pct }: el último tramo de descuento que alcanza n gana; nunca menos de 1 €.
export function precioPaquete(n, oferta) {
  let pct = 0;
  for (const par of Array.isArray(oferta && oferta.descuentos) ? oferta.descuentos : []) {
    if (Array.isArray(par) && num(par[0]) <= n) pct = num(par[1]);
  }
  const centimos = Math.max(100, Math.round(n * num(oferta && oferta.precio) * 100 * (1 - pct / 100)));
  return { total: centimos / 100, pct };
}
// La cifra del campo tal como se enseña y se pide: entera, 0 si no es un número.
export function cantidadPedida(valor) {
  const n = Math.round(Number(valor));
  return Number.isFinite(n) ? n : 0;
}
// "1,8": céntimos por mensaje con dos decimales como mucho.
export function centimosCadaUno(total, n) {
  return (Math.round((total / n) * 100 * 100) / 100).toLocaleString('es-ES', { maximumFractionDigits: 2 });
}
// Todo lo que enseña el diálogo de compra para `n` mensajes.
export function resumenCompra(n, oferta, idioma) {
  const min = num(oferta.min);
  const max = num(oferta.max);
  if (n < min) return { valido: false, total: '–', linea: 'Mínimo ' + miles(min) + ' mensajes', descuento: '' };
  if (n > max) return { valido: false, total: '–', linea: 'Máximo ' + miles(max) + ' mensajes', descuento: '' };
  const { total, pct } = precioPaquete(n, oferta);
  return {
    valido: true,
    total: eur(total, idioma),
    linea: miles(n) + ' mensajes · ' + centimosCadaUno(total, n) + ' céntimos cada uno',
    descuento: pct ? '−' + pct + ' %' : '',
    pagar: 'Pagar ' + eur(total, idioma),
  };
}
// El primer modelo cuya respuesta gasta más de un mensaje: [id, créditos] o null.
export function modeloCaro(oferta) {
  const c = oferta && oferta.creditos && typeof oferta.creditos === 'object' ? oferta.creditos : {};
  const e = Object.entries(c).find(([, v]) => num(v) > 1);
  return e ? [e[0], num(e[1])] : null;
}
// El valor inicial del campo: el pedido, si no la segunda cantidad habitual, si no el mínimo.
export function cantidadInicial(n, oferta) {
  const ops = Array.isArray(oferta.opciones) ? oferta.opciones : [];
  return Math.max(num(oferta.min), num(n) || num(ops[1]) || num(oferta.min));
}

// --- Códigos ---

// Un código se escribe en mayúsculas y sin espacios (los de regalo vienen así impresos); con
// un espacio pegado delante o en minúsculas sigue siendo el mismo. Como mucho 40 caracteres.
export function normalizarCodigo(texto) {
  return String(texto ?? '').replace(/\s+/g, '').toUpperCase().slice(0, 40);
}

// --- Facturas ---

const FECHA = /^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2}))?(?:\.\d+)?Z?)?$/;
// "2 mar 2026": el texto viene en UTC; se lee como ese instante y se enseña el día que era en la
// zona del equipo (o en `zona`), en el idioma de la interfaz. "" si no es una fecha.
export function fechaFactura(texto, zona, idioma) {
  const m = FECHA.exec(String(texto ?? '').trim());
  if (!m) return '';
  const [a, mes, dia, h = 0, min = 0, s = 0] = m.slice(1).map((v) => Number(v ?? 0));
  const d = new Date(Date.UTC(a, mes - 1, dia, h, min, s));
  if (d.getUTCMonth() !== mes - 1 || d.getUTCDate() !== dia || h > 23 || min > 59 || s > 59) return '';
  return fechaEnIdioma(d, { day: 'numeric', month: 'short', year: 'numeric', timeZone: zona }, idioma);
}

// --- Espera de un cambio tras pagar ---

export const ESPERA_CADA_MS = 5000;
export const ESPERA_VUELTAS = 121;
