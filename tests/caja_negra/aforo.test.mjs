// El aforo de conexiones: llenas de conexiones que solo esperan, la nueva entra desalojando a la
// más antigua; llenas de conexiones ocupadas, el latido entra por la reserva y lo demás recibe
// 503 y se cierra. Con pocos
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

test('lleno de conexiones ocupadas: el latido y la identificación entran por la reserva; lo demás, 503 y cierre; al irse, se vuelve a atender', async () => {
  // Cuerpos que no llegan: la conexión está atendiendo su petición, no se desaloja. El "100
  // Continue" dice que el lanzador ya leyó sus cabeceras y espera el cuerpo.
  const cuerpo = `POST /app/latido HTTP/1.1\r\nHost: 127.0.0.1:${l.puerto}\r\nExpect: 100-continue\r\nContent-Length: 1000\r\n\r\n`;
  const ocupadas = await abrir(AFORO, cuerpo);
  await hastaQue(() => ocupadas.every((x) => x.recibido.startsWith('HTTP/1.1 100 ')), 'todas leyendo su cuerpo');
  const casos = [
    ['GET /app/latido', '', 204],
    ['GET /app/info', '', 200],
    ['GET /', '', 503],
    // Con cuerpo que esperar, ni el latido: la reserva no se deja ocupar por cuerpos lentos.
    ['POST /app/latido', 'Content-Length: 1000\r\n', 503],
  ];
  for (const [linea, extra, estado] of casos) {
    const r = analizarRespuestas(await crudo(l.puerto, `${linea} HTTP/1.1\r\nHost: 127.0.0.1:${l.puerto}\r\n${extra}\r\n`, { ms: 5000 }));
    assert.equal(r.length, 1, linea);
    assert.equal(r[0].estado, estado, linea);
    assert.equal(r[0].cabeceras.connection, 'close', linea);
    if (estado === 503) assert.equal(r[0].texto, '503 Service Unavailable\n', linea);
  }
  assert.ok(ocupadas.every((s) => !s.cerrada), 'se cerró una conexión ocupada');

  // La reserva tiene su tope: de 12 conexiones más que no mandan nada, caben 8 como mucho; a las
  // demás, 503 sin esperar a nada.
  const enReserva = await abrir(12);
  await hastaQue(() => enReserva.filter((s) => s.cerrada).length >= 4, 'las que no caben, cerradas');
  const rechazadas = enReserva.filter((s) => s.cerrada);
  assert.ok(rechazadas.every((s) => s.recibido.startsWith('HTTP/1.1 503 ')), 'cerrada sin 503');
  for (const s of [...ocupadas, ...enReserva]) s.destroy();
  let info;
  const limite = Date.now() + 15000;
  do info = await pedir(l.puerto, { ruta: '/' }); while (info.estado === 503 && Date.now() < limite);
  assert.equal(info.estado, 200);
});
