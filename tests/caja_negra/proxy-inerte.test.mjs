// Lo que contesten el motor o la nube no puede ejecutarse desde el origen del lanzador: lo que no
// es el JSON o las líneas JSON que piden las páginas va en un sandbox, y un cambio de protocolo o
// un estado que HTTP no tiene cuentan como que no hubo respuesta.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import { arrancarLanzador, pedir } from '../comun/lanzador.mjs';
import { PUERTO_MOTOR } from '../falsos/motor.mjs';

const MOTOR_PARADO = '{"error":"El motor de IA no está en marcha."}';
const NUBE_SIN_CONEXION = '{"error":"No hay conexión con Brisel Nube. Comprueba tu internet o usa el modo Privado."}\n';

// Un servidor que contesta a cada petición con los bytes que se le digan, tal cual.
function servidorCrudo(puerto) {
  const s = { respuesta: '' };
  s.servidor = net.createServer((c) => {
    c.on('error', () => {});
    c.once('data', () => c.end(s.respuesta));
  });
  return new Promise((r) => s.servidor.listen(puerto, '127.0.0.1', () => r(s)));
}

let l;
let motor;
let nube;
before(async () => {
  motor = await servidorCrudo(PUERTO_MOTOR);
  nube = await servidorCrudo(0);
  l = await arrancarLanzador({ env: { BRISEL_WEB_NUBE: `http://127.0.0.1:${nube.servidor.address().port}` } });
});
after(async () => {
  await l?.parar();
  motor?.servidor.close();
  nube?.servidor.close();
});

const conCuerpo = (linea, cabeceras, cuerpo) => `${linea}\r\n${cabeceras.map((c) => c + '\r\n').join('')}Content-Length: ${Buffer.byteLength(cuerpo)}\r\n\r\n${cuerpo}`;
const HTML = '<script>parent.robar()</script>';

test('tipos de contenido: solo JSON y líneas JSON salen sin sandbox, por los dos proxies', async () => {
  const casos = [
    // [Content-Type del otro servidor (null: ninguno), sandbox]
    ['application/json', false],
    ['application/json; charset=utf-8', false],
    ['Application/JSON', false],
    ['application/x-ndjson', false],
    ['text/html; charset=utf-8', true],
    ['text/plain', true],
    ['image/svg+xml', true],
    ['application/javascript', true],
    ['application/jsonp', true],
    [null, true],
  ];
  for (const [servidor, ruta] of [[motor, '/api/tags'], [nube, '/nube/chat']]) {
    for (const [tipo, sandbox] of casos) {
      servidor.respuesta = conCuerpo('HTTP/1.1 200 OK', tipo === null ? [] : [`Content-Type: ${tipo}`], HTML);
      const r = await pedir(l.puerto, { ruta });
      const que = `${ruta} con ${tipo}`;
      assert.equal(r.estado, 200, que);
      assert.equal(r.texto, HTML, que);
      assert.equal(r.cabeceras['content-security-policy'], sandbox ? 'sandbox' : undefined, que);
    }
  }
});

test('101 y estados fuera de 100–599: como sin respuesta', async () => {
  const lineas = [
    'HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n<html>',
    conCuerpo('HTTP/1.1 999 Raro', ['Content-Type: text/html'], HTML),
    conCuerpo('HTTP/1.1 600 Raro', ['Content-Type: application/json'], '{}'),
  ];
  for (const crudo of lineas) {
    const que = crudo.split('\r\n')[0];
    motor.respuesta = crudo;
    const m = await pedir(l.puerto, { metodo: 'POST', ruta: '/api/chat', cuerpo: '{}' });
    assert.equal(m.estado, 502, que);
    assert.equal(m.cabeceras['content-type'], 'application/json', que);
    assert.equal(m.texto, MOTOR_PARADO, que);
    nube.respuesta = crudo;
    const n = await pedir(l.puerto, { metodo: 'POST', ruta: '/nube/chat', cuerpo: '{}' });
    assert.equal(n.estado, 200, que);
    assert.equal(n.texto, NUBE_SIN_CONEXION, que);
    // La conexión sigue sirviendo después.
    assert.equal((await pedir(l.puerto, { ruta: '/app/info' })).estado, 200, que);
  }
});
