// Clientes lentos o que nunca terminan sus cabeceras se cortan en el plazo, y tras una ráfaga la
// memoria del lanzador vuelve cerca de la que tenía en reposo.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import net from 'node:net';
import http from 'node:http';
import { arrancarLanzador, pedir, esperar } from '../comun/lanzador.mjs';
import { arrancarMotorFalso } from '../falsos/motor.mjs';

const MIB = 1024 * 1024;
// Lo que puede quedar de más tras una ráfaga: cachés del asignador y poco más.
const HOLGURA = 6 * MIB;
// Con un sanitizador la memoria es la suya (cuarentenas, sombras): solo se miran los cortes.
const MEMORIA_PROPIA = !['ASAN_OPTIONS', 'TSAN_OPTIONS'].some((v) => process.env[v]);

let l;
let motor;
before(async () => {
  motor = await arrancarMotorFalso({ pausaChat: 5, respuesta: 'palabra '.repeat(200) });
  l = await arrancarLanzador();
});
after(async () => {
  await l?.parar();
  await motor?.cerrar();
});

const rss = () => Number(/^VmRSS:\s+(\d+) kB/m.exec(readFileSync(`/proc/${l.proc.pid}/status`, 'utf8'))[1]) * 1024;

// La memoria vuelve cuando el lanzador termina con las conexiones; se mira hasta que baje o se acabe el margen.
async function memoriaVuelve(base, ms = 20000) {
  const limite = Date.now() + ms;
  let ahora = rss();
  while (ahora > base + HOLGURA && Date.now() < limite) {
    await esperar(100);
    ahora = rss();
  }
  return ahora;
}

// Un cliente que manda `trozos` poco a poco y anota cuándo lo cortó el lanzador y qué le dijo.
function clienteLento(trozos, cadaMs) {
  return new Promise((resolve) => {
    const s = net.connect(l.puerto, '127.0.0.1');
    const inicio = Date.now();
    let recibido = '';
    let i = 0;
    let temporizador;
    const mandar = () => {
      if (i >= trozos.length) return;
      s.write(trozos[i++]);
      temporizador = setTimeout(mandar, cadaMs);
    };
    s.on('connect', mandar);
    s.on('data', (d) => (recibido += d.toString('latin1')));
    s.on('error', () => {});
    s.on('close', () => {
      clearTimeout(temporizador);
      resolve({ ms: Date.now() - inicio, recibido, mandados: i, todos: trozos.length });
    });
  });
}

async function calentar() {
  await pedir(l.puerto, { ruta: '/app/info' });
  await pedir(l.puerto, { metodo: 'POST', ruta: '/api/chat', cuerpo: '{"model":"llama3.2:3b","messages":[]}', ms: 5000 });
}

test('cabeceras lentas o sin terminar: cortadas en el plazo con 408, y la memoria vuelve', { timeout: 120000 }, async () => {
  await calentar();
  const base = rss();
  const h = `GET /app/info HTTP/1.1\r\nHost: 127.0.0.1:${l.puerto}\r\n`;
  const casos = [
    // [qué, cuántos clientes, trozos, ms entre trozos]
    ['una línea de cabecera cada segundo', 40, [h, ...Array.from({ length: 60 }, (_, i) => `X-Lenta-${i}: a\r\n`)], 1000],
    ['casi 1 MB de cabeceras sin la línea final', 100, [h, ...Array.from({ length: 30 }, () => `X-Relleno: ${'r'.repeat(30000)}\r\n`)], 0],
  ];
  for (const [que, cuantos, trozos, cadaMs] of casos) {
    const resultados = await Promise.all(Array.from({ length: cuantos }, () => clienteLento(trozos, cadaMs)));
    for (const r of resultados) {
      assert.match(r.recibido, /^HTTP\/1\.1 408 /, que);
      // Cortado en el plazo de la sección (unos segundos), no cuando el cliente terminó o se cansó.
      assert.ok(r.ms < 15000, `${que}: cortado a los ${r.ms} ms`);
      if (cadaMs) assert.ok(r.mandados < r.todos, `${que}: llegó a mandarlo todo`);
    }
    const vivo = await pedir(l.puerto, { ruta: '/app/info' });
    assert.equal(vivo.estado, 200, que);
    if (!MEMORIA_PROPIA) continue;
    const despues = await memoriaVuelve(base);
    assert.ok(despues <= base + HOLGURA, `${que}: ${(despues / MIB).toFixed(1)} MiB tras el corte, ${(base / MIB).toFixed(1)} en reposo`);
  }
});

test('ráfaga de 200 respuestas en streaming y reposo: la memoria vuelve cerca de la de reposo', { timeout: 120000 }, async () => {
  await calentar();
  const base = rss();
  const agente = new http.Agent({ keepAlive: false, maxSockets: Infinity });
  const una = () => new Promise((resolve, reject) => {
    const req = http.request({ agent: agente, host: '127.0.0.1', port: l.puerto, method: 'POST', path: '/api/chat', headers: { 'Content-Type': 'application/json' } }, (res) => {
      let lineas = 0;
      res.on('data', (d) => (lineas += d.toString().split('\n').length - 1));
      res.on('end', () => resolve({ estado: res.statusCode, lineas }));
      res.on('error', reject);
    });
    req.on('error', reject);
    req.end(JSON.stringify({ model: 'llama3.2:3b', stream: true, messages: [{ role: 'user', content: 'hola' }] }));
  });
  for (let vuelta = 0; vuelta < 3; vuelta++) {
    const r = await Promise.all(Array.from({ length: 200 }, una));
    assert.ok(r.every((x) => x.estado === 200 && x.lineas > 10), `vuelta ${vuelta}`);
    if (!MEMORIA_PROPIA) continue;
    const despues = await memoriaVuelve(base);
    assert.ok(despues <= base + HOLGURA, `vuelta ${vuelta}: ${(despues / MIB).toFixed(1)} MiB tras la ráfaga, ${(base / MIB).toFixed(1)} en reposo`);
  }
  agente.destroy();
});
