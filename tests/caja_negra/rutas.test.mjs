// Rutas, redirecciones y el servidor de archivos sobre el árbol incrustado.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { arrancarLanzador, pedir, RAIZ } from '../comun/lanzador.mjs';

let l;
before(async () => { l = await arrancarLanzador({ env: { BRISEL_WEB_NUBE: 'http://127.0.0.1:9/' } }); });
after(async () => { await l.parar(); });

const WEB = path.join(RAIZ, 'web');
const enDisco = (rel) => readFileSync(path.join(WEB, rel));

test('/app/info byte a byte, con cualquier método', async () => {
  const esperado =
    '{"app":"duziduz","arq":"amd64","nombre":"Brisel","ollamaInstalado":false,"so":"linux","version":"2.18.1","web":"http://127.0.0.1:9"}\n';
  for (const metodo of ['GET', 'POST', 'DELETE']) {
    const r = await pedir(l.puerto, { metodo, ruta: '/app/info' });
    assert.equal(r.estado, 200);
    assert.equal(r.texto, esperado);
    assert.equal(r.cabeceras['content-type'], 'text/plain; charset=utf-8');
    assert.equal(r.cabeceras['content-length'], String(Buffer.byteLength(esperado)));
    assert.equal(r.cabeceras['cache-control'], undefined);
    assert.ok(r.cabeceras.date);
  }
});

test('redirecciones: ruta sin limpiar, raíz de subárbol, index.html, carpeta y archivo', async () => {
  const casos = [
    ['//marca.css', '/marca.css'],
    ['/./app/info?x=1', '/app/info?x=1'],
    ['/fuentes/../app/info', '/app/info'],
    ['/%2e%2e/app/info', '/app/info'],
    ['/api', '/api/'],
    ['/nube?idioma=en', '/nube/?idioma=en'],
    ['/index.html', './'],
    ['/index.html?c=1', './?c=1'],
    ['/fuentes', 'fuentes/'],
    ['/iconos?v=1', 'iconos/?v=1'],
    ['/marca.css/', '../marca.css'],
  ];
  for (const [ruta, destino] of casos) {
    const r = await pedir(l.puerto, { ruta });
    assert.equal(r.estado, 301, ruta);
    assert.equal(r.cabeceras.location, destino, ruta);
  }
});

test('404 y 405 en texto plano', async () => {
  for (const ruta of ['/app/', '/app/info/', '/vendor/web-llm.js', '/no-existe.html', '/app/otra']) {
    const r = await pedir(l.puerto, { ruta });
    assert.equal(r.estado, 404, ruta);
    assert.equal(r.texto, '404 page not found\n');
    assert.equal(r.cabeceras['content-type'], 'text/plain; charset=utf-8');
    assert.equal(r.cabeceras['x-content-type-options'], 'nosniff');
    assert.equal(r.cabeceras['cache-control'], undefined, 'los errores no van marcados no-store');
  }
  for (const metodo of ['GET', 'PUT', 'HEAD']) {
    const r = await pedir(l.puerto, { metodo, ruta: '/app/salir' });
    assert.equal(r.estado, 405, metodo);
    if (metodo !== 'HEAD') assert.equal(r.texto, '\n');
  }
});

test('"/" sirve index.html sin caché y la consulta no cambia el archivo', async () => {
  const r = await pedir(l.puerto, { ruta: '/' });
  assert.equal(r.estado, 200);
  assert.equal(r.cabeceras['cache-control'], 'no-store');
  assert.equal(r.cabeceras['x-frame-options'], 'DENY');
  assert.equal(r.cabeceras['x-content-type-options'], 'nosniff');
  assert.equal(r.cabeceras['content-type'], 'text/html; charset=utf-8');
  assert.equal(r.cabeceras['accept-ranges'], 'bytes');
  assert.equal(r.cabeceras['last-modified'], undefined);
  assert.equal(r.cabeceras.etag, undefined);
  assert.match(r.texto, /^<!doctype html>/i);

  const archivo = readdirSync(WEB).find((f) => statSync(path.join(WEB, f)).isFile());
  if (archivo) {
    const q = await pedir(l.puerto, { ruta: `/${archivo}?v=__VERSION__` });
    assert.equal(q.estado, 200);
    assert.ok(q.cuerpo.equals(enDisco(archivo)), 'se sirve byte a byte');
  }
});

test('las carpetas sin index.html se listan ordenadas', async () => {
  for (const carpeta of ['fuentes', 'iconos']) {
    let entradas;
    try { entradas = readdirSync(path.join(WEB, carpeta)).filter((f) => !f.startsWith('.')).sort(); } catch { continue; }
    const r = await pedir(l.puerto, { ruta: `/${carpeta}/` });
    assert.equal(r.estado, 200);
    assert.equal(r.cabeceras['content-type'], 'text/html; charset=utf-8');
    assert.match(r.texto, /<meta name="viewport"/);
    const enlaces = [...r.texto.matchAll(/<a href="([^"]+)">/g)].map((m) => decodeURIComponent(m[1]));
    assert.deepEqual(enlaces, entradas);
  }
});

test('rangos y HEAD sobre un archivo', async () => {
  const rel = 'index.html';
  const todo = (await pedir(l.puerto, { ruta: '/' })).cuerpo;
  const n = todo.length;

  const parcial = await pedir(l.puerto, { ruta: '/', cabeceras: { Range: 'bytes=0-9' } });
  assert.equal(parcial.estado, 206);
  assert.equal(parcial.cabeceras['content-range'], `bytes 0-9/${n}`);
  assert.equal(parcial.cabeceras['content-length'], '10');
  assert.ok(parcial.cuerpo.equals(todo.subarray(0, 10)));

  const cola = await pedir(l.puerto, { ruta: '/', cabeceras: { Range: 'bytes=-5' } });
  assert.equal(cola.estado, 206);
  assert.ok(cola.cuerpo.equals(todo.subarray(n - 5)));

  const varios = await pedir(l.puerto, { ruta: '/', cabeceras: { Range: 'bytes=0-1,4-5' } });
  assert.equal(varios.estado, 206);
  assert.match(varios.cabeceras['content-type'], /^multipart\/byteranges; boundary=/);
  assert.match(varios.texto, new RegExp(`Content-Range: bytes 4-5/${n}`));

  const fuera = await pedir(l.puerto, { ruta: '/', cabeceras: { Range: `bytes=${n}-` } });
  assert.equal(fuera.estado, 416);
  assert.equal(fuera.cabeceras['content-range'], `bytes */${n}`);

  const conIfRange = await pedir(l.puerto, { ruta: '/', cabeceras: { Range: 'bytes=0-9', 'If-Range': '"x"' } });
  assert.equal(conIfRange.estado, 200);

  const condicional = await pedir(l.puerto, {
    ruta: '/', cabeceras: { 'If-Modified-Since': new Date().toUTCString(), 'If-None-Match': '"abc"' },
  });
  assert.equal(condicional.estado, 200, 'nunca 304');

  const head = await pedir(l.puerto, { metodo: 'HEAD', ruta: '/' });
  assert.equal(head.estado, 200);
  assert.equal(head.cabeceras['content-length'], String(n));
  assert.equal(head.cuerpo.length, 0);
  void rel;
});

test('cada archivo del árbol se sirve con su tipo', async () => {
  const tipos = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
    '.svg': 'image/svg+xml', '.png': 'image/png', '.woff2': 'font/woff2',
    '.webmanifest': 'text/plain; charset=utf-8', '.txt': 'text/plain; charset=utf-8',
  };
  const recorrer = (dir) => readdirSync(path.join(WEB, dir), { withFileTypes: true })
    .flatMap((e) => (e.isDirectory() ? recorrer(path.join(dir, e.name)) : [path.join(dir, e.name)]));
  for (const rel of recorrer('')) {
    const tipo = tipos[path.extname(rel)];
    if (!tipo) continue;
    const r = await pedir(l.puerto, { ruta: '/' + rel });
    assert.equal(r.estado, 200, rel);
    assert.equal(r.cabeceras['content-type'], tipo, rel);
    assert.ok(r.cuerpo.equals(enDisco(rel)), rel);
  }
  // Los guiones que se empaquetan desde pagina/ no están en web/, pero se sirven igual.
  for (const rel of ['i18n.js', 'rol-datos.js', 'rol-escenas.js', 'widget.js', 'desarrolladores.html', 'widget-panel.html']) {
    const r = await pedir(l.puerto, { ruta: '/' + rel });
    assert.equal(r.estado, 200, rel);
    assert.equal(r.cabeceras['content-type'], tipos[path.extname(rel)], rel);
  }
  // Las páginas montadas llevan su guion dentro; el del panel del widget, con su hueco de
  // configuración vacío (en el escritorio no hay widget que configurar).
  for (const rel of ['desarrolladores.html', 'widget-panel.html']) {
    const r = await pedir(l.puerto, { ruta: '/' + rel });
    assert.doesNotMatch(r.texto, /<!--@(guion|estilos)-->/, rel);
  }
  const panel = (await pedir(l.puerto, { ruta: '/widget-panel.html' })).texto;
  assert.match(panel, /<script id="brisel-config" type="application\/json"><\/script>/);
});

test('respuestas grandes van con Content-Length; la conexión sigue viva', async () => {
  const r = await pedir(l.puerto, { ruta: '/', cabeceras: { Connection: 'keep-alive' }, ms: 300 });
  assert.equal(r.cabeceras['transfer-encoding'], undefined);
  assert.equal(r.cabeceras.connection, undefined);
});
