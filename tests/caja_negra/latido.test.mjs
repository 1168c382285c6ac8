// Latido y salida a petición de la página.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { arrancarLanzador, esperarFin, pedir } from '../comun/lanzador.mjs';

test('el latido contesta 204 con cualquier método', async () => {
  const l = await arrancarLanzador();
  try {
    for (const metodo of ['GET', 'POST', 'HEAD']) {
      const r = await pedir(l.puerto, { metodo, ruta: '/app/latido' });
      assert.equal(r.estado, 204, metodo);
      assert.equal(r.cabeceras['content-length'], undefined);
      assert.equal(r.cabeceras['content-type'], undefined);
      assert.equal(r.cabeceras['x-frame-options'], 'DENY');
    }
  } finally {
    await l.parar();
  }
});

test('GET /app/salir no hace nada; POST contesta 204 y el proceso termina con 0', async () => {
  const l = await arrancarLanzador();
  try {
    const get = await pedir(l.puerto, { ruta: '/app/salir' });
    assert.equal(get.estado, 405);
    assert.equal(await esperarFin(l, 800), null, 'sigue en marcha');

    const post = await pedir(l.puerto, { metodo: 'POST', ruta: '/app/salir' });
    assert.equal(post.estado, 204);
    assert.equal(post.cuerpo.length, 0);
    assert.deepEqual(await esperarFin(l, 5000), { codigo: 0, senal: null });
  } finally {
    await l.parar();
  }
});
