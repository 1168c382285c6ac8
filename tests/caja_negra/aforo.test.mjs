// El aforo de conexiones: llenas de conexiones que solo esperan, la nueva entra desalojando a la
// más antigua; llenas de conexiones ocupadas, la nueva recibe 503 y se cierra. Con pocos
// descriptores el aforo es pequeño (un tercio de lo que queda tras un margen).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import { arrancarLanzador, pedir, analizarRespuestas, crudo } from '../comun/lanzador.mjs';

// 200 descriptores, sin poder subirlos: caben (200 - 64) / 3 = 45 conexiones.
const AFORO = 45;
let l;
before(async () => { l = await arrancarLanzador({ envoltorio: ['prlimit', '--nofile=200:200'] }); });
after(async () => { await l?.parar(); });

// Abre `n` conexiones que mandan `datos` y se quedan abiertas; anota cuáles cierra el lanzador.
function abrir(n, datos) {
  return Promise.all(Array.from({ length: n }, () => new Promise((resolve) => {
    const s = net.connect(l.puerto, '127.0.0.1');
    s.cerrada = false;
    s.recibido = '';
    s.on('data', (d) => (s.recibido += d.toString('latin1')));
    s.on('close', () => (s.cerrada = true));
    s.on('error', () => {});
    s.once('connect', () => (datos ? s.write(datos, () => resolve(s)) : resolve(s)));
  })));
}

async function hastaQue(cond, que, ms = 15000) {
  const limite = Date.now() + ms;
  while (!cond()) {
    if (Date.now() > limite) throw new Error(`no llegó: ${que}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

test('lleno de conexiones que esperan: la nueva entra y sale la más antigua', async () => {
  const ociosas = await abrir(AFORO);
  for (let i = 0; i < 5; i++) {
    const r = await pedir(l.puerto, { ruta: '/app/latido' });
    assert.equal(r.estado, 204, `latido ${i}`);
  }
  // Ha salido la más antigua (y quizá las siguientes), nunca una más nueva que otra que sigue.
  await hastaQue(() => ociosas[0].cerrada, 'la más antigua cerrada');
  const cerradas = ociosas.map((x) => x.cerrada);
  assert.deepEqual(cerradas, [...cerradas].sort((a, b) => b - a), 'salió una más nueva antes que una más antigua');
  assert.ok(!cerradas.at(-1), 'salió la última en llegar');
  for (const s of ociosas) s.destroy();
});

test('lleno de conexiones ocupadas: la nueva recibe 503 y se cierra; al irse, se vuelve a atender', async () => {
  // Cuerpos que no llegan: la conexión está atendiendo su petición, no se desaloja. El "100
  // Continue" dice que el lanzador ya leyó sus cabeceras y espera el cuerpo.
  const cuerpo = `POST /app/latido HTTP/1.1\r\nHost: 127.0.0.1:${l.puerto}\r\nExpect: 100-continue\r\nContent-Length: 1000\r\n\r\n`;
  const ocupadas = await abrir(AFORO, cuerpo);
  await hastaQue(() => ocupadas.every((x) => x.recibido.startsWith('HTTP/1.1 100 ')), 'todas leyendo su cuerpo');
  const r = analizarRespuestas(await crudo(l.puerto, `GET /app/info HTTP/1.1\r\nHost: 127.0.0.1:${l.puerto}\r\n\r\n`, { ms: 5000 }));
  assert.equal(r.length, 1);
  assert.equal(r[0].estado, 503);
  assert.equal(r[0].cabeceras.connection, 'close');
  assert.equal(r[0].texto, '503 Service Unavailable\n');
  assert.ok(ocupadas.every((s) => !s.cerrada), 'se cerró una conexión ocupada');
  for (const s of ocupadas) s.destroy();
  let info;
  const limite = Date.now() + 15000;
  do info = await pedir(l.puerto, { ruta: '/app/info' }); while (info.estado === 503 && Date.now() < limite);
  assert.equal(info.estado, 200);
});
