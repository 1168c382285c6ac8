// El inventario: buscar por nombre, quitar unidades, describir, usar y equipar.
import { esc } from '../../comun/escapar.js';
import { L, norm } from '../texto.js';
import { anotarSis, anotarYo, b } from './registro.js';

export const MAX_INV = 30;
export const TIPOS = ['cura', 'energia', 'arma', 'armadura', 'otro'];

// El nombre de la energía del mundo en minúsculas, para las frases.
export function energiaMin(P, idioma) {
  return (P.nombreEnergia || L('Energía', 'Energy', idioma)).toLowerCase();
}

// El primer objeto cuyo nombre coincide; si no, el primero que lo contiene; si no, el primero
// cuyo nombre está contenido en lo buscado.
export function buscarObj(P, q) {
  const buscado = norm(q);
  if (!buscado) return null;
  const nombres = P.inv.map((o) => norm(o.n));
  const i = [
    nombres.findIndex((n) => n === buscado),
    nombres.findIndex((n) => n.includes(buscado)),
    nombres.findIndex((n) => n !== '' && buscado.includes(n)),
  ].find((x) => x >= 0);
  return i === undefined ? null : P.inv[i];
}

// Quita una unidad; la entrada desaparece al llegar a 0. Sin cantidad cuenta como 1.
export function quitarUno(P, item) {
  const i = P.inv.indexOf(item);
  if (i < 0) return;
  const c = Number.isFinite(item.c) ? item.c : 1;
  if (c > 1) item.c = c - 1;
  else P.inv.splice(i, 1);
}

// Deja solo los últimos objetos cuando se pasa del tope: se van los más antiguos.
export function limitarInv(P) {
  if (P.inv.length > MAX_INV) P.inv.splice(0, P.inv.length - MAX_INV);
}

export function descObj(P, item, idioma) {
  switch (item.t) {
    case 'cura': return L(`Recupera ${item.v} de vida`, `Restores ${item.v} life`, idioma);
    case 'energia': return L(`Recupera ${item.v} ${energiaMin(P, idioma)}`, `Restores ${item.v} ${energiaMin(P, idioma)}`, idioma);
    case 'arma': return L(`Arma, daño ${item.min}-${item.max}`, `Weapon, damage ${item.min}-${item.max}`, idioma);
    case 'armadura': return L(`Armadura, −${item.red} de daño`, `Armour, −${item.red} damage`, idioma);
    default: return item.d || L('Objeto', 'Curious item', idioma);
  }
}

export const MENSAJE_MUERTO = {
  es: 'Tu historia ha terminado… salvo que vuelvas por un Umbral.',
  en: 'Your story has ended… unless you return through a Threshold.',
};

// Usar un objeto. Devuelve lo que la página tiene que hacer: `turno` con la acción para el máster
// (en combate el enemigo reacciona, y lo que no es cura ni energía lo resuelve el máster), o
// `cambio` true cuando la ficha cambió aquí mismo.
export function usarObjeto(P, item, { idioma, ocupado = false } = {}) {
  if (ocupado || P.muerto || !item || !P.inv.includes(item)) return { cambio: false };
  const uso = L('Uso ', 'I use ', idioma) + item.n;
  if (P.enemigo || (item.t !== 'cura' && item.t !== 'energia')) return { cambio: false, turno: uso };
  const esVida = item.t === 'cura';
  const antes = esVida ? P.vida : P.energia;
  const max = esVida ? P.vidaMax : P.energiaMax;
  const despues = Math.min(max, antes + (Number(item.v) || 0));
  if (esVida) P.vida = despues;
  else P.energia = despues;
  quitarUno(P, item);
  anotarYo(P, L('usar ', 'use ', idioma) + item.n);
  const etiqueta = esVida ? L('Vida', 'Life', idioma) : (P.nombreEnergia || L('Energía', 'Energy', idioma));
  anotarSis(P, `${L('Usas', 'You use', idioma)} ${b(item.n)}. ${esc(etiqueta)} ${antes} → ${b(`${despues}/${max}`)}.`);
  return { cambio: true };
}

// Equipar un arma o una armadura del inventario; lo que se llevaba vuelve al inventario.
export function equiparObjeto(P, item, { idioma, ocupado = false } = {}) {
  if (ocupado || P.muerto || !item || !P.inv.includes(item)) return { cambio: false };
  if (item.t === 'arma') {
    const vieja = P.arma;
    quitarUno(P, item);
    P.arma = { n: item.n, min: item.min, max: item.max };
    if (vieja) P.inv.push({ n: vieja.n, t: 'arma', min: vieja.min, max: vieja.max, c: 1 });
    anotarYo(P, L('equipar ', 'equip ', idioma) + item.n);
    anotarSis(P, `${L('Te equipas', 'You equip', idioma)} ${b(item.n)} (${item.min}-${item.max}).`);
  } else if (item.t === 'armadura') {
    const vieja = P.armadura;
    quitarUno(P, item);
    P.armadura = { n: item.n, red: item.red };
    if (vieja) P.inv.push({ n: vieja.n, t: 'armadura', red: vieja.red, c: 1 });
    anotarYo(P, L('equipar ', 'equip ', idioma) + item.n);
    anotarSis(P, `${L('Te pones', 'You put on', idioma)} ${b(item.n)} (−${item.red}).`);
  } else {
    return { cambio: false };
  }
  limitarInv(P);
  return { cambio: true };
}
