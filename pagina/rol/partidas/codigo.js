// El código de partida ("BRISEL-ROL:" + Base64 del JSON en UTF-8) y su archivo, para llevar una
// leyenda a otro dispositivo. Leer un código nunca confía en él: ver reparar.js.
import { L } from '../texto.js';
import { camposCorregidos, repararPartida } from './reparar.js';

export const PREFIJO = 'BRISEL-ROL:';
// Una partida de verdad ocupa mucho menos: lo que pase de aquí no se decodifica siquiera.
export const LARGO_MAX_CODIGO = 1_000_000;
const LOG_EN_CODIGO = 40;
// Una partida anida cuatro niveles (historia → entrada → fichas → ficha); lo que pase de aquí no
// es una partida, y así nada recorre sin límite lo que llega de fuera.
const ANIDADO_MAX = 32;

export const ERRORES = {
  invalido: { es: 'Ese código no es válido. Cópialo de nuevo entero.', en: "That code isn't valid. Copy it again in full." },
  largo: { es: 'Ese código es demasiado largo para ser una partida.', en: 'That code is too long to be a game.' },
};
export const AVISO_CORREGIDO = {
  es: 'Algunos datos del código no eran válidos y se han corregido.',
  en: "Some data in the code wasn't valid and has been corrected.",
};

function aBase64(texto) {
  const bytes = new TextEncoder().encode(texto);
  let binario = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binario += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binario);
}

// Base64 estándar: los espacios ASCII no cuentan y el relleno es opcional. null si no lo es o
// si los bytes no son UTF-8.
function deBase64(texto) {
  const limpio = texto.replace(/[\t\n\f\r ]/g, '');
  const sinRelleno = limpio.replace(/={1,2}$/, '');
  if (!/^[A-Za-z0-9+/]*$/.test(sinRelleno) || sinRelleno.length % 4 === 1) return null;
  try {
    const binario = atob(sinRelleno + '='.repeat((4 - (sinRelleno.length % 4)) % 4));
    const bytes = Uint8Array.from(binario, (c) => c.charCodeAt(0));
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return null;
  }
}

// La clave del enlace compartido es de este dispositivo: con ella cualquiera podría cambiar la
// página pública, así que ni sale en un código ni entra con uno.
function sinClave(compartido) {
  return { id: compartido.id, url: compartido.url };
}

// El código de una partida: la historia, recortada a sus últimas entradas, va al final.
export function codigoPartida(P) {
  const { log, ...resto } = P;
  if (resto.compartido) resto.compartido = sinClave(resto.compartido);
  // Los sellos solo sirven entre las pestañas de este navegador.
  delete resto.sellos;
  return PREFIJO + aBase64(JSON.stringify({ ...resto, log: (log || []).slice(-LOG_EN_CODIGO) }));
}

// Cuántos niveles de listas y objetos anidados tiene `v`, sin recursión; se para al pasar de `tope`.
function anidado(v, tope) {
  let max = 0;
  const pila = [[v, 0]];
  while (pila.length) {
    const [x, nivel] = pila.pop();
    if (x === null || typeof x !== 'object') continue;
    if (nivel + 1 > max) max = nivel + 1;
    if (max > tope) break;
    for (const h of Object.values(x)) pila.push([h, nivel + 1]);
  }
  return max;
}

// Lee un código o un JSON de partida sin prefijo. Devuelve { ok: true, partida, corregidos } o
// { ok: false, error } con el texto que ve el jugador.
export function leerCodigo(entrada, { idioma, ahora = Date.now() } = {}) {
  const fallo = (clave) => ({ ok: false, error: L(ERRORES[clave].es, ERRORES[clave].en, idioma) });
  if (typeof entrada !== 'string') return fallo('invalido');
  if (entrada.length > LARGO_MAX_CODIGO) return fallo('largo');
  const texto = entrada.trim();
  const json = texto.startsWith(PREFIJO) ? deBase64(texto.slice(PREFIJO.length)) : texto;
  if (json === null) return fallo('invalido');
  let leido;
  try {
    leido = JSON.parse(json);
  } catch {
    return fallo('invalido');
  }
  if (anidado(leido, ANIDADO_MAX) > ANIDADO_MAX) return fallo('invalido');
  const partida = repararPartida(leido, { ahora, idioma });
  if (!partida) return fallo('invalido');
  if (partida.compartido) partida.compartido = sinClave(partida.compartido);
  return { ok: true, partida, corregidos: camposCorregidos(leido, partida) };
}

// "brisel-rol-" + el nombre con cada tramo de caracteres que no son letras ASCII, cifras o
// subrayado cambiado por "-", en minúsculas.
export function nombreArchivo(nombre) {
  return 'brisel-rol-' + String(nombre ?? '').replace(/[^A-Za-z0-9_]+/g, '-').toLowerCase() + '.txt';
}
