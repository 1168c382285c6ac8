// La nube en https: el token del equipo nunca pasa a http tras una redirección, aunque el
// anfitrión y el puerto sean los mismos (la nube falsa atiende https y http en un solo puerto).
// El certificado es de una autoridad de prueba que el lanzador ve como la del sistema: se monta
// sobre /etc/ssl/certs en un espacio de montajes propio del lanzador (hace falta poder crearlo).
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { mkdirSync, writeFileSync, readFileSync, copyFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { arrancarLanzador, carpetaDePrueba, pedir } from '../comun/lanzador.mjs';
import { arrancarNubeFalsa } from '../falsos/nube.mjs';
import { saltarSiFalta } from '../comun/saltos.mjs';

const posible = spawnSync('unshare', ['-m', 'true']).status === 0 && spawnSync('openssl', ['version']).status === 0;

// Autoridad de prueba y certificado de 127.0.0.1 y localhost firmado por ella.
function certificados() {
  const dir = mkdtempSync(path.join(tmpdir(), 'brisel-tls-'));
  const openssl = (...args) => {
    const r = spawnSync('openssl', args, { cwd: dir, encoding: 'utf8' });
    assert.equal(r.status, 0, r.stderr);
  };
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes'];
  openssl('req', '-x509', ...ec, '-keyout', 'ca.key', '-out', 'ca.pem', '-days', '2', '-subj', '/CN=Brisel pruebas',
    '-addext', 'basicConstraints=critical,CA:TRUE', '-addext', 'keyUsage=critical,keyCertSign,cRLSign');
  openssl('req', ...ec, '-keyout', 'nube.key', '-out', 'nube.csr', '-subj', '/CN=127.0.0.1');
  writeFileSync(path.join(dir, 'ext.cnf'), 'subjectAltName=IP:127.0.0.1,DNS:localhost\n');
  openssl('x509', '-req', '-in', 'nube.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial', '-out', 'nube.pem',
    '-days', '2', '-extfile', 'ext.cnf');
  const certs = path.join(dir, 'certs');
  mkdirSync(certs);
  copyFileSync(path.join(dir, 'ca.pem'), path.join(certs, 'ca-certificates.crt'));
  return { key: readFileSync(path.join(dir, 'nube.key')), cert: readFileSync(path.join(dir, 'nube.pem')), certs };
}

describe('nube en https', { skip: saltarSiFalta(!posible, 'sin unshare -m u openssl') }, () => {
  let nube;
  let lanzador;
  before(async () => {
    const { key, cert, certs } = certificados();
    nube = await arrancarNubeFalsa({ tls: { key, cert } });
    const carpeta = carpetaDePrueba();
    const dir = path.join(carpeta.dir, 'home', '.config', 'Brisel');
    mkdirSync(dir, { recursive: true, mode: 0o700 });
    writeFileSync(path.join(dir, 'cuenta.json'), '{"token":"tok-cifrado"}', { mode: 0o600 });
    lanzador = await arrancarLanzador({
      carpeta,
      env: { BRISEL_WEB_NUBE: nube.url },
      envoltorio: ['unshare', '-m', 'sh', '-c', 'mount --bind "$0" /etc/ssl/certs && exec "$@"', certs],
    });
  });
  after(async () => {
    await lanzador?.parar();
    await nube?.cerrar();
  });

  test('la petición va cifrada y con el token', async () => {
    const r = await pedir(lanzador.puerto, { ruta: '/nube/info?idioma=es' });
    assert.equal(r.estado, 200);
    assert.equal(JSON.parse(r.texto).disponible, true);
    const p = nube.peticiones.at(-1);
    assert.equal(p.segura, true);
    assert.equal(p.cabeceras.authorization, 'Bearer tok-cifrado');
  });

  test('tras una redirección a http el token no va; a https del mismo origen, sí', async () => {
    // [nombre pedido, saltos, nombre al final, cifrada al final, Authorization al final]
    const casos = [
      ['info', [`${nube.urlPlana}/nube/info-plana`], 'info-plana', false, undefined],
      ['perfil', [`${nube.url}/nube/perfil-2`], 'perfil-2', true, 'Bearer tok-cifrado'],
      ['memoria', [`${nube.url}/nube/memoria-2`, `${nube.urlPlana}/nube/memoria-3`], 'memoria-3', false, undefined],
    ];
    for (const [nombre, saltos, final, segura, autorizacion] of casos) {
      [nombre, ...saltos.slice(0, -1).map((u) => new URL(u).pathname.slice(6))]
        .forEach((n, i) => nube.responder(n, { estado: 307, redirigir: saltos[i] }));
      nube.responder(final, { cuerpo: { ok: true, final } });
      const r = await pedir(lanzador.puerto, { metodo: 'POST', ruta: `/nube/${nombre}`, cuerpo: '{}' });
      assert.equal(r.estado, 200, nombre);
      assert.deepEqual(JSON.parse(r.texto), { ok: true, final });
      const primera = nube.peticiones.findLast((p) => p.nombre === nombre);
      assert.deepEqual([primera.segura, primera.cabeceras.authorization], [true, 'Bearer tok-cifrado'], nombre);
      const ultima = nube.peticiones.findLast((p) => p.nombre === final);
      assert.deepEqual([ultima.segura, ultima.cabeceras.authorization], [segura, autorizacion], nombre);
    }
  });

  test('la revocación redirigida a http tampoco lleva el token', async () => {
    nube.responder('dispositivo/revocar', { estado: 307, redirigir: `${nube.urlPlana}/nube/dispositivo/revocar` });
    const r = await pedir(lanzador.puerto, { metodo: 'POST', ruta: '/app/cuenta/salir', cuerpo: '' });
    assert.equal(r.estado, 204);
    const revocar = nube.peticiones.filter((p) => p.nombre === 'dispositivo/revocar');
    assert.deepEqual(revocar.map((p) => [p.segura, p.cabeceras.authorization]), [[true, 'Bearer tok-cifrado'], [false, undefined]]);
  });
});
