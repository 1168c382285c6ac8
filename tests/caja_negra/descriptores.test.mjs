// Un programa que inicia el lanzador (el navegador para confirmar una vinculación) mientras una
// respuesta del motor está en curso no hereda nada más que la E/S estándar: ni el socket hacia
// el motor, ni el del navegador, ni las tuberías de libcurl.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import { arrancarLanzador, pedir, esperar } from '../comun/lanzador.mjs';
import { arrancarMotorFalso } from '../falsos/motor.mjs';
import { arrancarNubeFalsa } from '../falsos/nube.mjs';

let motor;
let nube;
let l;
before(async () => {
  motor = await arrancarMotorFalso();
  nube = await arrancarNubeFalsa();
  l = await arrancarLanzador({ env: { BRISEL_WEB_NUBE: nube.url } });
});
after(async () => {
  await l?.parar();
  await motor?.cerrar();
  await nube?.cerrar();
});

test('el navegador que se abre con un chat en curso solo recibe 0, 1 y 2', async () => {
  motor.responder({ ruta: '/api/chat', lineas: ['{"message":{"content":"Ho"},"done":false}\n'], colgar: true });
  const chat = net.connect(l.puerto, '127.0.0.1');
  chat.on('error', () => {});
  const cuerpo = '{"model":"llama3.2:3b","messages":[]}';
  chat.write(`POST /api/chat HTTP/1.1\r\nHost: 127.0.0.1:${l.puerto}\r\nContent-Length: ${cuerpo.length}\r\n\r\n${cuerpo}`);
  let recibido = '';
  chat.on('data', (d) => (recibido += d));
  while (!recibido.includes('"Ho"')) await esperar(20);

  const r = await pedir(l.puerto, { metodo: 'POST', ruta: '/app/cuenta/vincular', cuerpo: '' });
  assert.equal(r.estado, 200);
  let fds = null;
  const limite = Date.now() + 15000;
  while (!(fds = l.carpeta.descriptores())?.['2'] && Date.now() < limite) await esperar(20);
  assert.deepEqual(Object.keys(fds).sort(), ['0', '1', '2'], JSON.stringify(fds));
  assert.equal(fds['0'], '/dev/null');
  assert.ok(l.abiertos().includes(nube.codigos.at(-1).url));
  // El chat sigue en curso: el descriptor hacia el motor existía cuando se abrió el navegador.
  assert.equal(chat.destroyed, false);
  chat.destroy();
});
