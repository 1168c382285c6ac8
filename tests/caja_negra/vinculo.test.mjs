// Vinculación del equipo por código contra el lanzador real y la nube falsa: inicio, sondeo,
// estado, desvinculación y los errores fijos. Aquí no hay Secret Service: el token va al archivo.
// Las pruebas siguen el orden de una vinculación real y comparten el estado del lanzador.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import os from 'node:os';
import path from 'node:path';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { arrancarLanzador, pedir, esperar } from '../comun/lanzador.mjs';
import { arrancarNubeFalsa } from '../falsos/nube.mjs';

const SIN_CONEXION = '{"error":"No hay conexión con Brisel. Comprueba tu internet."}';
const NO_SE_PUDO = '{"error":"Brisel no ha podido iniciar la conexión. Inténtalo más tarde."}';

let nube;
let lanzador;
let archivoToken;
const respuestas = [];  // todo lo que el lanzador contestó, para buscar secretos al final

async function esperarQue(cond, ms = 15000) {
  const limite = Date.now() + ms;
  while (!(await cond())) {
    if (Date.now() > limite) throw new Error('no llegó a cumplirse');
    await esperar(20);
  }
}

async function pedirL(opciones) {
  const r = await pedir(lanzador.puerto, opciones);
  respuestas.push(r);
  return r;
}
const vincular = () => pedirL({ metodo: 'POST', ruta: '/app/cuenta/vincular', cuerpo: '' });
const estado = async () => {
  const r = await pedirL({ ruta: '/app/cuenta/estado' });
  assert.equal(r.estado, 200);
  assert.equal(r.cabeceras['content-type'], 'application/json');
  assert.ok(r.texto.endsWith('}\n'));
  return r.texto;
};
const sondeosDe = (codigo) => nube.peticiones.filter((p) => p.nombre === 'dispositivo/estado' && p.consulta.get('c') === codigo);

before(async () => {
  nube = await arrancarNubeFalsa();
  lanzador = await arrancarLanzador({ env: { BRISEL_WEB_NUBE: nube.url } });
  archivoToken = path.join(lanzador.carpeta.dir, 'home', '.config', 'Brisel', 'cuenta.json');
});
after(async () => {
  await lanzador?.parar();
  await nube?.cerrar();
});

test('al arrancar no hay vinculación', async () => {
  assert.equal(await estado(), '{"conectada":false,"estado":"nada"}\n');
});

test('vincular y salir solo admiten POST', async () => {
  for (const ruta of ['/app/cuenta/vincular', '/app/cuenta/salir']) {
    for (const metodo of ['GET', 'PUT', 'DELETE']) {
      const r = await pedirL({ metodo, ruta });
      assert.equal(r.estado, 405, `${metodo} ${ruta}`);
      assert.equal(r.texto, '\n');
      assert.equal(r.cabeceras['content-type'], 'text/plain; charset=utf-8');
    }
  }
  assert.ok(!nube.peticiones.some((p) => p.nombre.startsWith('dispositivo/')));
});

test('fallos al iniciar: los dos cuerpos fijos, con 200, y el estado no cambia', async () => {
  const casos = [
    [{ redirigir: 'http://127.0.0.1:9/nube/dispositivo/iniciar' }, SIN_CONEXION],
    [{ estado: 500, cuerpo: { codigo: 'AB-12', secreto: 's', url: 'http://x' } }, NO_SE_PUDO],
    [{ estado: 201, cuerpo: { codigo: 'AB-12', secreto: 's', url: 'http://x' } }, NO_SE_PUDO],
    [{ cuerpo: { secreto: 's', url: 'http://x' } }, NO_SE_PUDO],
    [{ cuerpo: { codigo: '', secreto: 's', url: 'http://x' } }, NO_SE_PUDO],
    [{ cuerpo: { codigo: 1234, secreto: 's', url: 'http://x' } }, NO_SE_PUDO],
    [{ cuerpo: 'esto no es JSON' }, NO_SE_PUDO],
    [{ cuerpo: '[{"codigo":"AB-12"}]' }, NO_SE_PUDO],
  ];
  for (const [respuesta, esperado] of casos) {
    nube.responder('dispositivo/iniciar', respuesta);
    const r = await vincular();
    assert.equal(r.estado, 200, JSON.stringify(respuesta));
    assert.equal(r.cabeceras['content-type'], 'application/json');
    assert.equal(r.texto, esperado, JSON.stringify(respuesta));
  }
  assert.equal(Buffer.byteLength(SIN_CONEXION), 63);
  assert.equal(Buffer.byteLength(NO_SE_PUDO), 76);
  assert.equal(await estado(), '{"conectada":false,"estado":"nada"}\n');
  assert.deepEqual(lanzador.abiertos(), []);
});

test('vinculación completa: código, página de confirmación, sondeo, token guardado', async () => {
  const r = await vincular();
  assert.equal(r.estado, 200);
  assert.equal(r.cabeceras['content-type'], 'application/json');
  const c = nube.codigos.at(-1);
  assert.equal(r.texto, `{"codigo":"${c.codigo}","url":"${c.url}"}\n`);

  const inicio = nube.peticiones.filter((p) => p.nombre === 'dispositivo/iniciar').at(-1);
  assert.equal(inicio.metodo, 'POST');
  assert.equal(inicio.cabeceras['content-type'], 'application/json');
  assert.deepEqual(JSON.parse(inicio.cuerpo.toString()), { equipo: os.hostname() });
  // Sin la identidad del proxy.
  assert.equal(inicio.cabeceras['x-brisel-cliente'], undefined);
  assert.equal(inicio.cabeceras.authorization, undefined);

  await esperarQue(() => lanzador.abiertos().includes(c.url));
  assert.equal(await estado(), '{"conectada":false,"estado":"pendiente"}\n');

  // Un sondeo antes de confirmar sigue pendiente; c y s van en ese orden.
  const primero = await nube.esperarPeticion((p) => p.nombre === 'dispositivo/estado');
  assert.equal(primero.metodo, 'GET');
  assert.equal(primero.consultaCruda, `c=${encodeURIComponent(c.codigo)}&s=${encodeURIComponent(c.secreto)}`);
  assert.equal(await estado(), '{"conectada":false,"estado":"pendiente"}\n');

  const token = nube.confirmar();
  const desde = nube.peticiones.length;
  await nube.esperarPeticion((p) => p.nombre === 'dispositivo/estado', { desde });
  await esperarQue(async () => (await estado()) === '{"conectada":true,"estado":"ok"}\n');

  // Sin almacén del sistema, el archivo: {"token":...} sin espacios ni salto, 0600 en carpeta 0700.
  assert.equal(readFileSync(archivoToken, 'utf8'), `{"token":"${token}"}`);
  assert.equal(statSync(archivoToken).mode & 0o777, 0o600);
  assert.equal(statSync(path.dirname(archivoToken)).mode & 0o777, 0o700);

  // El sondeo terminó: no hay más peticiones de estado para este código.
  const sondeos = sondeosDe(c.codigo).length;
  await esperar(2500);
  assert.equal(sondeosDe(c.codigo).length, sondeos);

  await pedirL({ ruta: '/nube/info' });
  assert.equal(nube.peticiones.at(-1).cabeceras.authorization, `Bearer ${token}`);
});

test('miembros en mayúsculas se aceptan; un código caducado lo dice el estado', async () => {
  nube.responder('dispositivo/iniciar', { cuerpo: { CODIGO: 'MAY-123', Secreto: 'se cr&to', URL: 'https://nube.ejemplo.invalid/v?c=MAY-123' } });
  nube.responder('dispositivo/estado', { cuerpo: { Estado: 'pendiente' } });
  nube.responder('dispositivo/estado', { cuerpo: { ESTADO: 'caducado' } });
  const r = await vincular();
  assert.equal(r.texto, '{"codigo":"MAY-123","url":"https://nube.ejemplo.invalid/v?c=MAY-123"}\n');
  await esperarQue(() => lanzador.abiertos().includes('https://nube.ejemplo.invalid/v?c=MAY-123'));
  const p = await nube.esperarPeticion((x) => x.nombre === 'dispositivo/estado' && x.consulta.get('c') === 'MAY-123');
  assert.equal(p.consulta.get('s'), 'se cr&to');
  assert.doesNotMatch(p.consultaCruda, /[ &]to/);
  await esperarQue(async () => (await estado()) === '{"conectada":false,"estado":"caducado"}\n');
  // El token de antes sigue guardado, pero esta vinculación no se completó.
  assert.ok(existsSync(archivoToken));
});

test('un token con caracteres de control no se guarda: el estado dice el error y su motivo', async () => {
  const guardado = readFileSync(archivoToken, 'utf8');
  nube.responder('dispositivo/iniciar', { cuerpo: { codigo: 'MAL-1', secreto: 'x', url: 'https://nube.ejemplo.invalid/v' } });
  nube.responder('dispositivo/estado', { cuerpo: { estado: 'ok', token: 'tok\r\nX-Inyectada: 1' } });
  await vincular();
  await nube.esperarPeticion((p) => p.nombre === 'dispositivo/estado' && p.consulta.get('c') === 'MAL-1');
  // Tras un "ok" el sondeo termina, se haya podido guardar o no.
  await esperar(2500);
  assert.equal(sondeosDe('MAL-1').length, 1);
  assert.equal(await estado(), '{"conectada":false,"estado":"error","motivo":"No se pudo guardar la conexión en este equipo. Inténtalo de nuevo."}\n');
  assert.equal(readFileSync(archivoToken, 'utf8'), guardado);
});

test('una dirección de confirmación que no es web no se abre', async () => {
  const antes = lanzador.abiertos().length;
  nube.responder('dispositivo/iniciar', { cuerpo: { codigo: 'RARO-1', secreto: 'x', url: '--help' } });
  nube.responder('dispositivo/iniciar', { cuerpo: { codigo: 'RARO-2', secreto: 'x', url: 'file:///etc/passwd' } });
  assert.equal((await vincular()).texto, '{"codigo":"RARO-1","url":"--help"}\n');
  assert.equal((await vincular()).texto, '{"codigo":"RARO-2","url":"file:///etc/passwd"}\n');
  // Una vinculación normal después sí abre su página: las dos raras ya habrían llegado.
  await vincular();
  const url = nube.codigos.at(-1).url;
  await esperarQue(() => lanzador.abiertos().includes(url));
  assert.deepEqual(lanzador.abiertos().slice(antes), [url]);
});

test('salir revoca el token, lo borra y contesta 204 solo cuando la revocación terminó', async () => {
  const token = JSON.parse(readFileSync(archivoToken, 'utf8')).token;
  let soltar;
  nube.responder('dispositivo/revocar', { hasta: new Promise((ok) => (soltar = ok)) });
  let contestada = false;
  const salida = pedirL({ metodo: 'POST', ruta: '/app/cuenta/salir', cuerpo: '', ms: 20000 }).then((r) => { contestada = true; return r; });
  const revocar = await nube.esperarPeticion((p) => p.nombre === 'dispositivo/revocar');
  assert.equal(revocar.metodo, 'POST');
  assert.equal(revocar.cabeceras.authorization, `Bearer ${token}`);
  assert.equal(revocar.cuerpo.length, 0);
  assert.equal(revocar.cabeceras['content-type'], undefined);
  await esperar(300);
  assert.equal(contestada, false, 'la respuesta esperó a la revocación');
  soltar();
  const r = await salida;
  assert.equal(r.estado, 204);
  assert.equal(r.cuerpo.length, 0);
  assert.ok(nube.revocados.includes(token));
  assert.ok(!existsSync(archivoToken));
  assert.equal(await estado(), '{"conectada":false,"estado":"nada"}\n');
  await pedirL({ ruta: '/nube/info' });
  assert.equal(nube.peticiones.at(-1).cabeceras.authorization, undefined);
});

test('salir sin token no llama a la nube y contesta 204', async () => {
  const antes = nube.peticiones.length;
  const r = await pedirL({ metodo: 'POST', ruta: '/app/cuenta/salir', cuerpo: '' });
  assert.equal(r.estado, 204);
  assert.equal(nube.peticiones.length, antes);
  assert.equal(await estado(), '{"conectada":false,"estado":"nada"}\n');
});

test('ningún secreto de vinculación llegó nunca a la página', () => {
  const secretos = nube.codigos.map((c) => c.secreto).concat(['se cr&to']);
  assert.ok(respuestas.length > 20);
  for (const r of respuestas) {
    const todo = JSON.stringify(r.cabeceras) + r.texto;
    for (const s of secretos) assert.ok(!todo.includes(s), `secreto en ${r.texto}`);
    assert.doesNotMatch(r.texto, /secreto/i);
  }
});
