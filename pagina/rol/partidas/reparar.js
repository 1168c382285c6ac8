// Una partida que llega de fuera (un código que alguien pasó, o lo guardado por otra versión u
// otra pestaña) no se usa tal cual: se construye de nuevo desde sus campos conocidos, con los tipos
// comprobados, los números dentro de su rango, las listas y los textos con tope y el HTML de los
// mensajes escapado. Nada del objeto leído se mezcla con los objetos vivos.
import { limpiarHtml, MAX_DIARIO, MAX_HIST, MAX_LOG } from '../reglas/registro.js';
import { MAX_INV, TIPOS } from '../reglas/inventario.js';
import { MAX_ALIADOS, MAX_MAPA, MAX_PNJ, RELACIONES } from '../reglas/cambios.js';
import { NIVEL_MAX } from '../reglas/vida.js';
import { frag } from '../datos/consultas.js';
import { L, esObjeto, loc, num, texto, textoLargo } from '../texto.js';

const GRANDE = 1e9;
// Los sellos de las últimas escrituras que recuerda una partida (ver partidas/almacen.js).
export const SELLOS_MAX = 32;
const FECHA_MAX = 8.64e15;
// Topes de los textos largos: holgados para lo que escribe un modelo en un turno.
const LARGO = { accion: 1200, narracion: 6000, sis: 8000, evento: 200, cambios: 4000, ficha: 80 };

const lista = (v) => (Array.isArray(v) ? v : []);
// Los últimos `max` elementos válidos.
function ultimos(v, max, fn) {
  return lista(v).slice(-max * 2).map(fn).filter((x) => x !== null).slice(-max);
}
function textos(v, largo, max) {
  return lista(v).slice(0, max * 4).map((x) => texto(x, largo)).filter(Boolean).slice(0, max);
}

export function repararArma(a) {
  const n = texto(a?.n, 50);
  const min = num(a?.min, 1, 25, 3);
  return { n, min, max: Math.max(min, num(a?.max, 1, 35, 7)) };
}

function repararArmadura(a) {
  if (!esObjeto(a)) return null;
  const n = texto(a.n, 50);
  return n ? { n, red: num(a.red, 0, 8, 1) } : null;
}

function repararObjeto(o) {
  if (!esObjeto(o)) return null;
  const n = texto(o.n, 50);
  if (!n) return null;
  const t = TIPOS.includes(o.t) ? o.t : 'otro';
  const item = { n, t };
  if (t === 'cura' || t === 'energia') item.v = num(o.v, 0, 40, 10);
  else if (t === 'otro') item.v = 0;
  else if (t === 'arma') Object.assign(item, repararArma(o), { n });
  else item.red = num(o.red, 0, 8, 1);
  const d = texto(o.d, 80);
  if (d) item.d = d;
  item.c = num(o.c, 1, 999, 1);
  return item;
}

function repararEnemigo(e) {
  if (!esObjeto(e)) return null;
  const n = texto(e.n, 40);
  if (!n) return null;
  const vida = num(e.vida, 0, 999, 10);
  return { n, vida, max: Math.max(vida, num(e.max, 1, 999, vida || 10)) };
}

function repararPnj(p) {
  if (!esObjeto(p)) return null;
  const n = texto(p.n, 40);
  if (!n) return null;
  return { n, rel: RELACIONES.includes(p.rel) ? p.rel : 'neutral', nota: texto(p.nota, 80) };
}

function repararLugar(m) {
  if (!esObjeto(m)) return null;
  const l = texto(m.l, 60);
  return l ? { l, f: texto(m.f, 24).toLowerCase() } : null;
}

// La línea de cambios guardada en el historial vuelve al modelo: solo si es un objeto JSON.
function repararLinea(j) {
  if (typeof j !== 'string' || j === '' || j.length > LARGO.cambios) return '';
  try {
    const o = JSON.parse(j);
    return esObjeto(o) ? JSON.stringify(o) : '';
  } catch {
    return '';
  }
}

function repararHist(h) {
  if (!esObjeto(h)) return null;
  const a = textoLargo(h.a, LARGO.accion);
  const n = textoLargo(h.n, LARGO.narracion);
  return a || n ? { a, n, j: repararLinea(h.j) } : null;
}

function repararFicha(c) {
  if (!Array.isArray(c)) return null;
  const t = texto(c[0], LARGO.ficha);
  return t ? [t, c[1] === 'neg' ? 'neg' : 'pos'] : null;
}

// Las entradas de la historia, por tipo; las de tipo desconocido (y los avisos, que nunca se
// guardan) no vuelven.
function repararEntrada(e) {
  if (!esObjeto(e)) return null;
  switch (e.t) {
    case 'yo': {
      const x = textoLargo(e.x, LARGO.accion);
      return x ? { t: 'yo', x } : null;
    }
    case 'mj': {
      const x = textoLargo(e.x, LARGO.narracion);
      if (!x) return null;
      const entrada = { t: 'mj', x, cambios: lista(e.cambios).slice(0, 30).map(repararFicha).filter(Boolean) };
      // Un d20 fuera de 1..20 no es una tirada: se quita en vez de convertirlo en un crítico.
      if (Number.isInteger(e.dado) && e.dado >= 1 && e.dado <= 20) entrada.dado = e.dado;
      return entrada;
    }
    case 'sis': {
      const h = limpiarHtml(e.h, LARGO.sis);
      return h ? { t: 'sis', h } : null;
    }
    case 'evento': {
      const x = texto(e.x, LARGO.evento);
      return x ? { t: 'evento', x } : null;
    }
    default:
      return null;
  }
}

// Un enlace compartido solo vuelve con dirección https.
function repararCompartido(c) {
  if (!esObjeto(c) || typeof c.url !== 'string' || c.url.length > 500) return null;
  try {
    if (new URL(c.url).protocol !== 'https:') return null;
  } catch {
    return null;
  }
  return { id: texto(c.id, 80), url: c.url, clave: texto(c.clave, 200) };
}

function repararId(id, ahora) {
  return typeof id === 'string' && /^[A-Za-z0-9_-]{1,40}$/.test(id) ? id : 'p' + ahora.toString(36);
}

// Devuelve la partida reconstruida, o null cuando no es una partida: sin nombre o sin arma.
export function repararPartida(o, { ahora = Date.now(), idioma } = {}) {
  if (!esObjeto(o) || !esObjeto(o.arma)) return null;
  const nombre = texto(o.nombre, 24);
  if (!nombre) return null;

  const vidaMax = num(o.vidaMax, 1, 99999, 30);
  const energiaMax = num(o.energiaMax, 0, 99999, 24);
  const fragmento = texto(o.fragmento, 24).toLowerCase() || texto(o.origen, 24).toLowerCase() || 'libre';
  const arma = repararArma(o.arma);
  if (!arma.n) arma.n = L('Arma improvisada', 'Improvised weapon', idioma);

  const P = {
    v: 1,
    id: repararId(o.id, ahora),
    creada: num(o.creada, 0, FECHA_MAX, ahora),
    nombre,
    clase: texto(o.clase, 30),
    origen: texto(o.origen, 24).toLowerCase() || fragmento,
    fragmento,
    mundoLibre: texto(o.mundoLibre, 400),
    nivel: num(o.nivel, 1, NIVEL_MAX, 1),
    xp: num(o.xp, 0, 1e6, 0),
    vida: num(o.vida, 0, vidaMax, vidaMax),
    vidaMax,
    energia: num(o.energia, 0, energiaMax, energiaMax),
    energiaMax,
    // Sin nombre de energía, el del mundo de origen o el genérico.
    nombreEnergia: texto(o.nombreEnergia, 16) || loc(frag(texto(o.origen, 24).toLowerCase())?.energia, idioma) || L('Energía', 'Energy', idioma),
    esquirlas: num(o.esquirlas, 0, GRANDE, 0),
    arma,
    armadura: repararArmadura(o.armadura),
    inv: ultimos(o.inv, MAX_INV, repararObjeto),
    lugar: texto(o.lugar, 60),
    mision: texto(o.mision, 120),
    aliados: textos(o.aliados, 30, MAX_ALIADOS),
    enemigo: repararEnemigo(o.enemigo),
    pnj: ultimos(o.pnj, MAX_PNJ, repararPnj),
    diario: ultimos(o.diario, MAX_DIARIO, (d) => texto(d, 140) || null),
    mapa: ultimos(o.mapa, MAX_MAPA, repararLugar),
    turno: num(o.turno, 0, GRANDE, 0),
    victorias: num(o.victorias, 0, GRANDE, 0),
    muertes: num(o.muertes, 0, GRANDE, 0),
    muerto: o.muerto === true,
    sugerencias: textos(o.sugerencias, 40, 3),
    hist: ultimos(o.hist, MAX_HIST, repararHist),
    log: ultimos(o.log, MAX_LOG, repararEntrada),
  };
  if (o.descansos !== undefined) P.descansos = num(o.descansos, 0, GRANDE, 0);
  if (o.actualizada !== undefined) P.actualizada = num(o.actualizada, 0, FECHA_MAX, ahora);
  if (o.archivada === true) P.archivada = true;
  // Los sellos de las últimas escrituras (ver partidas/almacen.js).
  if (Array.isArray(o.sellos)) P.sellos = o.sellos.slice(-SELLOS_MAX).filter((x) => Number.isSafeInteger(x) && x > 0);
  const compartido = repararCompartido(o.compartido);
  if (compartido) P.compartido = compartido;
  return P;
}

// Qué campos traídos no han sobrevivido tal cual (para decírselo al jugador). Los que faltaban y
// se han rellenado no cuentan.
export function camposCorregidos(original, P) {
  if (!esObjeto(original)) return [];
  return Object.keys(P).filter((k) => Object.hasOwn(original, k) && canonico(original[k]) !== canonico(P[k]));
}

// JSON con las claves ordenadas: el orden de los miembros no es una corrección.
function canonico(v) {
  if (Array.isArray(v)) return '[' + v.map(canonico).join(',') + ']';
  if (esObjeto(v)) return '{' + Object.keys(v).sort().map((k) => JSON.stringify(k) + ':' + canonico(v[k])).join(',') + '}';
  return JSON.stringify(v) ?? 'null';
}
