// El vigilante con el reloj de verdad: largo (unos cuatro minutos y medio), por eso va aparte.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { arrancarLanzador, esperar, esperarFin, pedir } from '../comun/lanzador.mjs';

test('los latidos lo mantienen vivo; sin ellos termina entre 90 y 101 s después del último', { timeout: 400000 }, async () => {
  const l = await arrancarLanzador();
  try {
    const inicio = Date.now();
    let ultimo = 0;
    // Sin latidos terminaría a los 150 o 160 s; con uno cada 20 s sigue a los 170 s.
    while (Date.now() - inicio < 170000) {
      const r = await pedir(l.puerto, { ruta: '/app/latido' });
      assert.equal(r.estado, 204);
      ultimo = Date.now();
      assert.equal(await esperarFin(l, 20000), null, 'terminó con latidos');
    }
    // Otras peticiones no cuentan como latido.
    const finPrevisto = esperarFin(l, 110000);
    for (let i = 0; i < 8; i++) {
      await pedir(l.puerto, { ruta: '/app/info' });
      await esperar(10000);
      if (l.codigo !== undefined) break;
    }
    const fin = await finPrevisto;
    assert.deepEqual(fin, { codigo: 0, senal: null });
    const silencio = (Date.now() - ultimo) / 1000;
    assert.ok(silencio > 89 && silencio < 103, `terminó ${silencio} s después del último latido`);
  } finally {
    await l.parar();
  }
});
