// La nube falsa contesta cada nombre que piden las páginas con los campos de los que viven, guarda
// lo que le cambian y se deja guionizar. Sin lanzador: se le habla directamente por HTTP.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { arrancarNubeFalsa, NOMBRES, INFO_EXTRA, LINEAS } from '../falsos/nube.mjs';

async function llamar(nube, nombre, { metodo, cuerpo, token, consulta = '' } = {}) {
  const cabeceras = {};
  if (cuerpo !== undefined) cabeceras['Content-Type'] = 'application/json';
  if (token) cabeceras.Authorization = `Bearer ${token}`;
  const r = await fetch(`${nube.url}/nube/${nombre}${consulta}`, {
    method: metodo ?? (cuerpo === undefined ? 'GET' : 'POST'), headers: cabeceras,
    body: cuerpo === undefined ? undefined : typeof cuerpo === 'string' ? cuerpo : JSON.stringify(cuerpo),
  });
  const texto = await r.text();
  let json;
  try { json = JSON.parse(texto); } catch { /* no es JSON */ }
  return { estado: r.status, tipo: r.headers.get('content-type'), texto, json };
}

// Cada campo con su tipo: 'string', 'number', 'boolean', 'array', 'object'.
function campos(obj, tipos, donde) {
  for (const [k, t] of Object.entries(tipos)) {
    const v = obj?.[k];
    const real = Array.isArray(v) ? 'array' : v === null ? 'null' : typeof v;
    assert.equal(real, t, `${donde}.${k}`);
  }
}

const lineas = (r) => r.texto.split('\n').filter(Boolean).map((l) => JSON.parse(l));

// Vinculación completa como la hace el lanzador; devuelve el token del equipo.
async function vincular(nube) {
  const i = await llamar(nube, 'dispositivo/iniciar', { cuerpo: { equipo: 'portatil' } });
  campos(i.json, { codigo: 'string', secreto: 'string', url: 'string' }, 'iniciar');
  const consulta = `?c=${encodeURIComponent(i.json.codigo)}&s=${encodeURIComponent(i.json.secreto)}`;
  assert.deepEqual((await llamar(nube, 'dispositivo/estado', { consulta })).json, { estado: 'pendiente' });
  nube.confirmar();
  const e = await llamar(nube, 'dispositivo/estado', { consulta });
  assert.equal(e.json.estado, 'ok');
  return e.json.token;
}

const USUARIO = {
  email: 'string', nombre: 'string', apodo: 'string', foto: 'string', fotos: 'object', fotoPref: 'string',
  proveedores: 'array', perfilUrl: 'string', plan: 'string', planNombre: 'string', suscripcion: 'boolean',
  limiteDia: 'number', usoDia: 'number', limiteMes: 'number', usoMes: 'number', extra: 'number', modelos: 'array',
  perfil: 'object', puedeQuitarAnuncios: 'boolean', sinAnuncios: 'boolean', limiteSinAnuncios: 'number',
  limiteConAnuncios: 'number', novedades: 'boolean',
};

describe('nube falsa', () => {
  let nube;
  before(async () => { nube = await arrancarNubeFalsa(); });
  after(async () => nube?.cerrar());

  test('contesta todos los nombres reenviados y los de la versión web; lo demás, 404', async () => {
    const sinNombre = [];
    for (const n of [...NOMBRES, 'grupo', 'v', 'compartido/x']) {
      const r = await llamar(nube, n, { metodo: ['info', 'historial', 'regalos', 'facturas', 'memoria', 'rol', 'dev', 'grupo', 'compartido/x'].includes(n) ? 'GET' : 'POST', cuerpo: undefined });
      if (r.estado === 404 && r.texto === '404 page not found\n') sinNombre.push(n);
    }
    assert.deepEqual(sinNombre, []);
    assert.equal((await llamar(nube, 'listas-que-no-existen')).texto, '404 page not found\n');
    assert.equal((await llamar(nube, '__proto__')).estado, 404);
  });

  test('info: el registro con sus campos; usuario solo con sesión, y el token del equipo la abre hasta revocarlo', async () => {
    const r = await llamar(nube, 'info', { consulta: '?idioma=en' });
    assert.equal(r.estado, 200);
    assert.equal(r.tipo, 'application/json');
    campos(r.json, { disponible: 'boolean', modelos: 'array', busqueda: 'boolean', cuentas: 'boolean', restantes: 'number',
      sinCuenta: 'number', planes: 'array', paquetes: 'object', invitacion: 'object', privacidad: 'object', rol: 'boolean' }, 'info');
    assert.equal(r.json.idioma, 'en');
    assert.equal(r.json.usuario, undefined);
    for (const m of r.json.modelos) campos(m, { id: 'string', nombre: 'string', det: 'string' }, 'modelo');
    assert.ok(r.json.modelos.some((m) => m.imagenes === true));
    assert.equal(r.json.planes[0].precio, 0, 'el primero es el gratuito');
    campos(r.json.planes[0], { modelos: 'array', mensajesDia: 'number' }, 'plan gratuito');
    for (const p of r.json.planes)
      campos(p, { id: 'string', nombre: 'string', precio: 'number', moneda: 'string', contratable: 'boolean', ventajas: 'array' }, p.id);
    assert.ok(r.json.planes.some((p) => p.precioAnual > 0 && p.destacado));
    campos(r.json.paquetes, { activo: 'boolean', min: 'number', max: 'number', opciones: 'array', precio: 'number',
      descuentos: 'array', minImporte: 'number', creditos: 'object' }, 'paquetes');
    campos(r.json.invitacion, { paraTi: 'number' }, 'invitacion');
    campos(r.json.privacidad, { guarda: 'boolean', dias: 'number' }, 'privacidad');

    // Los campos que cambian la página nada más abrirla se ponen a propósito.
    Object.assign(nube.datos.info, INFO_EXTRA);
    try {
      const x = (await llamar(nube, 'info')).json;
      campos(x, { aviso: 'string', banner: 'object', telegram: 'string', sso: 'boolean', dev: 'boolean', google: 'boolean', correo: 'boolean' }, 'info');
      campos(x.avisos, { textos: 'array', cada: 'number', tipo: 'string' }, 'avisos');
      campos(x.banner, { id: 'string', texto: 'string', app: 'boolean', rol: 'boolean' }, 'banner');
    } finally {
      for (const k of Object.keys(INFO_EXTRA)) delete nube.datos.info[k];
    }

    const token = await vincular(nube);
    const u = (await llamar(nube, 'info', { token })).json.usuario;
    campos(u, USUARIO, 'usuario');
    campos(u.fotos, { astrel: 'string', google: 'string', ultima: 'string' }, 'fotos');
    campos(u.perfil, { apodo: 'string', sobre: 'string', longitud: 'string', tono: 'string' }, 'perfil');
    assert.equal((await fetch(u.foto)).headers.get('content-type'), 'image/svg+xml');
    assert.equal((await llamar(nube, 'info', { token: 'tok-desconocido' })).json.usuario, undefined);

    assert.equal((await llamar(nube, 'dispositivo/revocar', { metodo: 'POST', token })).estado, 204);
    assert.equal((await llamar(nube, 'info', { token })).json.usuario, undefined);
  });

  test('la página de confirmación enseña el código y su botón confirma la vinculación', async () => {
    const i = (await llamar(nube, 'dispositivo/iniciar', { cuerpo: { equipo: 'sobremesa' } })).json;
    const pagina = await fetch(i.url);
    assert.match(pagina.headers.get('content-type'), /^text\/html/);
    assert.ok((await pagina.text()).includes(`<b>${i.codigo}</b>`));
    const consulta = `?c=${encodeURIComponent(i.codigo)}&s=${encodeURIComponent(i.secreto)}`;
    assert.equal((await llamar(nube, 'dispositivo/estado', { consulta })).json.estado, 'pendiente');
    const hecho = await fetch(new URL('/vincular', i.url), { method: 'POST', body: new URLSearchParams({ c: i.codigo }) });
    assert.equal(hecho.status, 200);
    const e = (await llamar(nube, 'dispositivo/estado', { consulta })).json;
    assert.equal(e.estado, 'ok');
    assert.ok((await llamar(nube, 'info', { token: e.token })).json.usuario);
    assert.equal((await fetch(`${nube.url}/vincular?c=%3Cscript%3E`)).status, 404);
  });

  test('chat: líneas JSON con texto, estado e id; con búsqueda, fuentes y cita; con un modelo que razona, razon', async () => {
    const normal = await llamar(nube, 'chat', { cuerpo: { modelo: 'brisel-estandar', mensajes: [{ role: 'user', content: 'hola' }], buscar: false } });
    assert.equal(normal.tipo, 'application/x-ndjson');
    const l = lineas(normal);
    assert.equal(l[0].estado, 'Pensando…');
    assert.equal(l.filter((x) => x.texto).map((x) => x.texto).join(''), 'Hola, soy Brisel Nube (de pruebas).');
    campos(l.at(-1), { id: 'string', velocidad: 'number' }, 'cierre');
    assert.ok(!l.some((x) => x.fuentes || x.cita || x.razon));

    const busca = lineas(await llamar(nube, 'chat', { cuerpo: { modelo: 'brisel-avanzado', mensajes: [], buscar: true } }));
    const fuentes = busca.find((x) => x.fuentes).fuentes;
    for (const f of fuentes) campos(f, { url: 'string', titulo: 'string' }, 'fuente');
    campos(busca.find((x) => x.cita).cita, { n: 'number', url: 'string', titulo: 'string' }, 'cita');
    assert.ok(busca.some((x) => x.estado === 'Buscando en internet…'));
    assert.ok(busca.filter((x) => x.razon).length > 0);
    assert.ok(busca.findIndex((x) => x.razon) < busca.findIndex((x) => x.texto));

    // El máster del juego: narración, "###" y una línea de cambios con sugerencias.
    const rol = lineas(await llamar(nube, 'chat', { cuerpo: { modelo: '', asistente: 'rol', mensajes: [] } })).map((x) => x.texto).join('');
    const [narracion, cambios] = rol.split('###');
    assert.ok(narracion.trim().length > 0);
    campos(JSON.parse(cambios), { sugerencias: 'array', lugar: 'string', dado: 'boolean' }, 'cambios');
  });

  test('chat: rechazos con error y código según la cuenta; líneas sueltas a guion', async () => {
    nube.datos.info.restantes = 0;
    try {
      const r = lineas(await llamar(nube, 'chat', { cuerpo: { mensajes: [] } }));
      assert.deepEqual(r.at(-1), LINEAS.errorCuenta);
    } finally {
      nube.datos.info.restantes = 10;
    }
    nube.entrar({ usoDia: 20, limiteDia: 20, extra: 0 });
    try {
      const r = lineas(await llamar(nube, 'chat', { cuerpo: { mensajes: [] } }));
      campos(r.at(-1), { error: 'string', codigo: 'string' }, 'error');
      assert.equal(r.at(-1).codigo, 'plan');
    } finally {
      nube.entrar({ usoDia: 3 });
      nube.salir();
    }
    nube.responder('chat', { lineas: [{ texto: 'Vale.' }, LINEAS.aviso, LINEAS.anuncio, LINEAS.memoria, LINEAS.recordatorios, { id: 'r-9' }] });
    const r = await llamar(nube, 'chat', { cuerpo: {} });
    assert.equal(r.tipo, 'application/x-ndjson');
    const l = lineas(r);
    campos(l[1], { aviso: 'string' }, 'aviso');
    campos(l[2].anuncio, { url: 'string', anunciante: 'string', dominio: 'string', titulo: 'string', texto: 'string', cta: 'string', cupon: 'string' }, 'anuncio');
    campos(l[3].memoria, { recordado: 'array', olvidado: 'array' }, 'memoria');
    campos(l[4], { recordatorios: 'array' }, 'recordatorios');
  });

  test('titulo y votar', async () => {
    const t = await llamar(nube, 'titulo', { cuerpo: { pregunta: 'hola', respuesta: 'Hola, ¿qué tal?', idioma: 'es' } });
    campos(t.json, { titulo: 'string' }, 'titulo');
    assert.equal((await llamar(nube, 'votar', { cuerpo: { id: 'r-1', voto: -1 } })).estado, 200);
    assert.equal((await llamar(nube, 'votar', { cuerpo: { id: 'r-1', voto: 5 } })).estado, 400);
    assert.deepEqual(nube.datos.votos, [{ id: 'r-1', voto: -1 }]);
    assert.deepEqual(nube.cuerpos('votar').at(-1), { id: 'r-1', voto: 5 });
  });

  test('historial: subida y borrado, y la bajada por páginas con el cursor desde/hasta', async () => {
    nube.datos.historial.pagina = 2;
    const conv = (id, act) => ({ id, act, titulo: 'T ' + id, fecha: act, asistente: 'general', mensajes: [{ role: 'user', content: id }] });
    const subida = await llamar(nube, 'historial', { cuerpo: { subir: [1, 2, 3, 4, 5].map((k) => conv('c' + k, 1000 + k)), borrar: [] } });
    assert.equal(subida.estado, 200);

    // Baja como la página: mientras `mas` y vengan entradas, con el cursor que devuelve.
    async function bajarTodo(desde) {
      const vistas = [];
      for (;;) {
        const r = (await llamar(nube, 'historial', { consulta: `?desde=${desde}` })).json;
        campos(r, { convs: 'array', mas: 'boolean', hasta: 'number' }, 'historial');
        assert.ok(r.convs.length <= 2);
        vistas.push(...r.convs);
        desde = Math.max(desde, r.hasta);
        if (!r.mas || !r.convs.length) return { vistas, desde };
      }
    }
    const primera = await bajarTodo(0);
    assert.deepEqual(primera.vistas.map((e) => e.id), ['c1', 'c2', 'c3', 'c4', 'c5']);
    for (const e of primera.vistas) {
      campos(e, { id: 'string', act: 'number', c: 'object' }, 'entrada');
      assert.deepEqual(Object.keys(e.c).sort(), ['act', 'asistente', 'fecha', 'id', 'mensajes', 'titulo']);
    }
    assert.deepEqual((await bajarTodo(primera.desde)).vistas, [], 'con el cursor al día no hay nada nuevo');

    await llamar(nube, 'historial', { cuerpo: { subir: [conv('c2', 2000)], borrar: ['c4'] } });
    const cambios = await bajarTodo(primera.desde);
    assert.deepEqual(cambios.vistas.map((e) => [e.id, e.act, !!e.borrada]), [['c2', 2000, false], ['c4', cambios.vistas[1].act, true]]);

    await llamar(nube, 'historial', { cuerpo: { borrarTodo: true } });
    const todo = await bajarTodo(cambios.desde);
    assert.deepEqual(todo.vistas.map((e) => [e.id, e.borrada]).sort(), [['c1', true], ['c2', true], ['c3', true], ['c5', true]]);

    const muchas = Array.from({ length: 41 }, (_, k) => conv('m' + k, 1));
    assert.equal((await llamar(nube, 'historial', { cuerpo: { subir: muchas } })).estado, 413);
    assert.equal((await llamar(nube, 'historial', { cuerpo: { subir: 'x' } })).estado, 400);
  });

  test('historial: cada cuenta el suyo; una subida mayor que la nube, 413; un cuerpo cortado, 400', async () => {
    const conv = (id) => ({ id, act: 5, titulo: id, fecha: 5, asistente: 'general', mensajes: [{ role: 'user', content: id }] });
    nube.datos.historial.pagina = 50;
    const ana = nube.confirmar(undefined, 'tok-ana-' + Date.now(), 'ana@ejemplo.es');
    const beto = nube.confirmar(undefined, 'tok-beto-' + Date.now(), 'beto@ejemplo.es');
    assert.equal((await llamar(nube, 'info', { token: beto })).json.usuario.email, 'beto@ejemplo.es');
    await llamar(nube, 'historial', { token: ana, cuerpo: { subir: [conv('de-ana')] } });
    await llamar(nube, 'historial', { token: beto, cuerpo: { subir: [conv('de-beto')] } });
    const ids = async (token) => (await llamar(nube, 'historial', { token, consulta: '?desde=0' })).json.convs.map((e) => e.id);
    assert.ok((await ids(ana)).includes('de-ana'));
    assert.deepEqual(await ids(beto), ['de-beto']);

    const grande = { ...conv('grande'), mensajes: [{ role: 'user', content: 'x'.repeat(nube.datos.historial.maxBytes) }] };
    assert.equal((await llamar(nube, 'historial', { token: beto, cuerpo: { subir: [grande] } })).estado, 413);
    const cortado = JSON.stringify({ subir: [conv('cortada')] }).slice(0, 40);
    assert.equal((await llamar(nube, 'historial', { token: beto, cuerpo: cortado })).estado, 400);
    assert.deepEqual(await ids(beto), ['de-beto']);
  });

  test('versión web: /app/ sirve la página y el árbol, /app/info no existe, entrar y salir con cookie', async () => {
    const raiz = mkdtempSync(path.join(tmpdir(), 'nube-app-'));
    writeFileSync(path.join(raiz, 'index.html'), '<!doctype html><title>chat</title>');
    writeFileSync(path.join(raiz, 'marca.css'), 'body{}');
    const web = await arrancarNubeFalsa({ web: { raiz, index: path.join(raiz, 'index.html') } });
    try {
      const pagina = await fetch(`${web.url}/app/`);
      assert.equal(pagina.status, 200);
      assert.match(pagina.headers.get('content-type'), /^text\/html/);
      assert.equal((await fetch(`${web.url}/app/marca.css`)).headers.get('content-type'), 'text/css; charset=utf-8');
      for (const ruta of ['/app/info', '/app/../package.json', '/app/%2e%2e/package.json'])
        assert.equal((await fetch(web.url + ruta)).status, 404, ruta);

      const entrar = await fetch(`${web.url}/nube/entrar?cuenta=segunda&volver=%2Fapp%2F`, { redirect: 'manual' });
      assert.equal(entrar.status, 302);
      assert.equal(entrar.headers.get('location'), '/app/');
      const cookie = entrar.headers.get('set-cookie').split(';')[0];
      const info = await (await fetch(`${web.url}/nube/info`, { headers: { cookie } })).json();
      assert.equal(info.usuario.email, 'beto@ejemplo.es');
      const fuera = await fetch(`${web.url}/nube/salir?volver=https%3A%2F%2Fotro.ejemplo%2F`, { redirect: 'manual' });
      assert.equal(fuera.headers.get('location'), '/app/', 'solo vuelve a rutas del mismo sitio');
    } finally {
      await web.cerrar();
    }
  });

  test('compartir: crear, actualizar (sin clave nueva), retirar, y la copia publicada', async () => {
    const cuerpo = { tipo: 'chat', titulo: 'Recurso', mensajes: [{ r: 'yo', t: 'hola' }, { r: 'ia', t: 'Hola.', fuentes: [] }], lang: 'es' };
    const c = (await llamar(nube, 'compartir', { cuerpo })).json;
    campos(c, { ok: 'boolean', id: 'string', url: 'string', clave: 'string' }, 'compartir');
    const a = await llamar(nube, 'compartir', { cuerpo: { ...cuerpo, titulo: 'Recurso 2', accion: 'actualizar', id: c.id, clave: c.clave } });
    assert.deepEqual(a.json, { ok: true, id: c.id, url: c.url });
    assert.deepEqual((await llamar(nube, `compartido/${c.id}`)).json, { titulo: 'Recurso 2', mensajes: cuerpo.mensajes });
    assert.equal((await llamar(nube, 'compartir', { cuerpo: { accion: 'borrar', id: c.id, clave: 'otra' } })).estado, 403);
    assert.equal((await llamar(nube, 'compartir', { cuerpo: { accion: 'borrar', id: c.id, clave: c.clave } })).estado, 200);
    assert.equal((await llamar(nube, 'compartir', { cuerpo: { accion: 'borrar', id: c.id, clave: c.clave } })).estado, 404);
    assert.equal((await llamar(nube, `compartido/${c.id}`)).estado, 404);
    assert.equal((await llamar(nube, 'compartir', { cuerpo: { tipo: 'chat', mensajes: [] } })).json.error, 'No hay nada que compartir.');
  });

  test('rol: el registro del juego con y sin sesión, y las instrucciones del máster local', async () => {
    const visita = (await llamar(nube, 'rol', { consulta: '?idioma=es' })).json;
    campos(visita, { inicio: 'array', cuentas: 'boolean', cuenta: 'boolean', activo: 'boolean', restantes: 'number', extra: 'number' }, 'rol');
    assert.equal(visita.cuenta, false);
    nube.entrar();
    try {
      const dentro = (await llamar(nube, 'rol', { consulta: '?idioma=es' })).json;
      campos(dentro, { nombre: 'string', plan: 'string' }, 'rol');
      assert.equal(dentro.cuenta, true);
    } finally {
      nube.salir();
    }
    campos((await llamar(nube, 'rol', { consulta: '?privado=1&idioma=es' })).json, { maestro: 'string' }, 'rol privado');
  });

  test('guion: una respuesta preparada gana al manejador, un manejador nuevo se añade, y se apunta lo recibido', async () => {
    nube.responder('memoria', { estado: 503, cuerpo: { error: 'ocupada' } });
    assert.equal((await llamar(nube, 'memoria')).estado, 503);
    assert.equal((await llamar(nube, 'memoria')).estado, 200);
    nube.manejadores.set('listas', (p) => ({ cuerpo: { listas: [], pedido: p.json } }));
    try {
      assert.deepEqual((await llamar(nube, 'listas', { cuerpo: { a: 1 } })).json, { listas: [], pedido: { a: 1 } });
    } finally {
      nube.manejadores.delete('listas');
    }
    await llamar(nube, 'info', { consulta: '?idioma=es&x=1', token: 'tok-1' });
    const p = nube.peticiones.at(-1);
    assert.equal(p.ruta, '/nube/info');
    assert.equal(p.consultaCruda, 'idioma=es&x=1');
    assert.equal(p.cabeceras.authorization, 'Bearer tok-1');
    nube.manejadores.set('roto', () => { throw new Error('a propósito'); });
    assert.deepEqual((await llamar(nube, 'roto')).json, { error: 'nube falsa: a propósito' });
  });
});

describe('nube falsa: la cuenta y la tienda', () => {
  let nube;
  let token;
  before(async () => {
    nube = await arrancarNubeFalsa({ exigirCuenta: true });
    token = await vincular(nube);
  });
  after(async () => nube?.cerrar());
  const con = (nombre, opciones = {}) => llamar(nube, nombre, { token, ...opciones });

  test('sin sesión, los nombres que necesitan cuenta contestan 401 con el código "cuenta"', async () => {
    for (const [nombre, metodo] of [['historial', 'GET'], ['memoria', 'GET'], ['facturas', 'GET'], ['regalos', 'GET'],
      ['suscribir', 'POST'], ['comprar', 'POST'], ['canjear', 'POST'], ['portal', 'POST'], ['perfil', 'POST'],
      ['preferencias', 'POST'], ['compartir', 'POST'], ['cuenta/borrar', 'POST']]) {
      const r = await llamar(nube, nombre, { metodo, cuerpo: metodo === 'POST' ? {} : undefined });
      assert.equal(r.estado, 401, nombre);
      assert.equal(r.json.codigo, 'cuenta', nombre);
      assert.equal(typeof r.json.error, 'string', nombre);
    }
    const dev = await llamar(nube, 'dev');
    assert.equal(dev.estado, 401);
    assert.equal(dev.json.activo, true);
  });

  test('preferencias y perfil cambian el usuario; la foto sigue a la elección', async () => {
    const r = (await con('preferencias', { cuerpo: { fotoPref: 'google', novedades: true, sinAnuncios: true } })).json;
    campos(r.usuario, USUARIO, 'usuario');
    assert.equal(r.usuario.foto, r.usuario.fotos.google);
    assert.equal(r.usuario.novedades, true);
    assert.equal(r.usuario.limiteDia, r.usuario.limiteSinAnuncios);
    assert.equal((await con('preferencias', { cuerpo: { fotoPref: 'otra' } })).estado, 400);
    await con('perfil', { cuerpo: { apodo: 'Anita', sobre: 'Profe', longitud: 'breve', tono: 'formal', extra: 'x' } });
    assert.deepEqual((await con('info')).json.usuario.perfil, { apodo: 'Anita', sobre: 'Profe', longitud: 'breve', tono: 'formal' });
  });

  test('memoria: estado, añadir, olvidar, borrar todo y apagar', async () => {
    let m = (await con('memoria')).json;
    campos(m, { disponible: 'boolean', activa: 'boolean', recuerdos: 'array', max: 'number' }, 'memoria');
    for (const r of m.recuerdos) campos(r, { id: 'string', t: 'string' }, 'recuerdo');
    m = (await con('memoria', { cuerpo: { accion: 'anadir', texto: '  Tiene un perro  ' } })).json;
    const nuevo = m.recuerdos.at(-1);
    assert.equal(nuevo.t, 'Tiene un perro');
    m = (await con('memoria', { cuerpo: { accion: 'borrar', id: nuevo.id } })).json;
    assert.ok(!m.recuerdos.some((r) => r.id === nuevo.id));
    assert.equal((await con('memoria', { cuerpo: { accion: 'anadir', texto: 'x'.repeat(201) } })).estado, 400);
    m = (await con('memoria', { cuerpo: { activa: false } })).json;
    assert.equal(m.activa, false);
    assert.equal((await con('memoria', { cuerpo: { accion: 'anadir', texto: 'algo' } })).estado, 400);
    m = (await con('memoria', { cuerpo: { accion: 'borrarTodo' } })).json;
    assert.deepEqual(m.recuerdos, []);
  });

  test('suscribir lleva a un pago que, hecho, cambia el plan; luego hay portal', async () => {
    assert.equal((await con('portal', { cuerpo: {} })).estado, 400);
    for (const malo of [{ plan: 'gratis', periodo: 'mes' }, { plan: 'pro', periodo: 'mes' }, { plan: 'plus', periodo: 'semana' }])
      assert.equal(typeof (await con('suscribir', { cuerpo: malo })).json.error, 'string', JSON.stringify(malo));
    const s = (await con('suscribir', { cuerpo: { plan: 'plus', periodo: 'anual' } })).json;
    campos(s, { url: 'string' }, 'suscribir');
    assert.equal((await con('info')).json.usuario.plan, 'gratis', 'hasta pagar no cambia');
    const pagina = await fetch(s.url);
    assert.match(pagina.headers.get('content-type'), /^text\/html/);
    const u = (await con('info')).json.usuario;
    assert.deepEqual([u.plan, u.planNombre, u.estadoSub, u.suscripcion], ['plus', 'Plus', 'active', true]);
    assert.ok(u.finPeriodo > Date.now() / 1000 + 300 * 86400);
    campos((await con('portal', { cuerpo: {} })).json, { url: 'string' }, 'portal');
  });

  test('comprar mensajes, canjear códigos e invitar suman a la cuenta', async () => {
    assert.match((await con('comprar', { cuerpo: { mensajes: 5, idioma: 'es' } })).json.error, /Elige entre 100 y 20000/);
    campos((await con('comprar', { cuerpo: { mensajes: 1000, idioma: 'es' } })).json, { url: 'string' }, 'comprar');
    assert.equal(nube.pagar(), true);
    assert.equal((await con('info')).json.usuario.extra, 1000);

    const c = (await con('canjear', { cuerpo: { codigo: ' regalo-100 ', idioma: 'es' } })).json;
    campos(c, { ok: 'boolean', texto: 'string', usuario: 'object' }, 'canjear');
    assert.equal(c.usuario.extra, 1100);
    assert.equal((await con('canjear', { cuerpo: { codigo: 'REGALO-100' } })).json.error, 'Ese código ya se ha usado.');
    assert.equal((await con('canjear', { cuerpo: { codigo: 'NADA' } })).json.ok, undefined);
    const g = (await con('canjear', { cuerpo: { codigo: 'PLUS-30' } })).json.usuario.regalo;
    campos(g, { plan: 'string', hasta: 'number' }, 'regalo');

    const inv = (await con('regalos')).json.invitacion;
    campos(inv, { paraTi: 'number', premio: 'number', enlace: 'string', invitados: 'number' }, 'invitacion');
    delete nube.datos.info.invitacion;
    assert.deepEqual((await con('regalos')).json, {});
  });

  test('facturas: la lista con sus campos y la factura completa por su token', async () => {
    const { facturas } = (await con('facturas')).json;
    for (const f of facturas) {
      campos(f, { fecha: 'string', importe: 'number', concepto: 'string', estado: 'string', rectificativas: 'array',
        puedeCompleta: 'boolean', token: 'string' }, 'factura');
      assert.match(f.fecha, /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);
    }
    assert.ok(facturas.some((f) => f.numero === undefined), 'una en preparación');
    assert.ok(facturas.some((f) => f.estado === 'devuelto' && f.rectificativas.length));
    const pedible = facturas.find((f) => f.puedeCompleta);
    const datosFiscales = { token: pedible.token, nombre: 'Ana Prueba SL', nif: 'b12345678', direccion: 'Calle Mayor 1, Soria' };
    assert.equal(typeof (await con('facturas', { cuerpo: { ...datosFiscales, nif: '' } })).json.error, 'string');
    assert.deepEqual((await con('facturas', { cuerpo: datosFiscales })).json, { ok: true });
    const despues = (await con('facturas')).json.facturas.find((f) => f.token === pedible.token);
    assert.deepEqual([despues.tipo, despues.puedeCompleta], ['completa', false]);
  });

  test('dev: el panel, las claves y la recarga', async () => {
    const d = (await con('dev')).json;
    campos(d, { activo: 'boolean', saldo: 'number', minRecarga: 'number', pagos: 'boolean', precios: 'array', dias: 'array',
      claves: 'array', movimientos: 'array' }, 'dev');
    for (const p of d.precios) campos(p, { nombre: 'string', id: 'string', entrada: 'number', salida: 'number' }, 'precio');
    for (const x of d.dias) campos(x, { dia: 'string', mensajes: 'number', gasto: 'number' }, 'dia');
    for (const m of d.movimientos) campos(m, { t: 'number', detalle: 'string', importe: 'number' }, 'movimiento');
    for (const k of d.claves)
      campos(k, { id: 'string', nombre: 'string', tipo: 'string', activo: 'boolean', pista: 'string', publica: 'string',
        dominios: 'string', asistente: 'string', color: 'string', saludo: 'string', instrucciones: 'string',
        limite_dia: 'number', mensajes: 'number', gastado: 'number', usado: 'number' }, 'clave');

    const base = { id: '', nombre: 'Servidor', dominios: '', asistente: '', color: '#112233', saludo: '', instrucciones: '', limite_dia: 0 };
    const api = (await con('dev', { cuerpo: { ...base, accion: 'crear', tipo: 'api' } })).json;
    assert.match(api.secreta, /^sk-brisel-/);
    const w = (await con('dev', { cuerpo: { ...base, accion: 'crear', tipo: 'widget', nombre: 'Mi web' } })).json;
    assert.equal(w.secreta, undefined);
    const claves = (await con('dev')).json.claves;
    assert.deepEqual(claves.slice(0, 2).map((k) => [k.nombre, k.tipo]), [['Mi web', 'widget'], ['Servidor', 'api']]);
    await con('dev', { cuerpo: { accion: 'pausar', id: claves[0].id } });
    assert.equal((await con('dev')).json.claves[0].activo, false);
    await con('dev', { cuerpo: { accion: 'borrar', id: claves[0].id } });
    assert.equal((await con('dev')).json.claves.length, claves.length - 1);
    assert.equal((await con('dev', { cuerpo: { ...base, accion: 'crear', tipo: 'widget', color: 'rojo' } })).estado, 400);

    assert.equal(typeof (await con('dev', { cuerpo: { accion: 'recargar', importe: 1 } })).json.error, 'string');
    const rec = (await con('dev', { cuerpo: { accion: 'recargar', importe: 20 } })).json;
    await fetch(rec.url);
    assert.equal((await con('dev')).json.saldo, d.saldo + 20);
  });

  test('borrar la cuenta pide exactamente {"confirmar":"BORRAR"} y cierra la sesión', async () => {
    const mal = await con('cuenta/borrar', { cuerpo: '{"confirmar":"borrar"}' });
    assert.equal(mal.estado, 400);
    assert.equal(typeof mal.json.mensaje, 'string');
    assert.equal((await con('cuenta/borrar', { cuerpo: '{"confirmar":"BORRAR"}' })).estado, 200);
    assert.equal((await con('info')).json.usuario, undefined);
    assert.equal((await con('memoria')).estado, 401);
  });
});
