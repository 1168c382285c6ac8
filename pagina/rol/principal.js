// rol.js: la página del juego de rol. Idioma, pantallas, máster y arranque.
import { leerActiva, leerPartidas, leerTemporal } from './partidas/almacen.js';
import { anotarEvento } from './reglas/registro.js';
import { $, S, guardar, ponerAcento, sinCuenta } from './pantallas/estado.js';
import { LORE, LL, SUBTITULO, TITULO, aplicarEN, elegirIdioma, idi, ponerIdioma } from './pantallas/idioma.js';
import { alEntrarEn, irA } from './pantallas/pantallas.js';
import { pintarLeyendas, pintarNexo } from './pantallas/inicio.js';
import { conectarCrear, elegirMundo, pintarMundos } from './pantallas/crear.js';
import { conectarJuego, empezarJuego } from './pantallas/juego.js';
import { abrirCargar, accionMenu, conectarDialogos, pedirGuardar } from './pantallas/dialogos.js';
import { ponerPedidos } from './pantallas/pedidos.js';
import { seguirOtrasPestanas } from './pantallas/pestanas.js';
import { conectarInterruptor, detectarMotor, refrescarTurnos } from './motor/eleccion.js';
import { latirSiLanzador } from '../comun/latido.js';

function idioma() {
  let almacen = null;
  try {
    almacen = localStorage;
  } catch {
    almacen = null;
  }
  ponerIdioma(elegirIdioma({ buscar: location.search, almacen, navegador: navigator.language }));
  const en = idi() === 'en';
  document.documentElement.lang = idi();
  document.title = en ? TITULO.en : TITULO.es;
  $('subtitulo').innerHTML = en ? SUBTITULO.en : SUBTITULO.es;
  $('lore').textContent = en ? LORE.en : LORE.es;
  if (en) {
    aplicarEN(document.body);
    $('marcaPeque').textContent = 'rpg';
  }
  const b = $('btnIdioma');
  b.textContent = en ? 'ES' : 'EN';
  b.title = en ? 'Cambiar a español' : 'Switch to English';
  b.addEventListener('click', () => {
    const otro = en ? 'es' : 'en';
    try {
      localStorage.setItem('brisel_idioma', otro);
    } catch {
      // Sin almacén, el idioma va en la dirección.
    }
    const u = new URL(location.href);
    if (u.searchParams.has('lang') || !localStorageDisponible()) u.searchParams.set('lang', otro);
    location.href = u.href;
  });
}

function localStorageDisponible() {
  try {
    return localStorage.getItem('brisel_idioma') !== undefined;
  } catch {
    return false;
  }
}

async function arrancar() {
  try {
    await arrancarPagina();
  } finally {
    // Las pruebas (y los lectores de pantalla) saben así que el arranque terminó.
    $('principal').removeAttribute('aria-busy');
  }
}

async function arrancarPagina() {
  idioma();
  // Servido por el lanzador, el juego lo mantiene en marcha como el chat.
  latirSiLanzador();
  alEntrarEn('pInicio', () => {
    // Fuera de una partida el acento vuelve al verde de la marca (el del Mundo libre).
    ponerAcento('libre');
    pintarLeyendas();
    pintarNexo();
  });
  alEntrarEn('pMundo', () => {
    ponerAcento('libre');
    pintarMundos();
  });
  conectarCrear();
  conectarJuego();
  conectarDialogos();
  seguirOtrasPestanas();
  ponerPedidos((que) => (que === 'guardar' ? pedirGuardar() : que === 'cargar' ? abrirCargar() : accionMenu('nueva')));
  $('btnCrear').addEventListener('click', () => irA('pMundo'));
  $('nexo').addEventListener('click', (ev) => {
    const b = ev.target.closest('[data-mundo]');
    if (!b) return;
    pintarMundos();
    elegirMundo(b.dataset.mundo);
  });
  irA('pInicio');

  await detectarMotor();
  conectarInterruptor(() => {
    if (S.pantalla === 'pInicio') pintarNexo();
  });
  await refrescarTurnos();
  if (S.pantalla === 'pInicio') pintarNexo();

  const nueva = new URLSearchParams(location.search).get('nueva') === '1';
  const temporal = nueva ? null : leerTemporal();
  if (temporal) {
    S.P = temporal;
    if (!sinCuenta()) {
      guardar();
      anotarEvento(S.P, LL('✦ Partida guardada en tu cuenta ✦', '✦ Game saved to your account ✦'));
      guardar();
    }
    empezarJuego();
    return;
  }
  if (nueva || sinCuenta()) return;
  const id = leerActiva();
  const P = id ? leerPartidas().find((x) => x.id === id) : null;
  if (P) {
    S.P = P;
    empezarJuego();
  }
}

arrancar();
