// Aplica la línea de cambios que propone el máster, dentro de los límites del juego: el modelo
// propone y la página decide. Devuelve las fichas de cambio [texto, "pos" | "neg"] en orden.
import { nombreFrag } from '../datos/consultas.js';
import { L, esObjeto, norm, num, soloTexto } from '../texto.js';
import { energiaMin, limitarInv, quitarUno } from './inventario.js';
import { alDiario } from './registro.js';

export const MAX_MAPA = 80;
export const MAX_PNJ = 40;
export const MAX_ALIADOS = 6;
export const RELACIONES = ['aliado', 'enemigo', 'neutral'];

export function sugerenciasPorDefecto(idioma) {
  return L(['Mirar alrededor', 'Seguir adelante', 'Revisar el equipo'], ['Look around', 'Keep going', 'Check your gear'], idioma);
}

const conSigno = (n) => (n > 0 ? '+' + n : String(n));

function listaTextos(v, max, cuantos) {
  return v.map((x) => soloTexto(x, max)).filter(Boolean).slice(0, cuantos);
}

export function aplicar(P, e, { inicio = false, idioma } = {}) {
  if (!esObjeto(e)) e = {};
  const tiene = (k) => Object.hasOwn(e, k);
  const fichas = [];
  const ficha = (t, bien) => fichas.push([t, bien ? 'pos' : 'neg']);

  // 1. Nombre de la energía: solo al crear el Mundo libre.
  const nombreEnergia = tiene('nombreEnergia') ? soloTexto(e.nombreEnergia, 16) : '';
  if (inicio && nombreEnergia) P.nombreEnergia = nombreEnergia;

  // 2. Vida: la armadura quita `red` de cada pérdida, pero siempre pasa al menos 1.
  let v = tiene('vida') ? num(e.vida, -25, 60) : 0;
  if (v !== 0) {
    if (v < 0 && P.armadura) v = Math.min(-1, v + P.armadura.red);
    const antes = P.vida;
    P.vida = Math.min(P.vidaMax, Math.max(0, P.vida + v));
    const real = P.vida - antes;
    if (real !== 0) ficha(conSigno(real) + L(' vida', ' life', idioma), real > 0);
  }

  // 3. Energía.
  const en = tiene('energia') ? num(e.energia, -15, 60) : 0;
  if (en !== 0) {
    const antes = P.energia;
    P.energia = Math.min(P.energiaMax, Math.max(0, P.energia + en));
    const real = P.energia - antes;
    if (real !== 0) ficha(conSigno(real) + ' ' + energiaMin(P, idioma), real > 0);
  }

  // 4. Experiencia.
  const xp = tiene('xp') ? num(e.xp, 0, 60) : 0;
  if (xp > 0) {
    P.xp += xp;
    ficha(`+${xp} XP`, true);
  }

  // 5. Esquirlas (o `dinero` cuando no viene `esquirlas`), nunca por debajo de 0.
  const dinero = tiene('esquirlas') ? e.esquirlas : tiene('dinero') ? e.dinero : 0;
  const d = num(dinero, -9999, 400);
  if (d !== 0) {
    const antes = P.esquirlas;
    P.esquirlas = Math.max(0, P.esquirlas + d);
    const real = P.esquirlas - antes;
    if (real !== 0) ficha(conSigno(real) + L(' Esquirlas', ' Shards', idioma), real > 0);
  }

  // 6. Pérdidas: solo el objeto que se llama así entero (sin mayúsculas ni tildes); "e" no se
  // lleva el primer objeto que tenga una e.
  if (tiene('perder') && Array.isArray(e.perder)) {
    for (const x of e.perder.slice(0, 4)) {
      const nombre = norm(soloTexto(x, 60));
      const item = nombre ? P.inv.find((o) => norm(o.n) === nombre) : null;
      if (!item) continue;
      quitarUno(P, item);
      ficha('− ' + item.n, false);
    }
  }

  // 7. Ganancias: consumibles y objetos curiosos; armas y armaduras no entran por aquí.
  if (tiene('ganar') && Array.isArray(e.ganar)) {
    for (const x of e.ganar.slice(0, inicio ? 5 : 3)) {
      const obj = esObjeto(x) ? x : null;
      const n = soloTexto(obj ? obj.n : x, 50);
      if (!n) continue;
      const t = obj && ['cura', 'energia', 'otro'].includes(obj.t) ? obj.t : 'otro';
      const igual = P.inv.find((o) => o.t === t && norm(o.n) === norm(n));
      if (igual) {
        igual.c = (Number.isFinite(igual.c) ? igual.c : 1) + 1;
      } else {
        const nuevo = { n, t, v: t === 'otro' ? 0 : num(obj?.v, 3, 40, 10) };
        const desc = obj ? soloTexto(obj.d, 80) : '';
        if (desc) nuevo.d = desc;
        nuevo.c = 1;
        P.inv.push(nuevo);
      }
      ficha('+ ' + n, true);
    }
  }

  // 8. Tope del inventario.
  limitarInv(P);

  // 9. Arma nueva; la de antes va al inventario salvo en el turno de apertura.
  if (tiene('arma') && esObjeto(e.arma) && soloTexto(e.arma.n, 50)) {
    const n = soloTexto(e.arma.n, 50);
    const min = num(e.arma.min, 1, 25, 3);
    const max = Math.max(min, num(e.arma.max, 1, 35, 7));
    if (!inicio && P.arma) P.inv.push({ n: P.arma.n, t: 'arma', min: P.arma.min, max: P.arma.max, c: 1 });
    P.arma = { n, min, max };
    ficha(L('Arma: ', 'Weapon: ', idioma) + n, true);
  }

  // 10. Armadura nueva; no hay forma de quitársela desde aquí.
  if (tiene('armadura') && esObjeto(e.armadura) && soloTexto(e.armadura.n, 50)) {
    const n = soloTexto(e.armadura.n, 50);
    const red = num(e.armadura.red, 0, 8, 1);
    if (!inicio && P.armadura) P.inv.push({ n: P.armadura.n, t: 'armadura', red: P.armadura.red, c: 1 });
    P.armadura = { n, red };
    ficha(L('Armadura: ', 'Armour: ', idioma) + n, true);
  }
  // Lo que sueltan el arma y la armadura también respeta el tope.
  limitarInv(P);

  // 11. Mundo: puede ser uno que no está en la tabla.
  const mundo = tiene('fragmento') ? soloTexto(e.fragmento, 24).toLowerCase() : '';
  if (mundo && mundo !== P.fragmento) {
    P.fragmento = mundo;
    ficha('⟁ ' + nombreFrag(mundo, idioma), true);
  }

  // 12. Lugar: uno nuevo va al mapa con el mundo actual.
  const lugar = tiene('lugar') ? soloTexto(e.lugar, 60) : '';
  if (lugar && lugar !== P.lugar) {
    P.lugar = lugar;
    if (!P.mapa.some((m) => m.l === lugar)) {
      P.mapa.push({ l: lugar, f: P.fragmento });
      if (P.mapa.length > MAX_MAPA) P.mapa.splice(0, P.mapa.length - MAX_MAPA);
    }
  }

  // 13. Misión.
  const mision = tiene('mision') ? soloTexto(e.mision, 120) : '';
  if (mision && mision !== P.mision) {
    P.mision = mision;
    ficha(L('nueva misión', 'new quest', idioma), true);
  }

  // 14. Aliados.
  if (tiene('aliados') && Array.isArray(e.aliados)) P.aliados = listaTextos(e.aliados, 30, MAX_ALIADOS);

  // 15. Enemigo: un nombre con vida 0, o nada, acaba el combate.
  if (tiene('enemigo')) {
    const en = e.enemigo;
    const n = esObjeto(en) ? soloTexto(en.n, 40) : '';
    if (n) {
      const vida = num(en.vida, 0, 999, 10);
      const maxDado = [en.max, en.vidaMax, en.vida].find((x) => x !== undefined && x !== null);
      const max = Math.max(vida, num(maxDado, 1, 999, 10));
      if (vida === 0) {
        P.enemigo = null;
        P.victorias++;
      } else {
        P.enemigo = { n, vida, max };
      }
    } else if (P.enemigo) {
      P.enemigo = null;
      if (P.vida > 0) P.victorias++;
    }
  }

  // 16. Personajes conocidos: se actualizan por nombre o se añaden.
  if (tiene('pnj') && Array.isArray(e.pnj)) {
    for (const x of e.pnj.slice(0, 4)) {
      if (!esObjeto(x)) continue;
      const n = soloTexto(x.n, 40);
      if (!n) continue;
      const rel = RELACIONES.includes(x.rel) ? x.rel : 'neutral';
      const nota = soloTexto(x.nota, 80);
      const ya = P.pnj.find((p) => norm(p.n) === norm(n));
      if (ya) {
        ya.rel = rel;
        if (nota) ya.nota = nota;
      } else {
        P.pnj.push({ n, rel, nota });
      }
    }
    if (P.pnj.length > MAX_PNJ) P.pnj.splice(0, P.pnj.length - MAX_PNJ);
  }

  // 17. Diario.
  const diario = tiene('diario') ? soloTexto(e.diario, 140) : '';
  if (diario) alDiario(P, diario);

  // 18. Sugerencias; nunca se quedan vacías.
  if (tiene('sugerencias') && Array.isArray(e.sugerencias)) P.sugerencias = listaTextos(e.sugerencias, 40, 3);
  if (P.sugerencias.length === 0) P.sugerencias = sugerenciasPorDefecto(idioma);

  return fichas;
}
