// Elegir mundo y crear el personaje.
import { esc } from '../../comun/escapar.js';
import { ROL } from '../datos/mundos.js';
import { frag } from '../datos/consultas.js';
import { escenaDe } from '../escenas/dibujos.js';
import { crearPersonaje, escenaInicial } from '../partidas/personaje.js';
import { anotarEvento } from '../reglas/registro.js';
import { loc } from '../texto.js';
import { $, S, guardar, mostrar, ponerAcento } from './estado.js';
import { LL, T, idi } from './idioma.js';
import { mundosOfrecidos } from './inicio.js';
import { irA } from './pantallas.js';
import { empezarJuego } from './juego.js';
import { turnoIA } from '../narracion/turno.js';
import { accionInicio } from '../narracion/mensajes.js';

export function pintarMundos() {
  $('listaMundos').innerHTML = mundosOfrecidos(S.info.inicio).map((m) => `<button type="button" class="mundo" data-mundo="${esc(m.id)}" style="--c:${m.color}">`
    + `<div class="tira">${escenaDe(m.id)}</div><small>${esc(loc(m.genero, idi()).toUpperCase())}</small><b>${esc(loc(m.nombre, idi()))}</b>`
    + `<p>${esc(loc(m.lema, idi()))}</p>${m.energia ? `<small>${esc(LL('Energía', 'Energy'))}: ${esc(loc(m.energia, idi()))}</small>` : ''}</button>`).join('');
}

export function elegirMundo(id) {
  const m = id === 'libre' ? ROL.libre : frag(id);
  if (!m) return;
  S.eleccion = { fragmento: m.id, clase: null };
  const libre = m.id === 'libre';
  ponerAcento(m.id);
  $('pjBanda').innerHTML = escenaDe(m.id);
  $('pjTitulo').textContent = LL('Tu personaje en ', 'Your character in ') + loc(m.nombre, idi());
  $('pjLema').textContent = libre ? LL('Describe el mundo e inventa tu clase. El máster creará la escena inicial.',
    'Describe the world and invent your class. The game master will create the opening scene.') : loc(m.lema, idi());
  mostrar('campoMundo', libre);
  mostrar('tituloClases', !libre);
  mostrar('clases', !libre);
  $('etiquetaInventada').textContent = libre ? T('Clase') : T('…o inventa la tuya');
  $('pjError').textContent = '';
  $('pjClase').value = '';
  $('clases').innerHTML = libre ? '' : m.clases.map((c, i) => `<button type="button" class="clase" data-clase="${i}" aria-pressed="false">`
    + `<b>${esc(loc(c.n, idi()))}</b><p>${esc(loc(c.d, idi()))}</p>`
    + `<small>${esc(LL('Vida', 'Life'))} ${c.vida} · ${esc(loc(m.energia, idi()))} ${c.energia} · ${esc(loc(c.arma.n, idi()))} (${c.arma.min}-${c.arma.max})</small></button>`).join('');
  irA('pPj');
  (libre ? $('pjMundo') : $('pjNombre')).focus();
}

function marcarClase() {
  for (const b of $('clases').querySelectorAll('[data-clase]')) b.setAttribute('aria-pressed', String(Number(b.dataset.clase) === S.eleccion.clase));
}

function empezar() {
  const error = (texto, foco) => {
    $('pjError').textContent = texto;
    foco?.focus();
  };
  const libre = S.eleccion.fragmento === 'libre';
  const nombre = $('pjNombre').value.trim();
  const mundo = $('pjMundo').value.trim();
  const inventada = $('pjClase').value.trim();
  if (!nombre) return error(LL('Ponle un nombre a tu personaje.', 'Give your character a name.'), $('pjNombre'));
  if (libre && mundo.length < 10) return error(LL('Describe tu mundo en una frase.', 'Describe your world in one sentence.'), $('pjMundo'));
  if (S.eleccion.clase === null && !inventada) return error(LL('Elige una clase o inventa una.', 'Choose a class or invent one.'));
  const P = crearPersonaje({ mundo: S.eleccion.fragmento, clase: inventada ? null : S.eleccion.clase, claseInventada: inventada, nombre, mundoLibre: mundo }, { idioma: idi() });
  if (!P) return error(LL('Elige una clase o inventa una.', 'Choose a class or invent one.'));
  S.P = P;
  if (libre) {
    anotarEvento(P, LL('✦ Nace un mundo nuevo ✦', '✦ A new world is born ✦'));
    guardar();
    empezarJuego();
    turnoIA(accionInicio(P, idi()), true);
  } else {
    escenaInicial(P, idi());
    guardar();
    empezarJuego();
  }
}

export function conectarCrear() {
  $('listaMundos').addEventListener('click', (ev) => {
    const b = ev.target.closest('[data-mundo]');
    if (b) elegirMundo(b.dataset.mundo);
  });
  $('clases').addEventListener('click', (ev) => {
    const b = ev.target.closest('[data-clase]');
    if (!b) return;
    S.eleccion.clase = Number(b.dataset.clase);
    $('pjClase').value = '';
    marcarClase();
  });
  $('pjClase').addEventListener('input', () => {
    if ($('pjClase').value.trim()) {
      S.eleccion.clase = null;
      marcarClase();
    }
  });
  $('btnEmpezar').addEventListener('click', empezar);
  $('volverInicio').addEventListener('click', () => irA('pInicio'));
  $('volverMundo').addEventListener('click', () => irA('pMundo'));
}
