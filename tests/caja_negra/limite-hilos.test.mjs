// Con el límite de procesos del usuario alcanzado, el hilo de una conexión nueva no se puede
// crear: esa conexión se cierra y el lanzador sigue sirviendo a las demás.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, mkdtempSync, copyFileSync, chmodSync } from 'node:fs';
import { tmpdir } from 'node:os';
import net from 'node:net';
import path from 'node:path';
import { BINARIO, arrancarLanzador, pedir, esperar } from '../comun/lanzador.mjs';
import { saltarSiFalta } from '../comun/saltos.mjs';

const NOBODY = 65534;

// Hilos que ya tiene el usuario en toda la máquina: cuentan para su límite.
function hilosDelUsuario(uid) {
  let total = 0;
  for (const pid of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const estado = readFileSync(`/proc/${pid}/status`, 'utf8');
      if (Number(/^Uid:\s+(\d+)/m.exec(estado)[1]) === uid) total += Number(/^Threads:\s+(\d+)/m.exec(estado)[1]);
    } catch { /* el proceso ya terminó */ }
  }
  return total;
}

test('sin hilos para más conexiones: se cierran las que sobran y el proceso sigue', {
  skip: saltarSiFalta(process.getuid() !== 0, 'hace falta ser root para lanzarlo como otro usuario con su límite'),
  timeout: 60000,
}, async () => {
  // El principal, el vigilante y la comprobación del motor del arranque, y poco más.
  const limite = hilosDelUsuario(NOBODY) + 6;
  // nobody tiene que poder llegar al programa: el clon puede estar en una carpeta solo del dueño.
  const dir = mkdtempSync(path.join(tmpdir(), 'brisel-nobody-'));
  chmodSync(dir, 0o755);
  const binario = path.join(dir, 'brisel');
  copyFileSync(BINARIO, binario);
  chmodSync(binario, 0o755);
  const l = await arrancarLanzador({
    binario,
    envoltorio: ['setpriv', `--reuid=${NOBODY}`, `--regid=${NOBODY}`, '--clear-groups', 'prlimit', `--nproc=${limite}`],
  });
  try {
    const sockets = await Promise.all(Array.from({ length: 20 }, () => new Promise((resolve, reject) => {
      const s = net.connect(l.puerto, '127.0.0.1');
      s.cerrada = false;
      s.on('close', () => (s.cerrada = true));
      s.on('error', () => {});
      s.once('connect', () => resolve(s));
      s.once('error', reject);
    })));
    const limiteEspera = Date.now() + 20000;
    while (!sockets.some((s) => s.cerrada) && Date.now() < limiteEspera) await esperar(20);
    assert.ok(sockets.some((s) => s.cerrada), 'ninguna conexión se quedó sin hilo');
    assert.equal(l.codigo, undefined, `el lanzador terminó: ${l.errores}`);
    for (const s of sockets) s.destroy();
    // Sus hilos terminan y las conexiones nuevas vuelven a tener el suyo.
    let r;
    while (Date.now() < limiteEspera) {
      r = await pedir(l.puerto, { ruta: '/app/info' }).catch(() => null);
      if (r?.estado === 200) break;
      await esperar(50);
    }
    assert.equal(r?.estado, 200);
    assert.equal(JSON.parse(r.texto).app, 'duziduz');
  } finally {
    await l.parar();
  }
});
