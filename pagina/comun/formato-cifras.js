// Importes y fechas en el idioma de la interfaz: un solo sitio, para que toda la página escriba
// igual una cifra ("9,99 €" en español, "€9.99" en inglés) y un día.
import { idioma } from './idioma.js';

const REGION = { es: 'es-ES', en: 'en-GB' };
const region = (idi) => REGION[idi ?? idioma()] || REGION.es;
const numero = (v) => {
  const n = Number(v);
  return Number.isFinite(n) ? n : 0;
};

// Los formateadores cuestan de crear: uno por idioma y opciones.
const hechos = new Map();
function cifras(idi, opciones) {
  const clave = region(idi) + JSON.stringify(opciones);
  if (!hechos.has(clave)) hechos.set(clave, new Intl.NumberFormat(region(idi), opciones));
  return hechos.get(clave);
}
function opcionesImporte({ decimales = 2, signo = false } = {}) {
  // Los miles se agrupan siempre, también con cuatro cifras (1.500,00 €); sin "-0,00 €".
  return { style: 'currency', currency: 'EUR', minimumFractionDigits: decimales, maximumFractionDigits: decimales,
    useGrouping: 'always', signDisplay: signo ? 'exceptZero' : 'negative' };
}

// Euros con `decimales` justos; `signo` pone "+" delante de lo que suma. `idioma` solo para probar.
export function importe(n, opciones = {}) {
  return cifras(opciones.idioma, opcionesImporte(opciones)).format(numero(n));
}
// El mismo importe en trozos [texto, esMoneda], para pintar el símbolo aparte.
export function trozosImporte(n, opciones = {}) {
  return cifras(opciones.idioma, opcionesImporte(opciones)).formatToParts(numero(n))
    .map((t) => [t.value, t.type === 'currency']);
}
// Una cifra sin moneda, con los miles siempre agrupados.
export function cifra(n, { decimales = 0, idioma: idi } = {}) {
  return cifras(idi, { minimumFractionDigits: decimales, maximumFractionDigits: decimales, useGrouping: 'always',
    signDisplay: 'negative' }).format(numero(n));
}
// Un día u hora con las opciones de Intl.DateTimeFormat (timeZone incluida); "" si no es fecha.
export function fechaEnIdioma(fecha, opciones, idi) {
  const d = fecha instanceof Date ? fecha : new Date(fecha);
  if (Number.isNaN(d.getTime())) return '';
  return new Intl.DateTimeFormat(region(idi), opciones).format(d);
}
