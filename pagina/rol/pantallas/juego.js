// La pantalla de juego: la historia, enviar acciones, los comandos locales, la muerte y los efectos.
import { comandoLocal } from '../reglas/comandos.js';
import { anotarYo } from '../reglas/registro.js';
import { MENSAJE_MUERTO, equiparObjeto, usarObjeto } from '../reglas/inventario.js';
import { resumenMuerte, volverPorUmbral } from '../reglas/vida.js';
import { textoLargo } from '../texto.js';
import { $, S, avisar, guardar, ponerAcento } from './estado.js';
import { htmlEntrada, htmlMuerte } from './historia.js';
import { pintarFicha, pintarSugerencias } from './ficha.js';
import { LL, idi } from './idioma.js';
import { irA } from './pantallas.js';
import { alPedir } from './pedidos.js';
import { cancelarTurno, turnoIA } from '../narracion/turno.js';

export function bajarAlFinal() {
  const r = $('registro');
  r.scrollTop = r.scrollHeight;
}

// La última entrada pintada: la historia tiene tope y pierde las más viejas, así que lo nuevo se
// busca a partir de ella y no por posición.
let ultimaPintada = null;

export function pintarRegistro() {
  const r = $('registro');
  r.innerHTML = S.P.log.map((e) => htmlEntrada(e, idi())).join('');
  if (S.P.muerto) r.insertAdjacentHTML('beforeend', htmlMuerte(resumenMuerte(S.P, idi()), idi()));
  ultimaPintada = S.P.log.at(-1) ?? null;
  bajarAlFinal();
}

// Añade las entradas del registro que aún no se ven.
export function pintarNuevas() {
  const log = S.P.log;
  const i = ultimaPintada ? log.lastIndexOf(ultimaPintada) : -1;
  if (ultimaPintada && i < 0) return pintarRegistro();
  const r = $('registro');
  r.insertAdjacentHTML('beforeend', log.slice(i + 1).map((e) => htmlEntrada(e, idi(), true)).join(''));
  if (S.P.muerto && !r.querySelector('.muerte')) r.insertAdjacentHTML('beforeend', htmlMuerte(resumenMuerte(S.P, idi()), idi()));
  ultimaPintada = log.at(-1) ?? null;
  bajarAlFinal();
}

export function redibujar() {
  pintarFicha();
  pintarSugerencias();
}

export function empezarJuego() {
  // Otra partida: el turno que quedara en curso ya no es de esta.
  cancelarTurno();
  ponerAcento(S.P.origen);
  pintarRegistro();
  redibujar();
  irA('pJuego');
  bajarAlFinal();
}

export function efecto(nombre) {
  if (!nombre) return;
  const c = $('columnaHistoria');
  c.classList.remove('fx-dano', 'fx-pifia', 'fx-critico', 'fx-nivel');
  void c.offsetWidth;
  c.classList.add('fx-' + nombre);
  setTimeout(() => c.classList.remove('fx-' + nombre), 1200);
}

export function ponerOcupado(si) {
  S.ocupado = si;
  const boton = $('btnEnviar');
  // Mientras escribe el máster, el botón para el turno: un motor local lento no deja la partida colgada.
  boton.textContent = si ? '■' : '➤';
  boton.title = si ? LL('Parar', 'Stop') : LL('Enviar acción', 'Send action');
  boton.setAttribute('aria-label', boton.title);
  boton.classList.toggle('parar', si);
  $('accion').placeholder = si ? LL('El máster está escribiendo…', 'The game master is writing…') : LL('¿Qué haces?', 'What do you do?');
}

export function enviar(entrada) {
  const P = S.P;
  const x = textoLargo(entrada, 500);
  if (!x || S.ocupado || !P) return;
  $('accion').value = '';
  ajustarAlto();
  const r = comandoLocal(P, x, { idioma: idi() });
  if (r.local) {
    if (r.pide) alPedir(r.pide);
    else {
      guardar();
      pintarNuevas();
      redibujar();
    }
    return;
  }
  if (P.muerto) {
    avisar(LL(MENSAJE_MUERTO.es, MENSAJE_MUERTO.en));
    return;
  }
  anotarYo(P, x);
  guardar();
  pintarNuevas();
  turnoIA(x, false);
}

function ajustarAlto() {
  const a = $('accion');
  a.style.height = 'auto';
  a.style.height = Math.min(160, a.scrollHeight) + 'px';
}

function usarDesdeFicha(i) {
  const P = S.P;
  const item = P?.inv[Number(i)];
  if (!item || S.ocupado) return;
  const r = item.t === 'arma' || item.t === 'armadura'
    ? equiparObjeto(P, item, { idioma: idi(), ocupado: S.ocupado })
    : usarObjeto(P, item, { idioma: idi(), ocupado: S.ocupado });
  if (r.turno) return enviar(r.turno);
  if (r.cambio) {
    guardar();
    pintarNuevas();
    redibujar();
  }
}

export function conectarJuego() {
  $('formAccion').addEventListener('submit', (ev) => {
    ev.preventDefault();
    if (S.ocupado) S.parar?.();
    else enviar($('accion').value);
  });
  const a = $('accion');
  a.addEventListener('keydown', (ev) => {
    if (ev.key === 'Enter' && !ev.shiftKey && !ev.isComposing) {
      ev.preventDefault();
      if (!S.ocupado) enviar(a.value);
    } else if (ev.key === 'ArrowUp' && a.value === '' && S.P) {
      const ultima = [...S.P.log].reverse().find((e) => e.t === 'yo');
      if (ultima) {
        ev.preventDefault();
        a.value = ultima.x;
      }
    }
  });
  a.addEventListener('input', ajustarAlto);
  $('sugerencias').addEventListener('click', (ev) => {
    const b = ev.target.closest('[data-accion]');
    if (b) enviar(b.dataset.accion);
  });
  $('ficha').addEventListener('click', (ev) => {
    const p = ev.target.closest('[data-pestana]');
    if (p) {
      S.pestana = p.dataset.pestana;
      pintarFicha();
      return;
    }
    const o = ev.target.closest('[data-obj]');
    if (o) usarDesdeFicha(o.dataset.obj);
  });
  $('registro').addEventListener('click', (ev) => {
    if (ev.target.closest('[data-umbral]') && S.P && volverPorUmbral(S.P, idi())) {
      guardar();
      pintarRegistro();
      redibujar();
    }
  });
  $('btnFicha').addEventListener('click', () => alternarFicha());
  $('estadoCompacto').addEventListener('click', () => alternarFicha());
  // Escape cierra la ficha del móvil y devuelve el foco al botón que la abrió.
  $('ficha').addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape' && document.body.classList.contains('fichaAbierta')) {
      ev.preventDefault();
      alternarFicha(false);
    }
  });
}

// La ficha en pantallas estrechas es un cajón: abierta recibe el foco; cerrada, la hoja la saca
// del orden de tabulación.
export function alternarFicha(abrir = !document.body.classList.contains('fichaAbierta')) {
  const estaba = document.body.classList.contains('fichaAbierta');
  document.body.classList.toggle('fichaAbierta', abrir);
  $('btnFicha').setAttribute('aria-expanded', String(abrir));
  if (abrir && !estaba) $('ficha').focus();
  else if (!abrir && estaba && $('ficha').contains(document.activeElement)) $('btnFicha').focus();
}
