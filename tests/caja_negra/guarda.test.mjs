// La guarda de solo local y las peticiones ambiguas: nada ajeno llega a una ruta
// y ningún cuerpo rechazado se lee como otra petición.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { arrancarLanzador, crudo, analizarRespuestas, pedir, esperar } from '../comun/lanzador.mjs';
import { arrancarNubeFalsa } from '../falsos/nube.mjs';

let l;
let nube;
// La nube falsa en el bucle local: se ve qué le llega y nada sale de la máquina.
before(async () => {
  nube = await arrancarNubeFalsa();
  l = await arrancarLanzador({ env: { BRISEL_WEB_NUBE: nube.url } });
});
after(async () => {
  await l.parar();
  await nube.cerrar();
});

const P = () => l.puerto;

// La guarda va antes que cualquier ruta: una de cada clase, con el estado que da al pasar.
const RUTAS = [
  ['GET', '/', 200],
  ['GET', '/marca.css', 200],
  ['GET', '/fuentes/', 200],
  ['GET', '/app/info', 200],
  ['POST', '/app/latido', 204],
  ['GET', '/api/tags', 502],  // sin motor
  ['GET', '/nube/info', 200],
  ['GET', '/app/cuenta/estado', 200],
];

test('tabla de Host y Origin, en cada clase de ruta', async () => {
  const casos = [
    // [Host, Origin, pasa]
    [`127.0.0.1:${P()}`, null, true],
    [`localhost:${P()}`, null, true],
    [`localhost:${P()}`, `http://localhost:${P()}`, true],
    [`127.0.0.1:${P()}`, `http://127.0.0.1:${P()}`, true],
    [`127.0.0.1:${P()}`, '', true],  // Origin vacío no cuenta
    [`127.0.0.1:${P()}`, `http://localhost:${P()}`, false],  // otra dirección de la misma máquina
    [`localhost:${P()}`, `http://127.0.0.1:${P()}`, false],
    [`LOCALHOST:${P()}`, null, false],
    ['localhost', null, false],
    ['127.0.0.1', null, false],
    ['ejemplo.com', null, false],
    [`127.0.0.1:${P()}`, 'null', false],
    [`127.0.0.1:${P()}`, 'https://malvado.ejemplo', false],
    [`127.0.0.1:${P()}`, `https://127.0.0.1:${P()}`, false],
    ['127.0.0.1.malvado.ejemplo:80', null, false],
  ];
  for (const [metodo, ruta, estadoAlPasar] of RUTAS) {
    for (const [host, origen, pasa] of casos) {
      const r = await pedir(P(), { metodo, ruta, cabeceras: { Host: host, Origin: origen } });
      const que = `${metodo} ${ruta} con ${host} / ${origen}`;
      assert.equal(r.estado, pasa ? estadoAlPasar : 403, que);
      if (!pasa) {
        assert.equal(r.texto, 'prohibido\n', que);
        assert.equal(r.cabeceras['content-type'], 'text/plain; charset=utf-8', que);
        assert.equal(r.cabeceras['x-content-type-options'], 'nosniff', que);
        assert.equal(r.cabeceras['x-frame-options'], undefined, que);
        assert.equal(r.cabeceras['content-length'], '10', que);
      } else {
        assert.equal(r.cabeceras['x-frame-options'], 'DENY', que);
      }
    }
  }
});

// Un POST de otra web, rechazado por su Origin, lleva dentro otra petición sin Origin.
// Esa segunda petición nunca debe ejecutarse.
test('un cuerpo rechazado nunca se lee como otra petición', async () => {
  const escondida = `POST /app/salir HTTP/1.1\r\nHost: 127.0.0.1:${P()}\r\nContent-Length: 0\r\n\r\n`;
  const variantes = [
    // rechazo de la guarda, cuerpo con longitud
    `POST /app/latido HTTP/1.1\r\nHost: 127.0.0.1:${P()}\r\nOrigin: https://malvado.ejemplo\r\nContent-Type: text/plain\r\nContent-Length: ${escondida.length}\r\n\r\n${escondida}`,
    // rechazo de la guarda, cuerpo troceado
    `POST /app/latido HTTP/1.1\r\nHost: 127.0.0.1:${P()}\r\nOrigin: https://malvado.ejemplo\r\nTransfer-Encoding: chunked\r\n\r\n${escondida.length.toString(16)}\r\n${escondida}\r\n0\r\n\r\n`,
    // 405 con cuerpo
    `PUT /app/salir HTTP/1.1\r\nHost: 127.0.0.1:${P()}\r\nContent-Length: ${escondida.length}\r\n\r\n${escondida}`,
    // 404 con cuerpo
    `POST /no-existe HTTP/1.1\r\nHost: 127.0.0.1:${P()}\r\nContent-Length: ${escondida.length}\r\n\r\n${escondida}`,
    // 301 con cuerpo
    `POST //app/latido HTTP/1.1\r\nHost: 127.0.0.1:${P()}\r\nContent-Length: ${escondida.length}\r\n\r\n${escondida}`,
    // cuerpo que pide 100-continue y nunca se manda: lo que siga no es cuerpo, pero tampoco se ejecuta
    `POST /app/latido HTTP/1.1\r\nHost: 127.0.0.1:${P()}\r\nOrigin: https://malvado.ejemplo\r\nExpect: 100-continue\r\nContent-Length: ${escondida.length}\r\n\r\n${escondida}`,
    // cuerpo enorme declarado: no se descarta entero, se cierra
    `POST /app/latido HTTP/1.1\r\nHost: 127.0.0.1:${P()}\r\nOrigin: https://malvado.ejemplo\r\nContent-Length: 10000000\r\n\r\n${escondida}`,
  ];
  for (const v of variantes) {
    const respuestas = analizarRespuestas(await crudo(P(), v, { ms: 700 }));
    assert.ok(respuestas.length >= 1, v);
    assert.ok(respuestas.every((r) => r.estado !== 204), `se ejecutó algo escondido: ${v}`);
    await esperar(400);  // la salida llegaría 300 ms después
    const vivo = await pedir(P(), { ruta: '/app/info' });
    assert.equal(vivo.estado, 200, `el lanzador terminó tras: ${v}`);
  }
});

test('un cuerpo pequeño rechazado se descarta y la conexión sigue sirviendo', async () => {
  const datos =
    `POST /app/latido HTTP/1.1\r\nHost: 127.0.0.1:${P()}\r\nOrigin: https://malvado.ejemplo\r\nContent-Length: 5\r\n\r\nhola!` +
    `GET /app/info HTTP/1.1\r\nHost: 127.0.0.1:${P()}\r\n\r\n`;
  const r = analizarRespuestas(await crudo(P(), datos, { ms: 500 }));
  assert.deepEqual(r.map((x) => x.estado), [403, 200]);
  assert.match(r[1].texto, /"app":"duziduz"/);
});

test('peticiones mal formadas: 400 o 431 y la conexión se cierra', async () => {
  const h = `Host: 127.0.0.1:${P()}\r\n`;
  const casos = [
    [`POST /app/latido HTTP/1.1\r\n${h}Content-Length: 5\r\nContent-Length: 6\r\n\r\nhola!!`, 400],
    [`POST /app/latido HTTP/1.1\r\n${h}Content-Length: 5\r\nContent-Length: 5\r\n\r\nhola!`, 400],
    [`POST /app/latido HTTP/1.1\r\n${h}Content-Length: 5, 5\r\n\r\nhola!`, 400],
    [`GET /app/info HTTP/1.1\r\n${h}X-Plegada: uno\r\n dos\r\n\r\n`, 400],
    [`GET /app/info HTTP/1.1\r\n${h}X-Plegada: uno\r\n\tdos\r\n\r\n`, 400],
    [`GET /app/info HTTP/1.1\n${h.replace('\r\n', '\n')}\n`, 400],
    [`GET /app/info HTTP/1.1\r\n${h}X-Cr: a\rb\r\n\r\n`, 400],
    [`POST /app/latido HTTP/1.1\r\n${h}Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n`, 400],
    [`POST /app/latido HTTP/1.1\r\n${h}Transfer-Encoding: chunked\r\n\r\nzz\r\nhola\r\n0\r\n\r\n`, 400],
    [`POST /app/latido HTTP/1.1\r\n${h}Transfer-Encoding: gzip\r\n\r\n`, 400],
    [`GET /app/info HTTP/1.1\r\n${h}Host: localhost:${P()}\r\n\r\n`, 400],
    [`GET /app/info HTTP/1.1\r\n\r\n`, 400],
    [`GET /%zz HTTP/1.1\r\n${h}\r\n`, 400],
    [`GET http://127.0.0.1:${P()}/app/info HTTP/1.1\r\n${h}\r\n`, 400],
    [`GET /app/info HTTP/1.1\r\n${h}X-Relleno: ${'a'.repeat(1100000)}\r\n\r\n`, 431],
  ];
  for (const [peticion, estado] of casos) {
    const siguiente = `GET /app/latido HTTP/1.1\r\n${h}\r\n`;
    const r = analizarRespuestas(await crudo(P(), peticion + siguiente, { ms: 700 }));
    assert.equal(r.length, 1, peticion.slice(0, 120));
    assert.equal(r[0].estado, estado, peticion.slice(0, 120));
    assert.equal(r[0].cabeceras.connection, 'close');
  }
});

// Beast guarda cada campo con desplazamientos de 16 bits: un campo más largo no puede llegar
// a él, ni una redirección cuya Location no quepa.
test('campos desmedidos: 414 o 431, la conexión se cierra y el lanzador sigue sirviendo', async () => {
  const h = `Host: 127.0.0.1:${P()}\r\n`;
  const casos = [
    // [qué, petición, estado]
    ['consulta de 64 KiB', `GET /api?${'a'.repeat(65528)} HTTP/1.1\r\n${h}\r\n`, 414],
    ['ruta que se redirigiría', `GET //${'a'.repeat(70000)} HTTP/1.1\r\n${h}\r\n`, 414],
    ['redirección de subárbol', `GET /nube?${'a'.repeat(65530)} HTTP/1.1\r\n${h}\r\n`, 414],
    ['ruta sin terminar', `GET /${'a'.repeat(200000)}`, 414],
    ['valor de 64 KiB', `GET /app/info HTTP/1.1\r\n${h}X-Largo: ${'v'.repeat(65534)}\r\n\r\n`, 431],
    ['valor justo por encima del límite de Beast', `GET /app/info HTTP/1.1\r\n${h}X-Largo: ${'v'.repeat(65536)}\r\n\r\n`, 431],
    ['nombre de 70 000 bytes', `GET /app/info HTTP/1.1\r\n${h}${'n'.repeat(70000)}: x\r\n\r\n`, 431],
    ['cabecera sin terminar', `GET /app/info HTTP/1.1\r\n${h}X-Largo: ${'v'.repeat(200000)}`, 431],
  ];
  for (const [que, peticion, estado] of casos) {
    const r = analizarRespuestas(await crudo(P(), peticion, { ms: 700 }));
    assert.equal(r.length, 1, que);
    assert.equal(r[0].estado, estado, que);
    assert.equal(r[0].cabeceras.connection, 'close', que);
    assert.equal(r[0].cabeceras['content-type'], 'text/plain; charset=utf-8', que);
    const vivo = await pedir(P(), { ruta: '/app/info' });
    assert.equal(vivo.estado, 200, `el lanzador terminó tras: ${que}`);
  }
  assert.equal(l.codigo, undefined);
});

test('conexiones persistentes: varias peticiones seguidas en la misma conexión', async () => {
  const h = `Host: 127.0.0.1:${P()}\r\n`;
  const datos = `GET /app/info HTTP/1.1\r\n${h}\r\nHEAD /app/info HTTP/1.1\r\n${h}\r\nGET /app/latido HTTP/1.1\r\n${h}\r\n`;
  const buf = await crudo(P(), datos, { ms: 500 });
  // La respuesta HEAD no lleva cuerpo: se separan a mano.
  const texto = buf.toString('latin1');
  const estados = [...texto.matchAll(/^HTTP\/1\.1 (\d+)/gm)].map((m) => Number(m[1]));
  assert.deepEqual(estados, [200, 200, 204]);
});

// Imágenes, scripts y fetch no-cors de otra web no llevan Origin, pero el navegador dice de dónde
// vienen en Sec-Fetch-Site: solo pasan las de la propia página y las que escribe el usuario.
test('tabla de Sec-Fetch-Site, en cada clase de ruta', async () => {
  const propio = `http://127.0.0.1:${P()}`;
  const casos = [
    // [Sec-Fetch-Site, Origin, pasa]
    ['cross-site', null, false],
    ['cross-site', 'https://malvado.ejemplo', false],
    ['same-site', null, false],  // otra web en otro puerto de la misma máquina
    ['same-site', `http://127.0.0.1:${P() + 1}`, false],
    ['same-site', propio, false],
    ['', null, false],
    ['none', null, true],  // escrita en la barra de direcciones, o abierta por el propio lanzador
    ['same-origin', null, true],
    ['same-origin', propio, true],
  ];
  for (const [metodo, ruta, estadoAlPasar] of [...RUTAS, ['GET', '/nube/historial?desde=0', 200]]) {
    for (const [sitio, origen, pasa] of casos) {
      const r = await pedir(P(), { metodo, ruta, cabeceras: { 'Sec-Fetch-Site': sitio, Origin: origen } });
      const que = `${metodo} ${ruta} con ${sitio} / ${origen}`;
      assert.equal(r.estado, pasa ? estadoAlPasar : 403, que);
      if (!pasa) {
        assert.equal(r.texto, 'prohibido\n', que);
        assert.equal(r.cabeceras['x-frame-options'], undefined, que);
      }
    }
  }
});

test('una imagen o un fetch no-cors de otra web nunca llega a la nube con el token del usuario', async () => {
  const peticionesAntes = nube.peticiones.length;
  const ajenas = [
    { 'Sec-Fetch-Site': 'same-site', 'Sec-Fetch-Mode': 'no-cors', 'Sec-Fetch-Dest': 'image' },
    { 'Sec-Fetch-Site': 'cross-site', 'Sec-Fetch-Mode': 'no-cors', 'Sec-Fetch-Dest': 'empty' },
    { 'Sec-Fetch-Site': 'same-site', 'Sec-Fetch-Mode': 'no-cors', 'Sec-Fetch-Dest': 'script' },
  ];
  for (const cabeceras of ajenas) {
    const r = await pedir(P(), { ruta: '/nube/historial?desde=0', cabeceras });
    assert.equal(r.estado, 403, JSON.stringify(cabeceras));
  }
  // La misma petición desde la propia página sí llega: la nube falsa la habría visto.
  const propia = await pedir(P(), { ruta: '/nube/historial?desde=1', cabeceras: { 'Sec-Fetch-Site': 'same-origin' } });
  assert.equal(propia.estado, 200);
  const llegadas = nube.peticiones.slice(peticionesAntes).filter((p) => p.nombre === 'historial');
  assert.deepEqual(llegadas.map((p) => p.consulta.get('desde')), ['1']);
});

// Lo que cambia algo solo admite el método con el que lo pide la página; el latido, cualquiera.
test('métodos de las rutas del lanzador', async () => {
  const casos = [
    // [método, ruta, estado]
    ['GET', '/app/arrancar-motor', 200],
    ['POST', '/app/arrancar-motor', 405],
    ['PUT', '/app/arrancar-motor', 405],
    ['GET', '/app/cuenta/estado', 200],
    ['POST', '/app/cuenta/estado', 405],
    ['DELETE', '/app/cuenta/estado', 405],
    ['GET', '/app/cuenta/vincular', 405],
    ['GET', '/app/cuenta/salir', 405],
    ['GET', '/app/salir', 405],
    ['GET', '/app/latido', 204],
    ['POST', '/app/latido', 204],
    ['HEAD', '/app/latido', 204],
    ['DELETE', '/app/latido', 204],
  ];
  for (const [metodo, ruta, estado] of casos) {
    const r = await pedir(P(), { metodo, ruta });
    assert.equal(r.estado, estado, `${metodo} ${ruta}`);
    if (estado === 405) assert.equal(r.texto, '\n', `${metodo} ${ruta}`);
  }
});
