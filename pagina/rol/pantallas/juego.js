// La pantalla de juego: la historia, enviar acciones, los comandos locales, la muerte y los efectos.
import { comandoLocal } from '../reglas/comandos.js';
import { anotarYo } from '../reglas/registro.js';
import { MENSAJE_MUERTO, equiparObjeto, usarObjeto } from '../reglas/inventario.js';
import { resumenMuerte, volverPorUmbral } from '../reglas/vida.js';
import { textoLargo } from '../texto.js';
import { leerPartida, partidaBorrada, version } from '../partidas/almacen.js';
import { crearPendientes } from '../partidas/pendientes.js';
import { $, S, avisar, guardar, ponerAcento, sinCuenta } from './estado.js';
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

const pendientes = crearPendientes();

// Otra pestaña puede haber jugado, renombrado o borrado la leyenda abierta. Se llama al saberlo y
// antes de cambiarla aquí, así cada cambio parte de lo último guardado; lo propio que otra pestaña
// pisó al guardar a la vez se vuelve a aplicar. Devuelve false cuando la leyenda ya no existe: la
// pantalla vuelve al inicio.
export function seguirGuardada() {
  if (!S.P || sinCuenta()) return true;
  const guardada = leerPartida(S.P.id);
  if (!guardada) {
    if (!partidaBorrada(S.P.id)) return true;
    cancelarTurno();
    S.P = null;
    if (S.pantalla !== 'pInicio') irA('pInicio');
    avisar(LL('Esta leyenda se ha borrado en otra pestaña.', 'This legend was deleted in another tab.'));
    return false;
  }
  if (version(guardada) === version(S.P)) return true;
  S.P = guardada;
  const perdidos = pendientes.perdidos(guardada);
  if (perdidos.length) {
    for (const cambio of perdidos) cambio(S.P);
    guardarPropio(perdidos);
  }
  if (S.pantalla === 'pJuego') {
    pintarRegistro();
    redibujar();
    // La narración que está llegando sigue a la vista.
    if (S.turno) $('registro').append(S.turno.caja);
  }
  return true;
}

function guardarPropio(cambios) {
  const r = guardar();
  if (r.ok && !r.temporal && !r.ajena) for (const c of cambios) pendientes.apuntar(version(S.P), c);
  return r;
}

// Cambia la leyenda abierta y la guarda, partiendo siempre de lo último guardado. `cambio(P)`
// solo toca la partida (puede repetirse sobre otra copia) y devuelve false si no cambió nada.
// Devuelve false si la leyenda ya no está.
export function cambiarLeyenda(cambio) {
  // Si otra pestaña se adelanta justo al guardar, se repite sobre lo suyo; más de dos veces seguidas
  // no pasa con personas jugando.
  for (let i = 0; i < 3; i++) {
    if (!S.P || !seguirGuardada()) return false;
    if (cambio(S.P) === false) return true;
    if (guardarPropio([cambio]).ajena !== 'cambiada') return !!S.P;
  }
  return false;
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
  const x = textoLargo(entrada, 500);
  if (!x || S.ocupado || !S.P) return;
  $('accion').value = '';
  ajustarAlto();
  let r = null;
  const sigue = cambiarLeyenda((P) => {
    r = comandoLocal(P, x, { idioma: idi() });
    return r.local && !r.pide;
  });
  if (!sigue) return;
  if (r.local) {
    if (r.pide) alPedir(r.pide);
    else {
      pintarNuevas();
      redibujar();
    }
    return;
  }
  if (S.P.muerto) {
    avisar(LL(MENSAJE_MUERTO.es, MENSAJE_MUERTO.en));
    return;
  }
  cambiarLeyenda((P) => { anotarYo(P, x); });
  pintarNuevas();
  turnoIA(x, false);
}

function ajustarAlto() {
  const a = $('accion');
  a.style.height = 'auto';
  a.style.height = Math.min(160, a.scrollHeight) + 'px';
}

// El botón es de lo que se ve: el objeto se busca por nombre y tipo en lo último guardado, por si
// otra pestaña cambió el inventario.
function usarDesdeFicha(i) {
  const visto = S.P?.inv[Number(i)];
  if (!visto || S.ocupado) return;
  let r = null;
  cambiarLeyenda((P) => {
    const item = P.inv.find((o) => o.n === visto.n && o.t === visto.t);
    if (!item) return false;
    r = item.t === 'arma' || item.t === 'armadura'
      ? equiparObjeto(P, item, { idioma: idi(), ocupado: S.ocupado })
      : usarObjeto(P, item, { idioma: idi(), ocupado: S.ocupado });
    return r.cambio;
  });
  if (r?.turno) return enviar(r.turno);
  if (r?.cambio) {
    pintarNuevas();
    redibujar();
  }
}

export function conectarJuego() {
  S.seguir = seguirGuardada;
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
    if (ev.target.closest('[data-nueva]')) {
      guardar();
      irA('pMundo');
      return;
    }
    if (ev.target.closest('[data-umbral]') && cambiarLeyenda((P) => volverPorUmbral(P, idi()))) {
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
