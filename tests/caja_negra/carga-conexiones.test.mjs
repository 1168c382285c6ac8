// Bajo una avalancha de conexiones ociosas que se renuevan una y otra vez, el latido de la página
// sigue llegando y el lanzador sigue vivo: cada espera tiene plazo y las conexiones, un aforo.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import net from 'node:net';
import { arrancarLanzador, pedir, esperar } from '../comun/lanzador.mjs';

const OCIOSAS = 1100;
const LATIDO_MS = 20000;
const DURACION_MS = 150000;

function abrirOciosa(puerto) {
  return new Promise((resolve) => {
    const s = net.connect(puerto, '127.0.0.1');
    s.cerrada = false;
    s.on('close', () => (s.cerrada = true));
    s.on('error', () => {});
    s.once('connect', () => resolve(s));
    s.once('error', () => resolve(s));
  });
}

const limiteBlando = (pid) => Number(/^Max open files\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/limits`, 'utf8'))[1]);

test('1.100 conexiones ociosas renovadas a cada latido: el lanzador sigue vivo y atiende', { timeout: DURACION_MS + 60000 }, async () => {
  // El límite habitual de 1.024 descriptores: el lanzador sube el blando hasta el duro al arrancar.
  const l = await arrancarLanzador({ envoltorio: ['prlimit', '--nofile=1024:4096'] });
  try {
    assert.equal(limiteBlando(l.proc.pid), 4096);
    let ociosas = [];
    const fallos = [];
    const inicio = Date.now();
    while (Date.now() - inicio < DURACION_MS) {
      // Las que el lanzador cerró (por su plazo o para hacer sitio) vuelven a abrirse, todas a la vez,
      // y el latido llega justo detrás de ellas.
      const vivas = ociosas.filter((s) => !s.cerrada);
      const nuevas = await Promise.all(Array.from({ length: OCIOSAS - vivas.length }, () => abrirOciosa(l.puerto)));
      ociosas = [...vivas, ...nuevas];
      const r = await pedir(l.puerto, { ruta: '/app/latido', ms: 10000 }).catch((e) => ({ estado: String(e) }));
      if (r.estado !== 204) fallos.push(`${Math.round((Date.now() - inicio) / 1000)} s: ${r.estado}`);
      assert.equal(l.codigo, undefined, `el lanzador terminó a los ${Math.round((Date.now() - inicio) / 1000)} s`);
      await esperar(LATIDO_MS);
    }
    assert.deepEqual(fallos, [], 'latidos que no llegaron');
    // Las conexiones que nunca pidieron nada se cerraron: ninguna se queda para siempre.
    assert.ok(ociosas.some((s) => s.cerrada), 'el lanzador no cerró ninguna conexión ociosa');
    const info = await pedir(l.puerto, { ruta: '/app/info', ms: 10000 });
    assert.equal(info.estado, 200);
    assert.equal(JSON.parse(info.texto).app, 'duziduz');
    for (const s of ociosas) s.destroy();
  } finally {
    await l.parar();
  }
});
