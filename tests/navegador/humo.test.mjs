// El navegador carga la página principal del lanzador con las cabeceras de seguridad.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { arrancarLanzador } from '../comun/lanzador.mjs';
import { abrirNavegador } from '../comun/navegador.mjs';

test('Chromium carga "/" del lanzador con no-store, DENY y nosniff', async () => {
  const l = await arrancarLanzador();
  const nav = await abrirNavegador();
  try {
    const pagina = await nav.newPage();
    const resp = await pagina.goto(l.url + '/');
    assert.equal(resp.status(), 200);
    const h = resp.headers();
    assert.equal(h['cache-control'], 'no-store');
    assert.equal(h['x-frame-options'], 'DENY');
    assert.equal(h['x-content-type-options'], 'nosniff');
    assert.equal(h['content-type'], 'text/html; charset=utf-8');
    assert.ok(h['date']);
    assert.equal(await pagina.evaluate(() => document.readyState), 'complete');
  } finally {
    await nav.close();
    await l.parar();
  }
});
