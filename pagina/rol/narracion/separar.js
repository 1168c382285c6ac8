// La respuesta del máster: narración, "###" y una línea de cambios en JSON. El modelo puede
// escribir llaves en la narración ("muestra {ERROR 42}"), olvidar el "###" o dejar el JSON a
// medias: nada de eso rompe la partida, como mucho el turno queda sin cambios.
import { esObjeto } from '../texto.js';

const ESPACIO = /\s/;

// La comilla que abre la cadena JSON que cierra la comilla de `k`: la anterior que no va escapada
// (una comilla escapada lleva delante un número impar de barras). -1 si no hay.
function aperturaDeCadena(s, k) {
  for (let j = k - 1; j >= 0; j--) {
    if (s.charCodeAt(j) !== 34) continue;
    let barras = 0;
    while (j - barras - 1 >= 0 && s.charCodeAt(j - barras - 1) === 92) barras++;
    if (barras % 2 === 0) return j;
  }
  return -1;
}

// El objeto del final del texto: la primera "{" desde la que el resto es un objeto JSON con
// `sugerencias`. Si existe, es la llave que empareja la "}" final contando hacia atrás y saltando
// las cadenas (en un JSON válido las comillas de dentro van escapadas), así que basta un recorrido
// hacia atrás y un único JSON.parse: tiempo lineal aunque la narración traiga miles de llaves.
function objetoFinal(s) {
  let fin = s.length;
  while (fin > 0 && ESPACIO.test(s[fin - 1])) fin--;
  if (fin === 0 || s[fin - 1] !== '}') return null;
  let nivel = 0;
  let inicio = -1;
  for (let k = fin - 1; k >= 0; k--) {
    const c = s.charCodeAt(k);
    if (c === 34) {
      k = aperturaDeCadena(s, k);
      if (k < 0) return null;
    } else if (c === 125 || c === 93) {
      nivel++;
    } else if (c === 123 || c === 91) {
      nivel--;
      if (nivel < 0) return null;
      if (nivel === 0) {
        if (c !== 123) return null;
        inicio = k;
        break;
      }
    }
  }
  if (inicio < 0) return null;
  const candidato = s.slice(inicio, fin);
  try {
    const v = JSON.parse(candidato);
    if (esObjeto(v) && Object.hasOwn(v, 'sugerencias')) return { inicio, texto: candidato };
  } catch {
    // Lo que empareja la llave final no es JSON: no hay línea de cambios al final.
  }
  return null;
}

function limpiarCandidato(c) {
  return c.replace(/^[\s`]*(?:json)?/i, '').replace(/[\s`]*$/, '');
}

function leerObjeto(c) {
  const intentos = [c];
  const a = c.indexOf('{');
  const b = c.lastIndexOf('}');
  if (a >= 0 && b > a) intentos.push(c.slice(a, b + 1));
  for (const t of intentos) {
    try {
      return { ok: true, v: JSON.parse(t) };
    } catch {
      // Se prueba con el siguiente tramo.
    }
  }
  return { ok: false };
}

// Devuelve { narracion, cambios (objeto o null), json ("" sin cambios) }.
export function separar(texto) {
  const s = typeof texto === 'string' ? texto : '';
  let narracion = s;
  let candidato = '';
  const marca = s.lastIndexOf('###');
  if (marca >= 0) {
    narracion = s.slice(0, marca);
    candidato = s.slice(marca + 3);
  } else {
    const final = objetoFinal(s);
    if (final) {
      narracion = s.slice(0, final.inicio);
      candidato = final.texto;
    }
  }
  let cambios = null;
  const limpio = limpiarCandidato(candidato);
  if (limpio) {
    const r = leerObjeto(limpio);
    if (r.ok && esObjeto(r.v)) cambios = r.v;
  }
  const valla = narracion.indexOf('```');
  if (valla >= 0) narracion = narracion.slice(0, valla);
  return { narracion: narracion.trim(), cambios, json: cambios ? JSON.stringify(cambios) : '' };
}

// Lo que se ve mientras llega la respuesta: lo de antes del primer "###", sin un final que empieza
// en una "{" seguida de "sugerencias" sin otra llave en medio.
export function textoVisible(texto) {
  let s = String(texto ?? '');
  const marca = s.indexOf('###');
  if (marca >= 0) s = s.slice(0, marca);
  const m = /\{[^{}]*sugerencias/.exec(s);
  if (m) s = s.slice(0, m.index);
  const valla = s.indexOf('```');
  if (valla >= 0) s = s.slice(0, valla);
  return s;
}
