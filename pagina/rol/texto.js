// Limpieza de valores que llegan de fuera (el máster, un código de partida) y textos en dos idiomas.

// Un número redondeado (las mitades hacia arriba) y sujeto a min..max; d si no es un número finito.
// Solo valen números y texto numérico: true, null, listas u objetos no son números aunque
// Number() los convierta.
export function num(v, min, max, d = 0) {
  let n = NaN;
  if (typeof v === 'number') n = v;
  else if (typeof v === 'string' && v.trim() !== '') n = Number(v);
  if (!Number.isFinite(n)) return d;
  return Math.min(max, Math.max(min, Math.round(n)));
}

// Texto de una línea: los caracteres de control pasan a espacios, sin espacios en los bordes y
// cortado a max. Lo que no es texto ni número da "": un objeto no es un nombre de lugar.
export function texto(v, max) {
  if (typeof v === 'number' && Number.isFinite(v)) v = String(v);
  if (typeof v !== 'string') return '';
  return cortar(v.replace(/[\u0000-\u001f]/g, ' ').trim(), max);
}

// Como `texto`, pero solo admite texto: lo que el máster propone como texto y llega como número
// (un lugar 7, un objeto 42) no es un cambio válido y se ignora.
export function soloTexto(v, max) {
  return typeof v === 'string' ? texto(v, max) : '';
}

// Corta a max caracteres sin partir un emoji; lo que ya cabe no se recorre.
function cortar(s, max) {
  return s.length <= max ? s : [...s].slice(0, max).join('');
}

// Texto de varios párrafos (narraciones): conserva los saltos de línea y quita el resto de controles.
export function textoLargo(v, max) {
  if (typeof v !== 'string') return '';
  return cortar(v.replace(/\r\n?/g, '\n').replace(/[\u0000-\u0009\u000b-\u001f\u007f]/g, ' ').trim(), max);
}

// Forma de comparar nombres: minúsculas y sin tildes.
export function norm(s) {
  return String(s ?? '').toLowerCase().normalize('NFD').replace(/[\u0300-\u036f]/g, '').trim();
}

export function idiomaDe(idioma) {
  return idioma === 'en' ? 'en' : 'es';
}

// Un texto localizado {es, en} en el idioma pedido, o el español si falta; un texto plano, tal cual.
export function loc(t, idioma) {
  if (t && typeof t === 'object' && !Array.isArray(t)) {
    const en = idiomaDe(idioma) === 'en' && typeof t.en === 'string' ? t.en : null;
    return en ?? (typeof t.es === 'string' ? t.es : '');
  }
  return typeof t === 'string' ? t : '';
}

// Una lista localizada {es: [...], en: [...]}.
export function locLista(t, idioma) {
  if (Array.isArray(t)) return t.slice();
  if (!t || typeof t !== 'object') return [];
  const l = idiomaDe(idioma) === 'en' && Array.isArray(t.en) ? t.en : t.es;
  return Array.isArray(l) ? l.slice() : [];
}

// Los textos propios de la página van en parejas; elige el del idioma.
export function L(es, en, idioma) {
  return idiomaDe(idioma) === 'en' ? en : es;
}

export function esObjeto(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

// Congela a fondo los datos del juego: nada de la partida puede cambiarlos por error.
export function congelar(x) {
  if (x && typeof x === 'object' && !Object.isFrozen(x)) {
    for (const v of Object.values(x)) congelar(v);
    Object.freeze(x);
  }
  return x;
}
