// El motor y la nube que contestan algo que no es HTTP (o redirigen fuera de http/https): para
// la página es lo mismo que no contestar, con las respuestas fijas de cada proxy.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import { arrancarLanzador, pedir } from '../comun/lanzador.mjs';

const MOTOR_PARADO = '{"error":"El motor de IA no está en marcha."}';
const SIN_CONEXION = '{"error":"No hay conexión con Brisel Nube. Comprueba tu internet o usa el modo Privado."}\n';
const INFO_SIN_CONEXION = '{"disponible":false}';

// Contesta `servidor.respuesta` en cuanto llegan las cabeceras de la petición, y cierra.
function servidorCrudo(puerto) {
  return new Promise((resolve, reject) => {
    const servidor = { respuesta: '', sockets: new Set() };
    const srv = net.createServer((s) => {
      servidor.sockets.add(s);
      s.on('close', () => servidor.sockets.delete(s));
      s.on('error', () => {});
      let recibido = '';
      s.on('data', (d) => {
        recibido += d.toString('latin1');
        if (recibido.includes('\r\n\r\n')) s.end(Buffer.from(servidor.respuesta, 'latin1'));
      });
    });
    srv.on('error', reject);
    srv.listen(puerto, '127.0.0.1', () => {
      servidor.url = `http://127.0.0.1:${srv.address().port}`;
      servidor.cerrar = () => new Promise((r) => { for (const s of servidor.sockets) s.destroy(); srv.close(() => r()); });
      resolve(servidor);
    });
  });
}

// Nada de esto es una respuesta HTTP/1.x que libcurl acepte.
const NO_HTTP = [
  'GARBAGE\r\n\r\n',
  'SSH-2.0-OpenSSH_9.2\r\n',
  '\x16\x03\x01\x00\x05hola',
  'HTTP/1.1 abc\r\n\r\n',
  '\x00\x00\x00\x00\r\n\r\n',
];
const REDIRECCIONES_FUERA = [
  'HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/nube/info\r\nContent-Length: 0\r\n\r\n',
  'HTTP/1.1 307 Temporary Redirect\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n',
  'HTTP/1.1 301 Moved Permanently\r\nLocation: gopher://127.0.0.1:70/x\r\nContent-Length: 0\r\n\r\n',
];

let motor;
let nube;
let l;
before(async () => {
  motor = await servidorCrudo(11434);
  nube = await servidorCrudo(0);
  l = await arrancarLanzador({ env: { BRISEL_WEB_NUBE: nube.url } });
});
after(async () => {
  await l?.parar();
  await motor?.cerrar();
  await nube?.cerrar();
});

test('el motor contesta algo que no es HTTP: 502 con el cuerpo de motor parado', async () => {
  for (const respuesta of NO_HTTP) {
    motor.respuesta = respuesta;
    for (const [metodo, ruta, cuerpo] of [['POST', '/api/chat', '{"model":"x"}'], ['GET', '/api/tags', undefined]]) {
      const r = await pedir(l.puerto, { metodo, ruta, cuerpo });
      assert.equal(r.estado, 502, JSON.stringify(respuesta));
      assert.equal(r.cabeceras['content-type'], 'application/json');
      assert.equal(r.texto, MOTOR_PARADO);
      assert.equal(r.cuerpo.length, 46);
    }
  }
});

test('la nube contesta algo que no es HTTP o redirige fuera de http/https: las respuestas sin conexión', async () => {
  for (const respuesta of [...NO_HTTP, ...REDIRECCIONES_FUERA]) {
    nube.respuesta = respuesta;
    const info = await pedir(l.puerto, { ruta: '/nube/info?idioma=es' });
    assert.equal(info.estado, 200, JSON.stringify(respuesta));
    assert.equal(info.cabeceras['content-type'], 'application/json');
    assert.equal(info.texto, INFO_SIN_CONEXION);
    const chat = await pedir(l.puerto, { metodo: 'POST', ruta: '/nube/chat', cuerpo: '{"mensajes":[]}' });
    assert.equal(chat.estado, 200, JSON.stringify(respuesta));
    assert.equal(chat.cabeceras['content-type'], 'application/json');
    assert.equal(chat.texto, SIN_CONEXION);
  }
});

test('una nube configurada con un esquema que no es http/https: las respuestas sin conexión', async () => {
  // Una sola copia del lanzador a la vez: la anterior cede su sitio.
  await l.parar();
  for (const url of ['ftp://x', 'file:///tmp', 'gopher://127.0.0.1']) {
    const otro = await arrancarLanzador({ env: { BRISEL_WEB_NUBE: url } });
    try {
      const info = await pedir(otro.puerto, { ruta: '/nube/info' });
      assert.equal(info.estado, 200, url);
      assert.equal(info.texto, INFO_SIN_CONEXION, url);
      const chat = await pedir(otro.puerto, { metodo: 'POST', ruta: '/nube/chat', cuerpo: '{}' });
      assert.equal(chat.estado, 200, url);
      assert.equal(chat.texto, SIN_CONEXION, url);
    } finally {
      await otro.parar();
    }
  }
});
