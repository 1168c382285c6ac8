// Traducir un texto mostrado: diccionario exacto, luego reglas, luego trozos.
import { D } from './diccionario.js';
import { F, porReglas } from './reglas.js';

export function tr(s) {
  if (typeof s !== 'string') return s;
  const t = s.trim();
  if (!t) return s;
  let r = D.get(t);
  if (r === undefined) r = porReglas(t);
  if (r === undefined) {
    let x = t;
    for (const [es, en] of F) if (x.includes(es)) x = x.split(es).join(en);
    if (x === t) return s;
    r = x;
  }
  // Los espacios de los lados se quedan como estaban.
  const i = s.indexOf(t);
  return s.slice(0, i) + r + s.slice(i + t.length);
}
