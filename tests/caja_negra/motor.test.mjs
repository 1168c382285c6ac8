// El proxy /api/ hacia el motor local, contra el lanzador real y el motor falso.
// El lanzador de este archivo arranca con variables de proxy que apuntan a un puerto muerto:
// si el tráfico hacia el motor se desviara por ellas, todo acabaría en 502.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import crypto from 'node:crypto';
import { arrancarLanzador, pedir, crudo, analizarRespuestas } from '../comun/lanzador.mjs';
import { arrancarMotorFalso } from '../falsos/motor.mjs';

const LIMITE = 104857600;
const MOTOR_PARADO = '{"error":"El motor de IA no está en marcha."}';
const PROXY_MUERTO = 'http://127.0.0.1:9';

let motor;
let lanzador;

before(async () => {
  motor = await arrancarMotorFalso();
  lanzador = await arrancarLanzador({
    env: {
      http_proxy: PROXY_MUERTO, HTTP_PROXY: PROXY_MUERTO, https_proxy: PROXY_MUERTO,
      HTTPS_PROXY: PROXY_MUERTO, ALL_PROXY: PROXY_MUERTO, all_proxy: PROXY_MUERTO,
    },
  });
  // La comprobación del motor al arrancar pregunta por /api/version: que no se cuele en las pruebas.
  await motor.esperarPeticion('/api/version');
});
after(async () => {
  await lanzador?.parar();
  await motor?.cerrar();
});
beforeEach(() => motor.limpiar());

// Un flujo troceado leído a medida que llega: trozos tal como vienen en la conexión.
function abrirFlujo(puerto, peticion) {
  const s = net.connect(puerto, '127.0.0.1');
  const f = { socket: s, estado: 0, cabeceras: null, trozos: [], terminado: false, cerrado: false };
  let buf = Buffer.alloc(0);
  const avisos = new Set();
  const avisar = () => { for (const a of avisos) a(); };
  s.on('connect', () => s.write(peticion));
  s.on('close', () => { f.cerrado = true; avisar(); });
  s.on('error', () => {});
  s.on('data', (d) => {
    buf = Buffer.concat([buf, d]);
    if (!f.cabeceras) {
      const fin = buf.indexOf('\r\n\r\n');
      if (fin < 0) return;
      const lineas = buf.subarray(0, fin).toString('latin1').split('\r\n');
      f.estado = Number(lineas[0].split(' ')[1]);
      f.cabeceras = Object.fromEntries(lineas.slice(1).map((l) => [l.slice(0, l.indexOf(':')).toLowerCase(), l.slice(l.indexOf(':') + 1).trim()]));
      buf = buf.subarray(fin + 4);
    }
    while (!f.terminado) {
      const finLinea = buf.indexOf('\r\n');
      if (finLinea < 0) break;
      const largo = parseInt(buf.subarray(0, finLinea).toString(), 16);
      if (largo === 0) { f.terminado = true; break; }
      if (buf.length < finLinea + 2 + largo + 2) break;
      f.trozos.push(buf.subarray(finLinea + 2, finLinea + 2 + largo));
      buf = buf.subarray(finLinea + 2 + largo + 2);
    }
    avisar();
  });
  f.cuerpo = () => Buffer.concat(f.trozos).toString('utf8');
  // Espera a que se cumpla la condición (o a que la conexión se cierre sin cumplirla).
  f.hasta = (cond) => new Promise((resolve, reject) => {
    const mirar = () => {
      if (cond()) { avisos.delete(mirar); resolve(); } else if (f.cerrado) { avisos.delete(mirar); reject(new Error('conexión cerrada antes de tiempo')); }
    };
    avisos.add(mirar);
    mirar();
  });
  return f;
}

const peticionCruda = (metodo, ruta, { cabeceras = {}, cuerpo } = {}) => {
  let t = `${metodo} ${ruta} HTTP/1.1\r\nHost: 127.0.0.1:${lanzador.puerto}\r\n`;
  for (const [n, v] of Object.entries(cabeceras)) t += `${n}: ${v}\r\n`;
  if (cuerpo !== undefined) t += `Content-Length: ${Buffer.byteLength(cuerpo)}\r\n`;
  return Buffer.concat([Buffer.from(t + '\r\n', 'latin1'), Buffer.from(cuerpo ?? '')]);
};

test('método, ruta y consulta crudas, el cuerpo y un solo Content-Type llegan al motor; nada del navegador', async () => {
  const deNavegador = {
    Origin: `http://127.0.0.1:${lanzador.puerto}`, Cookie: 'sesion=secreta', Accept: 'text/html',
    'Accept-Language': 'es-ES', 'User-Agent': 'NavegadorDePrueba/1.0', 'X-Otra': '1',
    'Content-Type': 'text/plain;charset=UTF-8', Authorization: 'Bearer x',
  };
  const casos = [
    { metodo: 'GET', ruta: '/api/tags', consulta: 'x=1&y=%20a%2Fb&z', cuerpo: '' },
    { metodo: 'POST', ruta: '/api/chat', consulta: null, cuerpo: '{"model":"llama3.2:3b","messages":[{"role":"user","content":"¿Qué tal? <b>&</b>"}],"stream":true}' },
    { metodo: 'DELETE', ruta: '/api/delete', consulta: null, cuerpo: '{"model":"qwen3:4b"}' },
    { metodo: 'PUT', ruta: '/api/x%2Fy/a%C3%B1o', consulta: 'q=%41', cuerpo: 'no es json' },
    { metodo: 'HEAD', ruta: '/api/version', consulta: null, cuerpo: '' },
  ];
  for (const c of casos) {
    motor.limpiar();
    const destino = c.ruta + (c.consulta !== null ? `?${c.consulta}` : '');
    await pedir(lanzador.puerto, { metodo: c.metodo, ruta: destino, cabeceras: deNavegador, cuerpo: c.cuerpo || undefined });
    const p = await motor.esperarPeticion();
    assert.equal(p.metodo, c.metodo, destino);
    assert.equal(p.destino, destino);
    assert.equal(p.consulta, c.consulta);
    assert.equal(p.texto, c.cuerpo, destino);
    const tipos = p.crudas.filter(([n]) => n.toLowerCase() === 'content-type');
    assert.deepEqual(tipos.map(([, v]) => v), ['application/json'], destino);
    for (const n of ['origin', 'cookie', 'accept', 'accept-language', 'x-otra', 'authorization', 'expect'])
      assert.equal(p.cabeceras[n], undefined, `${destino}: ${n}`);
    assert.notEqual(p.cabeceras['user-agent'], 'NavegadorDePrueba/1.0');
  }
});

test('estado y Content-Type del motor vuelven; sus otras cabeceras no; el cuerpo va troceado', async () => {
  const casos = [
    { estado: 201, tipo: 'application/x-ndjson; charset=utf-8', cuerpo: '{"a":1}\n{"b":2}\n' },
    { estado: 404, tipo: 'application/json; charset=utf-8', cuerpo: '{"error":"model \\"x\\" not found, try pulling it first"}' },
    { estado: 500, tipo: 'text/html', cuerpo: '<p>roto</p>' },
  ];
  for (const c of casos) {
    motor.responder({ estado: c.estado, tipo: c.tipo, cuerpo: c.cuerpo, cabeceras: { 'X-Motor': 'si', 'Content-Length': Buffer.byteLength(c.cuerpo) } });
    const r = await pedir(lanzador.puerto, { metodo: 'POST', ruta: '/api/chat', cuerpo: '{}' });
    assert.equal(r.estado, c.estado);
    assert.equal(r.cabeceras['content-type'], c.tipo);
    assert.equal(r.cabeceras['x-motor'], undefined);
    assert.equal(r.cabeceras['content-length'], undefined);
    assert.equal(r.cabeceras['transfer-encoding'], 'chunked');
    assert.equal(r.cabeceras['x-content-type-options'], 'nosniff');
    assert.equal(r.texto, c.cuerpo);
  }
});

test('una respuesta del motor sin Content-Type sale con la cabecera vacía', async () => {
  motor.responder({ tipo: null, cuerpo: '<html>no me etiquetes</html>' });
  const r = await pedir(lanzador.puerto, { ruta: '/api/tags' });
  assert.equal(r.estado, 200);
  assert.ok(r.orden.includes('content-type'));
  assert.equal(r.cabeceras['content-type'], '');
  assert.equal(r.texto, '<html>no me etiquetes</html>');
});

test('el cuerpo sale en trozos de 16 KiB como mucho', async () => {
  const grande = crypto.randomBytes(60000).toString('base64'); // 80000 bytes de una vez
  motor.responder({ cuerpo: grande, tipo: 'application/json' });
  const f = abrirFlujo(lanzador.puerto, peticionCruda('GET', '/api/tags', { cabeceras: { Connection: 'close' } }));
  await f.hasta(() => f.terminado);
  f.socket.destroy();
  assert.equal(f.cuerpo(), grande);
  assert.ok(f.trozos.length >= 5);
  for (const t of f.trozos) assert.ok(t.length <= 16384, `trozo de ${t.length}`);
});

test('cada línea del flujo llega al cliente antes de que el motor envíe la siguiente', async () => {
  const lineas = [0, 1, 2, 3, 4].map((i) => ({ message: { role: 'assistant', content: `trozo ${i} ` }, done: i === 4 }));
  motor.responder({ ruta: '/api/chat', lineas, pasoAPaso: true });
  const f = abrirFlujo(lanzador.puerto, peticionCruda('POST', '/api/chat', { cabeceras: { Connection: 'close' }, cuerpo: '{"stream":true}' }));
  for (let i = 0; i < lineas.length; i++) {
    // El motor no envía la línea i+1 hasta continuar(): si el proxy la retuviera, esto no acabaría.
    await f.hasta(() => f.cuerpo().split('\n').length > i + 1);
    assert.deepEqual(f.cuerpo().trimEnd().split('\n').map((l) => JSON.parse(l)), lineas.slice(0, i + 1));
    motor.continuar();
  }
  await f.hasta(() => f.terminado);
  assert.equal(f.estado, 200);
  assert.equal(f.cabeceras['content-type'], 'application/x-ndjson');
  f.socket.destroy();
});

test('si el cliente cierra a mitad del flujo, la petición al motor se cierra', async () => {
  motor.responder({ ruta: '/api/chat', lineas: [{ message: { content: 'uno' } }, { message: { content: 'dos' } }], pasoAPaso: true });
  const f = abrirFlujo(lanzador.puerto, peticionCruda('POST', '/api/chat', { cuerpo: '{}' }));
  await f.hasta(() => f.cuerpo().includes('\n'));
  const p = await motor.esperarPeticion('/api/chat');
  f.socket.destroy();
  assert.equal(await p.cerrada, true);
});

test('si el cliente cierra antes del primer byte, la petición al motor se cierra', async () => {
  motor.responder({ ruta: '/api/pull', retraso: 3600000, json: { status: 'success' } });
  const f = abrirFlujo(lanzador.puerto, peticionCruda('POST', '/api/pull', { cuerpo: '{"model":"x"}' }));
  const p = await motor.esperarPeticion('/api/pull');
  f.socket.destroy();
  assert.equal(await p.cerrada, true);
});

test('con el motor parado: 502 con el JSON exacto de 46 bytes', async () => {
  await motor.cerrar();
  try {
    for (const [metodo, ruta, cuerpo] of [['POST', '/api/chat', '{"model":"m"}'], ['GET', '/api/tags', undefined]]) {
      const r = await pedir(lanzador.puerto, { metodo, ruta, cuerpo });
      assert.equal(r.estado, 502);
      assert.equal(r.cabeceras['content-type'], 'application/json');
      assert.equal(r.cuerpo.length, 46);
      assert.deepEqual(r.cuerpo, Buffer.from(MOTOR_PARADO));
    }
  } finally {
    motor = await arrancarMotorFalso();
  }
});

test('un motor que acepta la conexión y la cierra sin contestar también da 502', async () => {
  motor.responder({ sinRespuesta: true });
  const r = await pedir(lanzador.puerto, { ruta: '/api/version' });
  assert.equal(r.estado, 502);
  assert.equal(r.texto, MOTOR_PARADO);
});

test('un cuerpo de 100 MiB justos llega entero; uno más largo llega cortado y lo que sobra no se ejecuta', async () => {
  const cuerpo = Buffer.alloc(LIMITE);
  for (let i = 0; i < LIMITE; i += 4096) cuerpo.writeUInt32BE(i, i);
  const huella = (b) => crypto.createHash('sha256').update(b).digest('hex');

  let r = await pedir(lanzador.puerto, { metodo: 'POST', ruta: '/api/grande', cuerpo, ms: 20000 });
  let p = await motor.esperarPeticion('/api/grande');
  assert.equal(r.estado, 404); // la respuesta del motor falso a una ruta que no conoce
  assert.equal(p.cuerpo.length, LIMITE);
  assert.equal(huella(p.cuerpo), huella(cuerpo));

  motor.limpiar();
  const colada = Buffer.from(`GET /api/segunda HTTP/1.1\r\nHost: 127.0.0.1:${lanzador.puerto}\r\n\r\n`);
  const cabecera = Buffer.from(`POST /api/grande HTTP/1.1\r\nHost: 127.0.0.1:${lanzador.puerto}\r\nContent-Length: ${LIMITE + colada.length}\r\n\r\n`);
  const respuestas = analizarRespuestas(await crudo(lanzador.puerto, Buffer.concat([cabecera, cuerpo, colada]), { ms: 20000 }));
  assert.equal(respuestas.length, 1);
  assert.equal(respuestas[0].estado, 404);
  p = await motor.esperarPeticion('/api/grande');
  assert.equal(p.cuerpo.length, LIMITE);
  assert.equal(huella(p.cuerpo), huella(cuerpo));
  // Una petición más, para saber que el motor ya vio todo lo que le iba a llegar.
  await pedir(lanzador.puerto, { ruta: '/api/version' });
  assert.deepEqual(motor.peticiones.map((x) => x.ruta), ['/api/grande', '/api/version']);
});

test('un chat de más de 1 MiB sale sin esperar a "100 Continue"', async () => {
  const imagen = crypto.randomBytes(1200000).toString('base64');
  const cuerpo = JSON.stringify({ model: 'llama3.2:3b', stream: true, messages: [{ role: 'user', content: 'Describe', images: [imagen] }] });
  const r = await pedir(lanzador.puerto, { metodo: 'POST', ruta: '/api/chat', cuerpo, ms: 10000 });
  const p = await motor.esperarPeticion('/api/chat');
  assert.equal(p.cabeceras.expect, undefined);
  assert.equal(p.texto, cuerpo);
  assert.equal(r.estado, 200);
  const ultima = JSON.parse(r.texto.trimEnd().split('\n').at(-1));
  assert.equal(ultima.done, true);
});

test('las variables de proxy del entorno no desvían el tráfico al motor ni la sonda', async () => {
  const r = await pedir(lanzador.puerto, { ruta: '/api/tags' });
  assert.equal(r.estado, 200);
  assert.ok(JSON.parse(r.texto).models.length > 0);
  assert.equal((await motor.esperarPeticion('/api/tags')).ruta, '/api/tags');
  const a = await pedir(lanzador.puerto, { ruta: '/app/arrancar-motor', ms: 5000 });
  assert.equal(a.texto, '{"ok":true}\n');
});

test('otro proceso puede guionizar el motor falso por HTTP (/__control)', async () => {
  const control = (orden) => fetch(`${motor.url}/__control`, { method: 'POST', body: JSON.stringify(orden) }).then((r) => r.json());
  assert.deepEqual(await control({ accion: 'responder', guion: { ruta: '/api/tags', estado: 503, json: { error: 'ocupado' } } }), { ok: true });
  const r = await pedir(lanzador.puerto, { ruta: '/api/tags?desde=fuera' });
  assert.equal(r.estado, 503);
  assert.equal(r.texto, '{"error":"ocupado"}');
  const estado = await (await fetch(`${motor.url}/__control`)).json();
  assert.deepEqual(estado.peticiones.map((p) => [p.metodo, p.ruta, p.consulta]), [['GET', '/api/tags', 'desde=fuera']]);
});
