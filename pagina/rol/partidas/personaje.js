// Una leyenda nueva a partir de lo que elige el jugador, y su escena de apertura en los Fragmentos.
import { azar } from '../azar.js';
import { frag, nombreFrag } from '../datos/consultas.js';
import { ROL } from '../datos/mundos.js';
import { L, loc, locLista, texto } from '../texto.js';
import { alDiario, alHistorial, anotar, anotarEvento } from '../reglas/registro.js';

export function nuevaIdPartida(ahora, fuente) {
  return 'p' + ahora.toString(36) + azar(100, 999, fuente);
}

// eleccion: { mundo, clase (índice en la lista del mundo o null), claseInventada, nombre,
// mundoLibre }. Los textos se guardan en el idioma de la página: la leyenda conserva el suyo.
// Devuelve null si el mundo no existe o falta el nombre.
export function crearPersonaje(eleccion, { idioma, ahora = Date.now(), fuente } = {}) {
  const mundo = eleccion?.mundo === 'libre' ? ROL.libre : frag(eleccion?.mundo);
  const nombre = texto(eleccion?.nombre, 24);
  if (!mundo || !nombre) return null;
  const libre = mundo === ROL.libre;
  const i = eleccion.clase;
  const clase = !libre && Number.isInteger(i) && i >= 0 && i < mundo.clases.length ? mundo.clases[i] : null;
  const claseTexto = clase ? loc(clase.n, idioma) : texto(eleccion.claseInventada, 30);

  const base = clase ? clase.arma : libre ? null : mundo.generica.arma;
  const arma = base
    ? { n: loc(base.n, idioma), min: base.min, max: base.max }
    : { n: L('Arma improvisada', 'Improvised weapon', idioma), min: 3, max: 7 };

  const inv = [];
  if (clase) {
    for (const [t, n, v, c] of clase.inv) inv.push({ n: loc(n, idioma), t, v, c });
    inv.push({ n: loc(clase.curioso, idioma), t: 'otro', v: 0, c: 1 });
  } else if (!libre) {
    inv.push({ n: L('Botiquín básico', 'Basic first-aid kit', idioma), t: 'cura', v: 10, c: 1 });
  }

  const lugar = libre ? '' : loc(mundo.lugar, idioma);
  const P = {
    v: 1,
    id: nuevaIdPartida(ahora, fuente),
    creada: ahora,
    nombre,
    clase: claseTexto,
    origen: mundo.id,
    fragmento: mundo.id,
    mundoLibre: libre ? texto(eleccion.mundoLibre, 400) : '',
    nivel: 1,
    xp: 0,
    vida: clase ? clase.vida : 30,
    vidaMax: clase ? clase.vida : 30,
    energia: clase ? clase.energia : 24,
    energiaMax: clase ? clase.energia : 24,
    nombreEnergia: libre ? L('Energía', 'Energy', idioma) : loc(mundo.energia, idioma),
    esquirlas: clase ? clase.esq : 30,
    arma,
    armadura: clase?.armadura ? { n: loc(clase.armadura.n, idioma), red: clase.armadura.red } : null,
    inv,
    lugar,
    mision: libre ? '' : loc(mundo.mision, idioma),
    aliados: [],
    enemigo: null,
    pnj: [],
    diario: [],
    mapa: lugar ? [{ l: lugar, f: mundo.id }] : [],
    turno: 0,
    victorias: 0,
    muertes: 0,
    muerto: false,
    sugerencias: libre ? [] : locLista(mundo.sug, idioma),
    hist: [],
    log: [],
  };
  return P;
}

// La apertura de un Fragmento sin turno del máster: la línea de evento, la escena como primera
// narración, la línea del diario y la entrada del historial. Devuelve false en el Mundo libre.
export function escenaInicial(P, idioma) {
  const mundo = frag(P.origen);
  if (!mundo) return false;
  const escena = loc(mundo.intro, idioma).split('{nombre}').join(P.nombre);
  anotarEvento(P, '✦ ' + nombreFrag(mundo.id, idioma).toUpperCase() + ' ✦');
  anotar(P, { t: 'mj', x: escena, cambios: [] });
  alDiario(P, L(`Llegaste a ${P.lugar}. ${P.mision}.`, `Arrived at ${P.lugar}. ${P.mision}.`, idioma));
  alHistorial(P, { a: L('[INICIO] Empieza la aventura.', '[START] Begin the adventure.', idioma), n: escena, j: '' });
  return true;
}
