// Cifras, fechas y barras del panel de desarrolladores, sin DOM.

import { cifra, fechaEnIdioma, importe } from '../comun/formato-cifras.js';

// Cifras e importes en el idioma de la interfaz (`idioma` solo para probar).
export const numero = (n, decimales = 0, idioma) => cifra(n, { decimales, idioma });
export const euros = (n, decimales = 2, idioma) => importe(n, { decimales, idioma });
// El saldo: cuatro decimales por debajo de 1 €, así se ve lo que queda de una prueba.
export const decimalesSaldo = (n) => (Math.abs(Number(n) || 0) < 1 ? 4 : 2);
// Un movimiento: con «+» si suma; cinco decimales si es menor de 0,1 € (el coste de una respuesta).
export function importeMovimiento(n, idioma) {
  const v = Number(n) || 0;
  return importe(v, { decimales: Math.abs(v) < 0.1 ? 5 : 2, signo: true, idioma });
}

// Día, mes corto, hora y minuto de unos segundos Unix; «—» si no hay.
export function fecha(segundos, idioma) {
  const s = Number(segundos);
  if (!s || !Number.isFinite(s)) return '—';
  return fechaEnIdioma(s * 1000, { day: 'numeric', month: 'short', hour: '2-digit', minute: '2-digit' }, idioma);
}

// Uso de los últimos 30 días: totales y una barra por día natural (UTC) acabando hoy, la más
// antigua primero. Un día con uso nunca baja del 4 %; sin uso, un 2 % tenue.
export function uso(dias, ahora = Date.now()) {
  const lista = Array.isArray(dias) ? dias : [];
  const porDia = new Map();
  let respuestas = 0;
  let gasto = 0;
  for (const d of lista) {
    const n = Number(d?.mensajes) || 0;
    respuestas += n;
    gasto += Number(d?.gasto) || 0;
    if (typeof d?.dia === 'string') porDia.set(d.dia, (porDia.get(d.dia) || 0) + n);
  }
  const claves = Array.from({ length: 30 }, (_, i) => new Date(ahora - (29 - i) * 86400000).toISOString().slice(0, 10));
  const m = Math.max(1, ...claves.map((k) => porDia.get(k) || 0));
  const barras = claves.map((dia) => {
    const n = porDia.get(dia) || 0;
    return { dia, n, alto: n ? Math.max(4, (n / m) * 100) : 2, vacio: !n };
  });
  return { respuestas, gasto, barras };
}

// La recarga propuesta: lo escrito, pero nunca por debajo del mínimo.
export function importeRecarga(valor, minimo) {
  const min = Number(minimo) || 0;
  const v = Number(valor);
  return Number.isFinite(v) && v >= min ? v : min;
}
