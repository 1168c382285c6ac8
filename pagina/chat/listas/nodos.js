// Nodos de los diálogos de listas y recordatorios. Lo que viene de la nube o de otras personas
// (títulos, elementos, textos de recordatorios) entra siempre como texto, nunca como marcado.

// `props`: propiedades del elemento (className, type, value…), `attrs` aparte para atributos.
export function el(etiqueta, props = {}, ...hijos) {
  const n = document.createElement(etiqueta);
  const { attrs, ...resto } = props;
  Object.assign(n, resto);
  for (const [k, v] of Object.entries(attrs || {})) if (v !== false && v != null) n.setAttribute(k, v === true ? '' : v);
  for (const h of hijos) if (h != null && h !== false) n.append(h);
  return n;
}

// Texto que no traduce la capa de idioma: lo escrito por el usuario o ya en su idioma.
export function sinTraducir(etiqueta, texto, props = {}) {
  return el(etiqueta, { ...props, textContent: texto, attrs: { ...(props.attrs || {}), 'data-sin-traducir': true } });
}

// Cuerpo de un diálogo, con solo estos hijos.
export function poner(cuerpo, ...hijos) {
  cuerpo.replaceChildren(...hijos.filter((h) => h != null && h !== false));
}
export function cargando(cuerpo) {
  poner(cuerpo, el('p', { className: 'lsCargando', textContent: 'Cargando…' }));
}
export function error(cuerpo, texto) {
  poner(cuerpo, el('p', { className: 'lsError', textContent: texto, attrs: { role: 'alert' } }));
}
