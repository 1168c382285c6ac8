// La pantalla de inicio: el mapa del Nexo y las leyendas guardadas.
import { esc } from '../../comun/escapar.js';
import { fechaEnIdioma } from '../../comun/formato-cifras.js';
import { ROL } from '../datos/mundos.js';
import { frag, nombreFrag } from '../datos/consultas.js';
import { escenaDe } from '../escenas/dibujos.js';
import { leerPartidas } from '../partidas/almacen.js';
import { loc } from '../texto.js';
import { $, S, colorMundo } from './estado.js';
import { LL, idi } from './idioma.js';

// Los mundos que se ofrecen, en el orden de los datos y el libre al final.
export function mundosOfrecidos(inicio) {
  const todos = [...ROL.fragmentos, ROL.libre];
  if (!Array.isArray(inicio)) return todos;
  return todos.filter((m) => inicio.includes(m.id));
}

const nombreDe = (m) => loc(m.nombre, idi());

export function pintarNexo() {
  const mundos = mundosOfrecidos(S.info.inicio);
  const n = mundos.length;
  const puntos = mundos.map((m, i) => {
    const a = ((-90 + (i * 360) / n) * Math.PI) / 180;
    return { m, x: 50 + 38 * Math.cos(a), y: 50 + 38 * Math.sin(a) };
  });
  const radios = puntos.map((p) => `<line class="radio" x1="50" y1="50" x2="${p.x.toFixed(2)}" y2="${p.y.toFixed(2)}"/>`).join('');
  const anillo = n > 1 ? puntos.map((p, i) => {
    const q = puntos[(i + 1) % n];
    return `<line class="anillo" x1="${p.x.toFixed(2)}" y1="${p.y.toFixed(2)}" x2="${q.x.toFixed(2)}" y2="${q.y.toFixed(2)}"/>`;
  }).join('') : '';
  $('nexo').innerHTML = `<svg viewBox="0 0 100 100" aria-hidden="true">${radios}${anillo}</svg><div class="aura">AURA</div>`
    + puntos.map((p) => `<button type="button" class="nodo" data-mundo="${esc(p.m.id)}" style="left:${p.x.toFixed(2)}%;top:${p.y.toFixed(2)}%;--c:${p.m.color}" title="${esc(loc(p.m.lema, idi()))}">`
      + `<span class="esfera"></span><b>${esc(nombreDe(p.m))}</b><small>${esc(loc(p.m.genero, idi()).toUpperCase())}</small></button>`).join('');
}

// En el idioma del juego, que lleva el suyo propio.
const fecha = (ms) => fechaEnIdioma(ms, { day: 'numeric', month: 'short' }, idi());

function tarjeta(P) {
  const mundo = P.fragmento || P.origen || 'libre';
  const color = frag(mundo) ? colorMundo(mundo) : frag(P.origen) ? colorMundo(P.origen) : ROL.libre.color;
  const nombre = esc(P.nombre);
  const boton = (accion, titulo, icono, extra = '') =>
    `<button type="button" class="icono${extra}" data-gestion="${accion}" data-id="${esc(P.id)}" title="${esc(titulo)}" aria-label="${esc(titulo + ': ' + P.nombre)}">${icono}</button>`;
  return `<div class="tarjeta${P.archivada ? ' archivada' : ''}" style="--c:${color}" data-abrir="${esc(P.id)}">`
    + `<div class="tira">${escenaDe(mundo)}</div>`
    + `<b>${nombre}${P.muerto ? ' ☠' : ''}</b>`
    + `<small>${esc(P.clase)} · ${esc(LL('Nv', 'Lv'))} ${P.nivel} · ${esc(nombreFrag(mundo, idi()))}</small>`
    + `<small>${esc(P.lugar || '—')} · ${esc(LL('turno', 'turn'))} ${P.turno} · ${esc(fecha(P.actualizada || P.creada))}</small>`
    + '<div class="acciones">'
    + (P.archivada ? boton('restaurar', LL('Recuperar', 'Restore'), '↺') : boton('archivar', LL('Archivar', 'Archive'), '⌂'))
    + boton('renombrar', LL('Renombrar', 'Rename'), '✎')
    + boton('copiar', LL('Guardar una copia', 'Save a copy'), '▣')
    + boton('borrar', LL('Borrar', 'Delete'), '✕', ' borrar')
    + '</div></div>';
}

export function pintarLeyendas() {
  const lista = leerPartidas();
  const caja = $('leyendas');
  if (!lista.length) {
    caja.innerHTML = '';
    return;
  }
  const activas = lista.filter((P) => !P.archivada);
  const archivadas = lista.filter((P) => P.archivada);
  let h = `<h2>${esc(LL('Tus leyendas', 'Your legends'))} <small>${activas.length}</small></h2>`;
  h += activas.length ? `<div class="rejilla">${activas.map(tarjeta).join('')}</div>`
    : `<p class="nota">${esc(LL('No tienes leyendas activas. Crea una o recupera una archivada.', 'No active legends. Start one, or restore an archived one.'))}</p>`;
  if (archivadas.length) {
    h += `<details class="archivadas"><summary>${esc(LL('Archivadas', 'Archived'))} (${archivadas.length})</summary><div class="rejilla">${archivadas.map(tarjeta).join('')}</div></details>`;
  }
  caja.innerHTML = h;
}
