// El juego de rol, abierto desde el chat en la misma pestaña, mantiene solo el lanzador en marcha
// (sin él, el lanzador termina entre 90 y 101 s después del último latido del chat); y cuando el
// lanzador ya no está, el turno lo dice en vez de ofrecer un reintento que no puede funcionar.
import { test, before, after } from 'node:test';
import { mkdirSync } from 'node:fs';
import assert from 'node:assert/strict';
import { escenario, abrirChat } from './comun-chat.mjs';
import { crearLeyenda, jugar } from './comun-rol.mjs';
import { esperar, esperarFin, pedir } from '../comun/lanzador.mjs';
import { LANZADOR_CERRADO } from '../../pagina/rol/pantallas/idioma.js';

const TRES_MINUTOS = 180000;

let e;
before(async () => {
  mkdirSync('/tmp/rolfotos', { recursive: true });
  e = await escenario();
});
after(async () => { await e?.cerrar(); });

test('el juego solo mantiene vivo el lanzador tres minutos y dice cuándo se ha ido', { timeout: TRES_MINUTOS + 90000 }, async () => {
  const { pagina, propios } = await abrirChat(e, { ruta: '/' });
  await pagina.waitForSelector('#enlaceRol:not(.oculto)', { state: 'attached' });
  const latidos = [];
  pagina.on('request', (r) => {
    if (new URL(r.url()).pathname === '/app/latido') latidos.push({ cuando: Date.now(), url: pagina.url() });
  });
  await pagina.evaluate(() => document.getElementById('enlaceRol').click());
  await pagina.waitForURL(/\/rol\.html$/);
  await pagina.waitForSelector('main:not([aria-busy])', { state: 'attached' });
  const enJuego = Date.now();
  await crearLeyenda(pagina, 'Vera Kade');
  await jugar(pagina, 'Exploro el callejón');

  await esperar(TRES_MINUTOS - (Date.now() - enJuego));
  assert.equal(e.lanzador.codigo, undefined, 'el lanzador terminó con el juego abierto');
  const delJuego = latidos.filter((x) => x.cuando >= enJuego && /rol\.html/.test(x.url));
  assert.ok(delJuego.length >= 8, `latidos del juego: ${delJuego.length}`);
  assert.equal((await pedir(e.lanzador.puerto, { ruta: '/app/info' })).estado, 200);

  // El usuario cierra Brisel desde otra pestaña: el siguiente turno lo dice tal cual, sin reintento.
  await pedir(e.lanzador.puerto, { metodo: 'POST', ruta: '/app/salir' });
  assert.ok(await esperarFin(e.lanzador, 5000), 'el lanzador no terminó');
  await jugar(pagina, 'Sigo adelante');
  const aviso = pagina.locator('#registro .ent.aviso').last();
  assert.equal(await aviso.locator('p').textContent(), LANZADOR_CERRADO.es);
  assert.equal(await aviso.locator('button').count(), 0);
  await pagina.screenshot({ path: '/tmp/rolfotos/lanzador-cerrado.png' });
  assert.deepEqual(propios().filter((x) => !/Failed to fetch|ERR_CONNECTION_REFUSED|net::/.test(JSON.stringify(x))), []);
});
