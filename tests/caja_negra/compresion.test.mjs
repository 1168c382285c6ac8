// Los archivos de texto del árbol incrustado van comprimidos con gzip a quien lo admite, y son
// los mismos bytes que sin comprimir; los rangos y los archivos binarios, siempre sin comprimir.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { gunzipSync } from 'node:zlib';
import { arrancarLanzador, pedir } from '../comun/lanzador.mjs';

let l;
before(async () => { l = await arrancarLanzador(); });
after(async () => { await l.parar(); });

const TEXTOS = ['/', '/marca.css', '/i18n.js'];
const conGzip = (ruta, cabeceras = {}) => pedir(l.puerto, { ruta, cabeceras: { 'Accept-Encoding': 'gzip, deflate, br', ...cabeceras } });

test('con y sin Accept-Encoding: gzip, los mismos bytes y las cabeceras de cada uno', async () => {
  for (const ruta of TEXTOS) {
    const plano = await pedir(l.puerto, { ruta });
    const gz = await conGzip(ruta);
    assert.equal(plano.estado, 200, ruta);
    assert.equal(plano.cabeceras['content-encoding'], undefined, ruta);
    assert.equal(gz.estado, 200, ruta);
    assert.equal(gz.cabeceras['content-encoding'], 'gzip', ruta);
    for (const r of [plano, gz]) {
      assert.equal(r.cabeceras.vary, 'Accept-Encoding', ruta);
      assert.equal(r.cabeceras['content-length'], String(r.cuerpo.length), ruta);
      assert.equal(r.cabeceras['cache-control'], 'no-store', ruta);
      assert.equal(r.cabeceras.etag, undefined, ruta);
    }
    assert.equal(gz.cabeceras['content-type'], plano.cabeceras['content-type'], ruta);
    assert.ok(gz.cuerpo.length < plano.cuerpo.length / 2, `${ruta}: ${gz.cuerpo.length} de ${plano.cuerpo.length}`);
    assert.ok(gunzipSync(gz.cuerpo).equals(plano.cuerpo), `${ruta}: descomprimido no es igual`);

    const head = await pedir(l.puerto, { metodo: 'HEAD', ruta, cabeceras: { 'Accept-Encoding': 'gzip' } });
    assert.equal(head.cabeceras['content-encoding'], 'gzip', ruta);
    assert.equal(head.cabeceras['content-length'], String(gz.cuerpo.length), ruta);
  }
});

test('Accept-Encoding decide según sus pesos, también repartido en varias líneas', async () => {
  const casos = [
    ['gzip;q=0', undefined], ['*', 'gzip'], ['identity', undefined], ['br, *;q=0.5', 'gzip'],
    ['*, gzip;q=0', undefined], ['GZip;Q=0.1', 'gzip'], ['deflate', undefined],
  ];
  for (const [valor, esperada] of casos) {
    const r = await pedir(l.puerto, { ruta: '/', cabeceras: { 'Accept-Encoding': valor } });
    assert.equal(r.cabeceras['content-encoding'], esperada, valor);
  }
  const dosLineas = await pedir(l.puerto, {
    ruta: '/',
    // Dos líneas con el mismo nombre: el objeto de cabeceras no las admite, así que van a mano.
    cabeceras: { 'Accept-Encoding': 'br\r\nAccept-Encoding: gzip' },
  });
  assert.equal(dosLineas.cabeceras['content-encoding'], 'gzip');
});

test('un rango recibe los bytes sin comprimir aunque se admita gzip', async () => {
  const plano = (await pedir(l.puerto, { ruta: '/' })).cuerpo;
  const parcial = await conGzip('/', { Range: 'bytes=10-29' });
  assert.equal(parcial.estado, 206);
  assert.equal(parcial.cabeceras['content-encoding'], undefined);
  assert.equal(parcial.cabeceras['content-range'], `bytes 10-29/${plano.length}`);
  assert.ok(parcial.cuerpo.equals(plano.subarray(10, 30)));
});

test('los archivos binarios van tal cual', async () => {
  const r = await conGzip('/iconos/icono-192.png');
  assert.equal(r.estado, 200);
  assert.equal(r.cabeceras['content-encoding'], undefined);
  assert.equal(r.cabeceras.vary, undefined);
});
