// Fallos y clientes hostiles contra el lanzador real: el motor muere a medio flujo, la nube corta
// conexiones, mil clientes se van a media petición, clientes lentos (slowhttptest) y peticiones
// en cadena. Se comprueba lo que pasa, nunca cuánto tarda: el límite de cada prueba solo evita
// que una que se cuelgue se quede ahí para siempre.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { readFileSync, readdirSync, mkdtempSync, rmSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { arrancarLanzador, pedir, crudo, analizarRespuestas, esperar, RAIZ } from '../comun/lanzador.mjs';
import { saltarSiFalta } from '../comun/saltos.mjs';

const MOTOR_PARADO = '{"error":"El motor de IA no está en marcha."}';
const SIN_CONEXION = '{"error":"No hay conexión con Brisel Nube. Comprueba tu internet o usa el modo Privado."}\n';
const INFO_SIN_CONEXION = '{"disponible":false}';
const LIMITE = { timeout: 120000 };

// Espera a que se cumpla algo que depende de otro proceso; el límite solo evita colgarse.
async function esperarQue(cond, ms = 30000) {
  const limite = Date.now() + ms;
  while (!(await cond())) {
    if (Date.now() > limite) throw new Error('no llegó a cumplirse');
    await esperar(20);
  }
}

// ---------- el motor falso, en otro proceso para poder matarlo ----------
async function arrancarMotorAparte() {
  const p = spawn(process.execPath, [path.join(RAIZ, 'tests/falsos/motor.mjs'), '--puerto', '11434', '--pausa', '5'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  p.fin = new Promise((r) => p.on('exit', r));
  await new Promise((resolve, reject) => {
    p.stdout.once('data', resolve);
    p.once('exit', () => reject(new Error('el motor falso no arrancó')));
  });
  return p;
}
const vivo = (p) => p !== undefined && p.exitCode === null && p.signalCode === null;
const controlMotor = (orden) => fetch('http://127.0.0.1:11434/__control', { method: 'POST', body: JSON.stringify(orden) });

// ---------- una nube que corta conexiones a su manera ----------
// modo: 'cerrar' (acepta y cierra sin leer), 'reset' (lee y responde con RST),
// 'cabeceras' (media línea de cabeceras y cierra), 'cuerpo' (cabeceras y un trozo y cierra).
function arrancarNubeBrusca() {
  const nube = { modo: 'cerrar', sockets: new Set() };
  const srv = net.createServer((s) => {
    nube.sockets.add(s);
    s.on('close', () => nube.sockets.delete(s));
    s.on('error', () => {});
    if (nube.modo === 'cerrar') return void s.destroy();
    let recibido = '';
    s.on('data', (d) => {
      recibido += d;
      if (!recibido.includes('\r\n\r\n')) return;
      s.removeAllListeners('data');
      if (nube.modo === 'reset') return void s.resetAndDestroy();
      if (nube.modo === 'cabeceras') return void s.end('HTTP/1.1 200 OK\r\nContent-Type: applic');
      const trozo = '{"texto":"Hola "}\n';
      s.write('HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\nTransfer-Encoding: chunked\r\n\r\n' +
        `${Buffer.byteLength(trozo).toString(16)}\r\n${trozo}\r\n`, () => setTimeout(() => s.resetAndDestroy(), 50));
    });
  });
  return new Promise((resolve) => srv.listen(0, '127.0.0.1', () => {
    nube.url = `http://127.0.0.1:${srv.address().port}`;
    nube.cerrar = () => new Promise((r) => { for (const s of nube.sockets) s.destroy(); srv.close(() => r()); });
    resolve(nube);
  }));
}

// ---------- lo que se mira del proceso del lanzador ----------
function hilos(pid) { return Number(/^Threads:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]); }
function descriptores(pid) { return readdirSync(`/proc/${pid}/fd`).length; }

// Una respuesta leída según llega, decodificando el troceado; dice si llegó el trozo final.
function abrirFlujo(puerto, peticion) {
  const s = net.connect(puerto, '127.0.0.1');
  const f = { estado: 0, cabeceras: '', cuerpo: '', final: false, cerrada: false, sobra: '' };
  let buf = Buffer.alloc(0);
  const avisos = new Set();
  s.on('connect', () => s.write(peticion));
  s.on('error', () => {});
  s.on('close', () => { f.cerrada = true; for (const a of avisos) a(); });
  s.on('data', (d) => {
    buf = Buffer.concat([buf, d]);
    if (!f.cabeceras) {
      const fin = buf.indexOf('\r\n\r\n');
      if (fin < 0) return;
      f.cabeceras = buf.subarray(0, fin).toString('latin1');
      f.estado = Number(f.cabeceras.split(' ')[1]);
      buf = buf.subarray(fin + 4);
    }
    while (!f.final) {
      const fl = buf.indexOf('\r\n');
      if (fl < 0) break;
      const largo = parseInt(buf.subarray(0, fl).toString('latin1'), 16);
      if (buf.length < fl + 2 + largo + 2) break;
      if (largo === 0) f.final = true;
      else f.cuerpo += buf.subarray(fl + 2, fl + 2 + largo).toString('utf8');
      buf = buf.subarray(fl + 2 + largo + 2);
    }
    f.sobra = buf.toString('latin1');
    for (const a of avisos) a();
  });
  f.hasta = (cond) => new Promise((resolve, reject) => {
    const mirar = () => {
      if (cond()) { avisos.delete(mirar); resolve(); } else if (f.cerrada) { avisos.delete(mirar); reject(new Error(`cerrada antes de tiempo: ${f.cuerpo}`)); }
    };
    avisos.add(mirar);
    mirar();
  });
  f.cerrar = () => s.destroy();
  return f;
}

let lanzador;
let nube;
let motor;
const P = () => lanzador.puerto;
const host = () => `Host: 127.0.0.1:${P()}\r\n`;
const infoResponde = async () => {
  const r = await pedir(P(), { ruta: '/app/info' });
  return r.estado === 200 && JSON.parse(r.texto).app === 'duziduz';
};

before(async () => {
  nube = await arrancarNubeBrusca();
  lanzador = await arrancarLanzador({ env: { BRISEL_WEB_NUBE: nube.url } });
});
after(async () => {
  await lanzador?.parar();
  await nube?.cerrar();
  if (vivo(motor)) { motor.kill('SIGKILL'); await motor.fin; }
});

test('el motor muere a medio flujo: el cliente lo ve cortado y el lanzador sigue sirviendo', LIMITE, async () => {
  motor = await arrancarMotorAparte();
  const lineas = ['{"message":{"role":"assistant","content":"Hola"},"done":false}\n',
    '{"message":{"role":"assistant","content":", qué"},"done":false}\n'];
  await controlMotor({ accion: 'responder', guion: { ruta: '/api/chat', lineas, colgar: true } });
  const cuerpo = '{"model":"llama3.2:3b","messages":[{"role":"user","content":"hola"}],"stream":true}';
  const f = abrirFlujo(P(), `POST /api/chat HTTP/1.1\r\n${host()}Content-Type: application/json\r\n` +
    `Content-Length: ${Buffer.byteLength(cuerpo)}\r\n\r\n${cuerpo}`);
  await f.hasta(() => f.cuerpo === lineas.join(''));
  motor.kill('SIGKILL');
  await motor.fin;
  await f.hasta(() => f.cerrada || f.final);
  assert.equal(f.estado, 200);
  assert.match(f.cabeceras, /transfer-encoding: chunked/i);
  assert.equal(f.cuerpo, lineas.join(''));
  // Sin el trozo final: el cliente distingue un flujo roto de uno terminado.
  assert.equal(f.final, false);
  assert.equal(f.sobra, '');

  assert.ok(await infoResponde());
  const parado = await pedir(P(), { metodo: 'POST', ruta: '/api/chat', cuerpo });
  assert.equal(parado.estado, 502);
  assert.equal(parado.texto, MOTOR_PARADO);

  // Con el motor de vuelta, el proxy vuelve a funcionar entero.
  motor = await arrancarMotorAparte();
  const otra = abrirFlujo(P(), `POST /api/chat HTTP/1.1\r\n${host()}Connection: close\r\n` +
    `Content-Length: ${Buffer.byteLength(cuerpo)}\r\n\r\n${cuerpo}`);
  await otra.hasta(() => otra.final);
  const ultimas = otra.cuerpo.trim().split('\n').map((l) => JSON.parse(l));
  assert.equal(ultimas.at(-1).done, true);
});

test('la nube corta conexiones de golpe: respuesta fija si no hubo respuesta, flujo cortado si la hubo', LIMITE, async () => {
  for (const modo of ['cerrar', 'reset', 'cabeceras']) {
    nube.modo = modo;
    const info = await pedir(P(), { ruta: '/nube/info?idioma=es' });
    assert.equal(info.estado, 200, modo);
    assert.equal(info.texto, INFO_SIN_CONEXION, modo);
    const chat = await pedir(P(), { metodo: 'POST', ruta: '/nube/chat', cuerpo: '{"mensajes":[]}' });
    assert.equal(chat.estado, 200, modo);
    assert.equal(chat.cabeceras['content-type'], 'application/json', modo);
    assert.equal(chat.texto, SIN_CONEXION, modo);
  }

  nube.modo = 'cuerpo';
  const f = abrirFlujo(P(), `POST /nube/chat HTTP/1.1\r\n${host()}Content-Length: 2\r\n\r\n{}`);
  await f.hasta(() => f.cerrada || f.final);
  assert.equal(f.estado, 200);
  assert.match(f.cabeceras, /content-type: application\/x-ndjson/i);
  assert.equal(f.cuerpo, '{"texto":"Hola "}\n');
  assert.equal(f.final, false);
  assert.ok(await infoResponde());
});

test('mil clientes que se van a media petición no dejan hilos ni sockets atrás', LIMITE, async () => {
  assert.ok(await infoResponde());
  await esperar(200);
  const pid = lanzador.proc.pid;
  const hilosAntes = hilos(pid);
  const fdAntes = descriptores(pid);
  // Cinco maneras de quedarse a medias, repartidas entre los mil.
  const formas = [
    `GET /app/info HTTP/1.1\r\n${host()}X-A-Medias: `,
    `POST /api/chat HTTP/1.1\r\n${host()}Content-Length: 100000\r\n\r\n{"model":"llama3.2:3b","mess`,
    `POST /nube/chat HTTP/1.1\r\n${host()}Content-Length: 5000\r\n\r\n{"mensajes":[`,
    `POST /app/latido HTTP/1.1\r\n${host()}Transfer-Encoding: chunked\r\n\r\n10\r\nabc`,
    `GET /marca.css HTTP/1.1\r\n${host()}\r\n`, // este se va sin leer la respuesta
  ];
  const sockets = await Promise.all(Array.from({ length: 1000 }, (_, i) => new Promise((resolve, reject) => {
    const s = net.connect(P(), '127.0.0.1');
    s.on('error', () => {});
    s.once('connect', () => s.write(formas[i % formas.length], () => resolve(s)));
    s.once('close', () => reject(new Error('el lanzador cerró una conexión a medias')));
  })));
  // Cada conexión tiene su hilo mientras espera el resto de su petición.
  await esperarQue(() => hilos(pid) >= hilosAntes + 800);
  sockets.forEach((s, i) => {
    s.removeAllListeners('close');
    if (i % 2) s.resetAndDestroy(); else s.destroy();
  });
  await esperarQue(() => hilos(pid) <= hilosAntes && descriptores(pid) <= fdAntes);
  assert.ok(await infoResponde());
});

// slowhttptest (Debian) mantiene abiertas muchas conexiones que mandan las cabeceras o el cuerpo
// gota a gota; mientras tanto, /app/info por una conexión nueva sigue contestando.
const haySlowhttptest = spawnSync('sh', ['-c', 'command -v slowhttptest']).status === 0;
for (const [nombre, args] of [
  ['cabeceras lentas', ['-H', '-u', '/app/info']],
  ['cuerpo lento', ['-B', '-t', 'POST', '-s', '65536', '-u', '/api/chat']],
]) {
  test(`clientes de ${nombre}: /app/info sigue contestando`, {
    ...LIMITE, skip: saltarSiFalta(!haySlowhttptest, 'falta slowhttptest (scripts/dependencias.sh pruebas)'),
  }, async () => {
    const pid = lanzador.proc.pid;
    const hilosAntes = hilos(pid);
    const dir = mkdtempSync(path.join(os.tmpdir(), 'brisel-lento-'));
    const url = `http://127.0.0.1:${P()}${args.at(-1)}`;
    // 300 conexiones, 10 bytes cada segundo, 6 segundos de prueba.
    const lento = spawn('slowhttptest', [...args.slice(0, -1), url, '-c', '300', '-r', '300', '-i', '1', '-x', '10',
      '-l', '6', '-p', '3', '-g', '-o', path.join(dir, 'lento')], { stdio: 'ignore' });
    const fin = new Promise((r) => lento.on('exit', r));
    let terminado = false;
    fin.then(() => (terminado = true));
    // Que de verdad haya conexiones lentas abiertas antes de preguntar.
    await esperarQue(() => terminado || hilos(pid) >= hilosAntes + 100);
    assert.equal(terminado, false, 'slowhttptest terminó antes de abrir sus conexiones');
    let respuestas = 0;
    while (!terminado) {
      assert.ok(await infoResponde());
      respuestas++;
      await esperar(100);
    }
    assert.equal(await fin, 0);
    assert.ok(respuestas > 0);
    // Su informe: cuántas conexiones llegó a tener abiertas, y si su propia sonda vio el servicio.
    const filas = readFileSync(path.join(dir, 'lento.csv'), 'utf8').trim().split('\n').slice(1).map((l) => l.split(',').map(Number));
    rmSync(dir, { recursive: true, force: true });
    assert.ok(Math.max(...filas.map((f) => f[3])) >= 100, `conexiones abiertas: ${filas.map((f) => f[3])}`);
    assert.ok(filas.every((f) => f[4] > 0), `sonda de slowhttptest: ${filas.map((f) => f[4])}`);
    // Al irse, sus hilos terminan.
    await esperarQue(() => hilos(pid) <= hilosAntes);
    assert.ok(await infoResponde());
  });
}

test('peticiones en cadena por una conexión: cada una con su respuesta, en orden, y nada tras el cierre', LIMITE, async () => {
  if (!vivo(motor)) motor = await arrancarMotorAparte();
  const chat = '{"model":"llama3.2:3b","messages":[{"role":"user","content":"uno"}],"stream":true}';
  const latido = 'x'.repeat(300);
  const datos = [
    `POST /api/chat HTTP/1.1\r\n${host()}Content-Type: application/json\r\nContent-Length: ${Buffer.byteLength(chat)}\r\n\r\n${chat}`,
    `GET /app/info HTTP/1.1\r\n${host()}\r\n`,
    `GET /no-existe.txt HTTP/1.1\r\n${host()}\r\n`,
    `POST /app/latido HTTP/1.1\r\n${host()}Content-Length: ${latido.length}\r\n\r\n${latido}`,
    `GET /nube/listas HTTP/1.1\r\n${host()}\r\n`,
    `GET /marca.css HTTP/1.1\r\n${host()}Connection: close\r\n\r\n`,
    `GET /app/info HTTP/1.1\r\n${host()}\r\n`, // tras el cierre: nadie la contesta
  ].join('');
  const r = analizarRespuestas(await crudo(P(), datos, { ms: 3000 }));
  assert.deepEqual(r.map((x) => x.estado), [200, 200, 404, 204, 404, 200]);
  const lineas = r[0].texto.trim().split('\n').map((l) => JSON.parse(l));
  assert.equal(lineas.at(-1).done, true);
  assert.match(lineas.map((l) => l.message.content).join(''), /uno/);
  assert.equal(JSON.parse(r[1].texto).app, 'duziduz');
  assert.equal(r[2].texto, '404 page not found\n');
  assert.equal(r[4].texto, '404 page not found\n');
  assert.equal(r[5].cabeceras['content-type'], 'text/css; charset=utf-8');
  assert.equal(r[5].cuerpo.toString(), readFileSync(path.join(RAIZ, 'web/marca.css'), 'utf8'));
});
