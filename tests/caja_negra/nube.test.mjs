// El proxy /nube/ contra el lanzador real y la nube falsa: lista de nombres permitidos,
// identidad del equipo, respuestas de la nube tal cual, sin conexión, flujo y cancelación.
import { test, describe, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import path from 'node:path';
import { mkdirSync, writeFileSync, rmSync } from 'node:fs';
import { arrancarLanzador, pedir, crudo, analizarRespuestas, esperar } from '../comun/lanzador.mjs';
import { arrancarNubeFalsa } from '../falsos/nube.mjs';

const LIMITE = 25165824;
const SIN_CONEXION = '{"error":"No hay conexión con Brisel Nube. Comprueba tu internet o usa el modo Privado."}\n';
const INFO_SIN_CONEXION = '{"disponible":false}';
const AGENTE = 'Brisel-Escritorio/2.18.1 (linux)';

// Espera a que se cumpla algo que depende de otro proceso; el límite solo evita colgarse.
async function esperarQue(cond, ms = 10000) {
  const limite = Date.now() + ms;
  while (!(await cond())) {
    if (Date.now() > limite) throw new Error('no llegó a cumplirse');
    await esperar(20);
  }
}

// Cabeceras de la petición que vio la nube, por orden y en minúsculas.
const nombresCabeceras = (p) => p.cabecerasCrudas.map(([n]) => n.toLowerCase());

describe('con la nube en marcha', () => {
  let nube;
  let lanzador;
  const pedirNube = (opciones) => pedir(lanzador.puerto, opciones);

  before(async () => {
    nube = await arrancarNubeFalsa();
    lanzador = await arrancarLanzador({ env: { BRISEL_WEB_NUBE: nube.url } });
  });
  after(async () => {
    await lanzador?.parar();
    await nube?.cerrar();
  });
  beforeEach(() => {
    nube.peticiones.length = 0;
    nube.cortes.length = 0;
  });

  test('info con consulta llega con ruta, consulta y solo las cabeceras del equipo, y luego con el token', async () => {
    const del_navegador = {
      Origin: `http://127.0.0.1:${lanzador.puerto}`, Cookie: 'sesion=abc', Referer: 'http://127.0.0.1/x',
      'Accept-Language': 'es-ES', Accept: 'text/html', 'User-Agent': 'Navegador/1.0', Authorization: 'Bearer del-navegador',
    };
    const r = await pedirNube({ ruta: '/nube/info?idioma=en', cabeceras: del_navegador });
    assert.equal(r.estado, 200);
    assert.equal(r.cabeceras['content-type'], 'application/json');
    assert.equal(JSON.parse(r.texto).idioma, 'en');

    const p = await nube.esperarPeticion((x) => x.nombre === 'info');
    assert.equal(p.metodo, 'GET');
    assert.equal(p.ruta, '/nube/info');
    assert.equal(p.consultaCruda, 'idioma=en');
    assert.equal(p.cuerpo.length, 0);
    assert.equal(p.cabeceras['content-type'], 'application/json');
    assert.equal(p.cabeceras['x-brisel-cliente'], 'escritorio');
    assert.equal(p.cabeceras['user-agent'], AGENTE);
    for (const ajena of ['authorization', 'cookie', 'origin', 'referer', 'accept-language', 'accept'])
      assert.equal(p.cabeceras[ajena], undefined, ajena);
    const orden = nombresCabeceras(p).filter((n) => ['content-type', 'x-brisel-cliente', 'user-agent'].includes(n));
    assert.deepEqual(orden, ['content-type', 'x-brisel-cliente', 'user-agent']);

    // Con un token guardado (aquí no hay almacén del sistema: el archivo), va el cuarto, al final
    // de los cuatro, y se lee en cada petición sin reiniciar el lanzador.
    const carpeta = path.join(lanzador.carpeta.dir, 'home', '.config', 'Brisel');
    mkdirSync(carpeta, { recursive: true, mode: 0o700 });
    writeFileSync(path.join(carpeta, 'cuenta.json'), '{"token":"tok-guardado"}', { mode: 0o600 });
    try {
      await pedirNube({ ruta: '/nube/info?idioma=en', cabeceras: del_navegador });
      const q = nube.peticiones.at(-1);
      assert.equal(q.cabeceras.authorization, 'Bearer tok-guardado');
      const cuatro = nombresCabeceras(q).filter((n) => ['content-type', 'x-brisel-cliente', 'user-agent', 'authorization'].includes(n));
      assert.deepEqual(cuatro, ['content-type', 'x-brisel-cliente', 'user-agent', 'authorization']);
    } finally {
      rmSync(carpeta, { recursive: true, force: true });
    }
    await pedirNube({ ruta: '/nube/info' });
    assert.equal(nube.peticiones.at(-1).cabeceras.authorization, undefined);
  });

  test('solo pasan los nombres de la lista, exactos y sin barra final', async () => {
    const rechazados = ['/nube/listas', '/nube/cuenta', '/nube/Info', '/nube/info/', '/nube/INFO', '/nube/lista/3',
      '/nube/v1/chat', '/nube/widget', '/nube/entrar', '/nube/compartido/abc', '/nube/dispositivo/iniciar',
      '/nube/dispositivo/estado?c=a&s=b', '/nube/cuenta/borrar/', '/nube/info%20', '/nube/'];
    for (const ruta of rechazados) {
      const r = await pedirNube({ metodo: 'POST', ruta, cuerpo: '{}' });
      assert.equal(r.estado, 404, ruta);
      assert.equal(r.texto, '404 page not found\n', ruta);
      assert.equal(r.cabeceras['content-type'], 'text/plain; charset=utf-8', ruta);
    }
    assert.equal(nube.peticiones.length, 0, 'ningún nombre rechazado llegó a la nube');

    // La ruta se compara decodificada: "%2F" separa igual que "/" y "%69" es una "i".
    const aceptados = [
      ['/nube/cuenta/borrar', '/nube/cuenta/borrar'],
      ['/nube/cuenta%2Fborrar', '/nube/cuenta/borrar'],
      ['/nube/%69nfo', '/nube/info'],
      ['/nube/memoria?x=1', '/nube/memoria'],
    ];
    for (const [ruta, llega] of aceptados) {
      // La nube falsa rechaza cuerpos que no son los suyos; aquí cuenta solo qué se reenvía.
      nube.responder(llega.slice('/nube/'.length), { cuerpo: { ok: true } });
      const r = await pedirNube({ metodo: 'POST', ruta, cuerpo: '{"a":1}' });
      assert.equal(r.estado, 200, ruta);
      const p = nube.peticiones.at(-1);
      assert.equal(p.ruta, llega, ruta);
      assert.equal(p.metodo, 'POST');
      assert.equal(p.cuerpo.toString(), '{"a":1}');
    }
  });

  test('los errores de la nube pasan con su estado, su tipo y su cuerpo, sin más cabeceras', async () => {
    const cuerpo = '{"error":"Necesitas una cuenta","codigo":"cuenta"}';
    nube.responder('chat', { estado: 403, cuerpo, cabeceras: { 'Set-Cookie': 'a=b', 'Cache-Control': 'max-age=60', 'X-Otra': '1' } });
    const r = await pedirNube({ metodo: 'POST', ruta: '/nube/chat', cuerpo: '{}' });
    assert.equal(r.estado, 403);
    assert.equal(r.cabeceras['content-type'], 'application/json');
    assert.equal(r.texto, cuerpo);
    for (const h of ['set-cookie', 'cache-control', 'x-otra', 'content-length']) assert.equal(r.cabeceras[h], undefined, h);

    nube.responder('votar', { estado: 429, tipo: 'text/plain', cuerpo: 'despacio' });
    const s = await pedirNube({ metodo: 'POST', ruta: '/nube/votar', cuerpo: '{}' });
    assert.equal(s.estado, 429);
    assert.equal(s.cabeceras['content-type'], 'text/plain');
    assert.equal(s.texto, 'despacio');
  });

  test('una respuesta sin Content-Type llega con la cabecera vacía', async () => {
    nube.responder('titulo', { tipo: null, cuerpo: '{"titulo":"x"}' });
    const r = await pedirNube({ metodo: 'POST', ruta: '/nube/titulo', cuerpo: '{}' });
    assert.equal(r.estado, 200);
    assert.ok('content-type' in r.cabeceras);
    assert.equal(r.cabeceras['content-type'], '');
    assert.equal(r.texto, '{"titulo":"x"}');
  });

  test('una respuesta comprimida llega descomprimida', async () => {
    const info = { disponible: true, relleno: 'x'.repeat(20000) };
    nube.responder('info', { gzip: true, cuerpo: info });
    const r = await pedirNube({ ruta: '/nube/info', cabeceras: { 'Accept-Encoding': 'identity' } });
    assert.equal(r.estado, 200);
    assert.equal(r.cabeceras['content-encoding'], undefined);
    assert.deepEqual(JSON.parse(r.texto), info);
  });

  test('las redirecciones se siguen; 307 conserva método y cuerpo', async () => {
    nube.responder('info', { redirigir: '/nube/info-nueva?v=2' });
    nube.responder('info-nueva', { cuerpo: { disponible: true, movida: true } });
    const r = await pedirNube({ ruta: '/nube/info' });
    assert.equal(r.estado, 200);
    assert.deepEqual(JSON.parse(r.texto), { disponible: true, movida: true });
    const p = nube.peticiones.at(-1);
    assert.equal(p.ruta, '/nube/info-nueva');
    assert.equal(p.consultaCruda, 'v=2');
    assert.equal(p.cabeceras['x-brisel-cliente'], 'escritorio');

    nube.responder('chat', { estado: 307, redirigir: '/nube/chat-2' });
    nube.responder('chat-2', { tipo: 'application/x-ndjson', cuerpo: '{"texto":"hola"}\n' });
    const s = await pedirNube({ metodo: 'POST', ruta: '/nube/chat', cuerpo: '{"modelo":"m"}' });
    assert.equal(s.texto, '{"texto":"hola"}\n');
    const q = nube.peticiones.at(-1);
    assert.equal(q.metodo, 'POST');
    assert.equal(q.cuerpo.toString(), '{"modelo":"m"}');
  });

  test('tras una redirección a otro origen (otro puerto u otro nombre) el token no viaja; al mismo, sí', async () => {
    const otra = await arrancarNubeFalsa();
    const carpeta = path.join(lanzador.carpeta.dir, 'home', '.config', 'Brisel');
    mkdirSync(carpeta, { recursive: true, mode: 0o700 });
    writeFileSync(path.join(carpeta, 'cuenta.json'), '{"token":"tok-redirigido"}', { mode: 0o600 });
    try {
      // "localhost" y "127.0.0.1" son anfitriones distintos aunque lleguen al mismo servidor.
      const casos = [
        ['otro puerto', 'info', `${otra.url}/nube/info-otra`, otra, 'info-otra', undefined],
        ['otro nombre', 'historial', `http://localhost:${nube.puerto}/nube/historial-localhost`, nube, 'historial-localhost', undefined],
        ['mismo origen', 'perfil', `${nube.url}/nube/perfil-movido`, nube, 'perfil-movido', 'Bearer tok-redirigido'],
        ['ida y vuelta al primero', 'memoria', `${otra.url}/nube/rebote`, nube, 'memoria-vuelta', 'Bearer tok-redirigido'],
      ];
      otra.responder('rebote', { estado: 307, redirigir: `${nube.url}/nube/memoria-vuelta` });
      for (const [caso, nombre, destino, servidor, llega, autorizacion] of casos) {
        nube.responder(nombre, { estado: 307, redirigir: destino });
        servidor.responder(llega, { cuerpo: { ok: true, caso } });
        const r = await pedirNube({ metodo: 'POST', ruta: `/nube/${nombre}`, cuerpo: '{"x":1}' });
        assert.equal(r.estado, 200, caso);
        assert.deepEqual(JSON.parse(r.texto), { ok: true, caso });
        const primera = nube.peticiones.findLast((p) => p.nombre === nombre);
        assert.equal(primera.cabeceras.authorization, 'Bearer tok-redirigido', caso);
        const ultima = servidor.peticiones.findLast((p) => p.nombre === llega);
        assert.equal(ultima.cabeceras.authorization, autorizacion, caso);
        // Lo demás de la identidad sí sigue; el token es lo que no puede salir del origen.
        assert.equal(ultima.cabeceras['x-brisel-cliente'], 'escritorio', caso);
        assert.equal(ultima.cuerpo.toString(), '{"x":1}', caso);
      }

      // La revocación al desvincular tampoco lleva el token a otro origen.
      nube.responder('dispositivo/revocar', { estado: 307, redirigir: `${otra.url}/nube/dispositivo/revocar` });
      const salida = await pedirNube({ metodo: 'POST', ruta: '/app/cuenta/salir', cuerpo: '' });
      assert.equal(salida.estado, 204);
      assert.equal(nube.peticiones.findLast((p) => p.nombre === 'dispositivo/revocar').cabeceras.authorization, 'Bearer tok-redirigido');
      const revocar = otra.peticiones.findLast((p) => p.nombre === 'dispositivo/revocar');
      assert.equal(revocar.metodo, 'POST');
      assert.equal(revocar.cabeceras.authorization, undefined);
      assert.deepEqual(otra.revocados, []);
    } finally {
      rmSync(carpeta, { recursive: true, force: true });
      await otra.cerrar();
    }
  });

  test('el cuerpo de la nube llega a trozos de 8 KiB como mucho, cada uno en cuanto llega', async () => {
    const grande = 'y'.repeat(50000);
    nube.responder('historial', { tipo: 'application/json', trozos: [grande, '\n'], pausa: 30 });
    const buf = await crudo(lanzador.puerto,
      `GET /nube/historial HTTP/1.1\r\nHost: 127.0.0.1:${lanzador.puerto}\r\nConnection: close\r\n\r\n`);
    const texto = buf.toString('latin1');
    assert.match(texto, /transfer-encoding: chunked/i);
    const cuerpo = texto.slice(texto.indexOf('\r\n\r\n') + 4);
    const largos = [];
    for (let i = 0; ;) {
      const fin = cuerpo.indexOf('\r\n', i);
      const n = parseInt(cuerpo.slice(i, fin), 16);
      if (!n) break;
      largos.push(n);
      i = fin + 2 + n + 2;
    }
    assert.equal(largos.reduce((a, b) => a + b, 0), grande.length + 1);
    assert.ok(largos.every((n) => n <= 8192), `trozos: ${largos}`);
    assert.ok(largos.length >= 7);
  });

  test('si el navegador cierra a medio flujo, la petición a la nube se cancela', async () => {
    nube.responder('chat', { tipo: 'application/x-ndjson', sinFin: true, pausa: 50 });
    const s = net.connect(lanzador.puerto, '127.0.0.1');
    s.on('error', () => {});
    let recibido = '';
    await new Promise((ok) => {
      s.on('connect', () => s.write(`POST /nube/chat HTTP/1.1\r\nHost: 127.0.0.1:${lanzador.puerto}\r\nContent-Length: 2\r\n\r\n{}`));
      s.on('data', (d) => { recibido += d; if (recibido.includes('trozo 1')) ok(); });
    });
    assert.equal(nube.cortes.length, 0);
    s.destroy();
    await esperarQue(() => nube.cortes.includes('chat'));
  });

  test('un cuerpo más largo que el límite se corta y lo sobrante no se lee como otra petición', async () => {
    const colada = `GET /nube/info?colada=1 HTTP/1.1\r\nHost: 127.0.0.1:${lanzador.puerto}\r\n\r\n`;
    const cuerpo = Buffer.concat([Buffer.alloc(LIMITE, 'a'), Buffer.from(colada)]);
    const cab = `POST /nube/chat HTTP/1.1\r\nHost: 127.0.0.1:${lanzador.puerto}\r\nContent-Length: ${cuerpo.length}\r\n\r\n`;
    const respuestas = analizarRespuestas(await crudo(lanzador.puerto, Buffer.concat([Buffer.from(cab), cuerpo]), { ms: 20000 }));
    assert.equal(respuestas.length, 1);
    assert.equal(respuestas[0].estado, 200);
    const chats = nube.peticiones.filter((p) => p.nombre === 'chat');
    assert.equal(chats.length, 1);
    assert.equal(chats[0].cuerpo.length, LIMITE);
    assert.ok(!nube.peticiones.some((p) => p.consultaCruda === 'colada=1'));

    // Justo en el límite pasa entero. (Con 24 MiB de ida y vuelta, la espera sin datos es larga:
    // la conexión la cierra el lanzador al terminar.)
    const r = await pedirNube({ metodo: 'POST', ruta: '/nube/chat', cuerpo: Buffer.alloc(LIMITE, 'b'), ms: 20000 });
    assert.equal(r.estado, 200);
    assert.equal(nube.peticiones.at(-1).cuerpo.length, LIMITE);
  });

  test('sin respuesta tras redirecciones (conexión rechazada, TLS fallido, demasiadas): la respuesta fija sin conexión', async () => {
    const muerto = 'http://127.0.0.1:9/nube/info';
    const tlsRoto = `https://127.0.0.1:${nube.puerto}/nube/chat`;
    nube.responder('info', { redirigir: muerto });
    nube.responder('chat', { redirigir: tlsRoto });
    const i = await pedirNube({ ruta: '/nube/info' });
    assert.equal(i.estado, 200);
    assert.equal(i.cabeceras['content-type'], 'application/json');
    assert.equal(i.texto, INFO_SIN_CONEXION);
    const c = await pedirNube({ metodo: 'POST', ruta: '/nube/chat', cuerpo: '{}' });
    assert.equal(c.estado, 200);
    assert.equal(c.texto, SIN_CONEXION);

    // Más de 10 redirecciones seguidas tampoco son una respuesta.
    nube.fijar('perfil', { redirigir: '/nube/perfil' });
    try {
      const r = await pedirNube({ metodo: 'POST', ruta: '/nube/perfil', cuerpo: '{}' });
      assert.equal(r.estado, 200);
      assert.equal(r.texto, SIN_CONEXION);
      assert.equal(nube.peticiones.filter((p) => p.nombre === 'perfil').length, 11);
    } finally {
      nube.olvidar('perfil');
    }
  });
});

describe('con la nube parada', () => {
  let lanzador;
  before(async () => {
    const nube = await arrancarNubeFalsa();
    const url = nube.url;
    await nube.cerrar();
    lanzador = await arrancarLanzador({ env: { BRISEL_WEB_NUBE: url } });
  });
  after(async () => lanzador?.parar());

  test('info contesta {"disponible":false} y el resto el error fijo, siempre con 200', async () => {
    const info = await pedir(lanzador.puerto, { ruta: '/nube/info?idioma=es' });
    assert.equal(info.estado, 200);
    assert.equal(info.cabeceras['content-type'], 'application/json');
    assert.equal(info.cuerpo.length, 20);
    assert.equal(info.texto, INFO_SIN_CONEXION);
    for (const [metodo, ruta] of [['POST', '/nube/chat'], ['GET', '/nube/historial'], ['POST', '/nube/cuenta/borrar']]) {
      const r = await pedir(lanzador.puerto, { metodo, ruta, cuerpo: metodo === 'POST' ? '{}' : undefined });
      assert.equal(r.estado, 200, ruta);
      assert.equal(r.cabeceras['content-type'], 'application/json', ruta);
      assert.equal(r.cuerpo.length, 91, ruta);
      assert.equal(r.texto, SIN_CONEXION, ruta);
    }
    // Un nombre fuera de la lista sigue siendo 404 aunque no haya nube.
    assert.equal((await pedir(lanzador.puerto, { ruta: '/nube/listas' })).estado, 404);
  });
});

describe('con las variables de proxy del entorno', () => {
  let nube;
  let lanzador;
  before(async () => {
    nube = await arrancarNubeFalsa();
    // El nombre no se puede resolver aquí: solo llega si curl pasa por el proxy del entorno.
    lanzador = await arrancarLanzador({ env: { BRISEL_WEB_NUBE: 'http://nube.brisel.invalid', http_proxy: nube.url } });
  });
  after(async () => {
    await lanzador?.parar();
    await nube?.cerrar();
  });

  test('la petición sale por el proxy', async () => {
    const r = await pedir(lanzador.puerto, { ruta: '/nube/info?idioma=es' });
    assert.equal(r.estado, 200);
    assert.equal(JSON.parse(r.texto).disponible, true);
    const p = nube.peticiones.at(-1);
    assert.equal(p.absoluta, true);
    assert.equal(p.anfitrionPedido, 'nube.brisel.invalid');
    assert.equal(p.ruta, '/nube/info');
  });
});
