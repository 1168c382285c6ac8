// Traducir un texto mostrado: diccionario exacto, luego reglas, luego trozos.
import { D } from './diccionario.js';
import { F, R, R_PAGINA, porReglas } from './reglas.js';

// Un traductor con estas tablas (la comprobación de textos lo crea con tablas cambiadas).
export function traductor({ D: dic, listas, F: trozos }) {
  // El texto ya recortado, traducido; undefined si nada lo cubre.
  function traducir(t) {
    const exacto = dic.get(t);
    if (exacto !== undefined) return exacto;
    const r = porReglas(t, listas);
    if (r) {
      // Una regla que cubre solo el principio o el final: lo demás se traduce aparte (es más
      // corto, así que esto acaba), y un texto hecho de dos trozos sale entero en inglés.
      return tr(t.slice(0, r.inicio)) + r.traduccion + tr(t.slice(r.fin));
    }
    let x = t;
    for (const [es, en] of trozos) if (x.includes(es)) x = x.split(es).join(en);
    return x === t ? undefined : x;
  }
  function tr(s) {
    if (typeof s !== 'string') return s;
    const t = s.trim();
    if (!t) return s;
    const r = traducir(t);
    if (r === undefined) return s;
    // Los espacios de los lados se quedan como estaban.
    const i = s.indexOf(t);
    return s.slice(0, i) + r + s.slice(i + t.length);
  }
  return tr;
}

export const tr = traductor({ D, listas: [R, R_PAGINA], F });
