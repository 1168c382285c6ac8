// El trabajador de servicio: la versión web lo registra (ámbito /app/) al acabar de cargar;
// el escritorio, servido desde 127.0.0.1, nunca.
import test, { after, before } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { arrancarLanzador } from '../comun/lanzador.mjs';
import { ARGUMENTOS_CHROMIUM, abrirNavegador } from '../comun/navegador.mjs';

// Un nombre que no es el bucle local, resuelto a 127.0.0.1 solo dentro de este Chromium.
const HOST_WEB = 'brisel.prueba';
let lanzador;
let web;
let nav;

before(async () => {
  lanzador = await arrancarLanzador();
  // La versión web: el mismo árbol bajo /app/ en otro servidor, que no tiene /app/info.
  web = http.createServer(async (pet, res) => {
    const ruta = new URL(pet.url, 'http://x').pathname;
    const r = ruta.startsWith('/app/') && ruta !== '/app/info' ? await fetch(lanzador.url + ruta.slice(4)) : null;
    if (!r || !r.ok) { res.writeHead(404).end(); return; }
    res.writeHead(200, { 'Content-Type': r.headers.get('content-type') });
    res.end(Buffer.from(await r.arrayBuffer()));
  });
  await new Promise((ok) => web.listen(0, '127.0.0.1', ok));
  const origenWeb = `http://${HOST_WEB}:${web.address().port}`;
  nav = await abrirNavegador({
    args: [
      ...ARGUMENTOS_CHROMIUM.filter((a) => !a.startsWith('--host-resolver-rules=')),
      `--host-resolver-rules=MAP ${HOST_WEB} 127.0.0.1 , MAP * ~NOTFOUND , EXCLUDE 127.0.0.1 , EXCLUDE localhost`,
      // Sin https en la prueba: este origen cuenta como seguro, como lo es la web de verdad.
      `--unsafely-treat-insecure-origin-as-secure=${origenWeb}`,
    ],
  });
  nav.origenWeb = origenWeb;
});

after(async () => {
  await nav?.close();
  await new Promise((ok) => (web ? web.close(ok) : ok()));
  await lanzador?.parar();
});

async function registros(url) {
  const pagina = await nav.newPage();
  try {
    await pagina.goto(url, { waitUntil: 'load' });
    await pagina.waitForSelector('main:not([aria-busy])', { state: 'attached' });
    // El registro sale tras el evento load; se da tiempo a que llegue a activarse.
    await pagina.waitForFunction(() => navigator.serviceWorker.getRegistrations().then((r) => r.length > 0), null, { timeout: 3000 }).catch(() => {});
    return await pagina.evaluate(async () => (await navigator.serviceWorker.getRegistrations())
      .map((r) => ({ ambito: new URL(r.scope).pathname, guion: new URL((r.active || r.installing || r.waiting).scriptURL).pathname })));
  } finally {
    await pagina.close();
  }
}

test('la versión web registra sw.js con ámbito /app/; el escritorio no registra nada', async () => {
  assert.deepEqual(await registros(nav.origenWeb + '/app/'), [{ ambito: '/app/', guion: '/app/sw.js' }]);
  assert.deepEqual(await registros(lanzador.url + '/'), []);
});
