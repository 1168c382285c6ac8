// El estado de la página del juego, compartido por las pantallas, y las piezas de DOM comunes.
import { guardarTodo, avisoSinEspacio } from '../partidas/almacen.js';
import { ROL } from '../datos/mundos.js';
import { frag } from '../datos/consultas.js';
import { idi } from './idioma.js';

export const S = {
  P: null,
  ocupado: false,
  info: {},
  motor: 'nube',
  modeloLocal: null,
  eleccion: { fragmento: null, clase: null },
  pestana: 'ficha',
  // La página la sirve el lanzador del escritorio: sin páginas de la nube, todo se guarda.
  lanzador: false,
  parar: null,
  // El turno en curso: { control, caja }.
  turno: null,
  // Cómo sigue la pantalla a lo que otra pestaña guardó de la leyenda abierta (lo pone el juego).
  seguir: null,
};

export const $ = (id) => document.getElementById(id);

export function mostrar(el, si) {
  (typeof el === 'string' ? $(el) : el)?.classList.toggle('oculto', !si);
}

// Sin cuenta: la nube tiene cuentas, no se ha entrado y el máster no es el local. Servida por el
// lanzador no hay donde entrar, así que siempre se guarda.
export function sinCuenta() {
  return !S.lanzador && S.info.cuentas === true && S.info.cuenta !== true && S.motor !== 'privado';
}

export function colorMundo(id) {
  return frag(id)?.color ?? ROL.libre.color;
}

export function ponerAcento(id) {
  document.documentElement.style.setProperty('--acento', colorMundo(id));
}

// Un aviso breve de la página, encima de todo.
let temporizador = 0;
export function avisar(texto) {
  let t = $('toast');
  if (!t) {
    t = document.createElement('div');
    t.id = 'toast';
    t.className = 'toast';
    t.setAttribute('role', 'status');
    document.body.append(t);
  }
  t.textContent = texto;
  t.classList.add('ver');
  clearTimeout(temporizador);
  temporizador = setTimeout(() => t.classList.remove('ver'), 4000);
}

// Guarda la partida activa; si el navegador no deja, lo dice y se sigue jugando. Si otra pestaña
// se adelantó, lo suyo se queda y la pantalla lo sigue.
export function guardar() {
  const r = guardarTodo({ P: S.P, sinCuenta: sinCuenta() });
  if (r.ajena) S.seguir?.();
  else if (!r.ok) avisar(avisoSinEspacio(idi()));
  return r;
}
