// web/sw.js con un entorno de service worker falso: instalación, activación y "primero la red".
import { test } from 'node:test';
import assert from 'node:assert/strict';
import vm from 'node:vm';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { RAIZ } from '../comun/lanzador.mjs';

const ORIGEN = 'https://brisel.example';
const CODIGO = readFileSync(path.join(RAIZ, 'web/sw.js'), 'utf8');

// Respuestas y peticiones mínimas; las cachés se guardan por URL absoluta.
const respuesta = (cuerpo, { status = 200, type = 'basic' } = {}) =>
  ({ cuerpo, status, ok: status >= 200 && status < 300, type, clone() { return { ...this }; } });
const peticion = (ruta, { method = 'GET', mode = 'cors' } = {}) => ({ url: new URL(ruta, ORIGEN).href, method, mode });

function entorno({ red = async () => respuesta('red'), cachesIniciales = {}, addAllFalla = false } = {}) {
  const almacen = new Map(Object.entries(cachesIniciales).map(([n, c]) => [n, new Map(Object.entries(c))]));
  const clave = (p) => new URL(typeof p === 'string' ? p : p.url, ORIGEN).href;
  const cache = (nombre) => {
    if (!almacen.has(nombre)) almacen.set(nombre, new Map());
    const m = almacen.get(nombre);
    return {
      addAll: async (lista) => { if (addAllFalla) throw new Error('sin red'); for (const r of lista) m.set(clave(r), respuesta(r)); },
      put: async (p, r) => { m.set(clave(p), r); },
      match: async (p) => m.get(clave(p)),
    };
  };
  const oyentes = {};
  const registro = { saltoEspera: 0, reclamo: 0, pedidos: [] };
  const self = {
    location: new URL('/app/sw.js', ORIGEN),
    addEventListener: (tipo, f) => { oyentes[tipo] = f; },
    skipWaiting: async () => { registro.saltoEspera++; },
    clients: { claim: async () => { registro.reclamo++; } },
  };
  const ctx = vm.createContext({
    self, URL, Promise,
    caches: {
      open: async (n) => cache(n),
      keys: async () => [...almacen.keys()],
      delete: async (n) => almacen.delete(n),
    },
    fetch: async (p) => { registro.pedidos.push(p.url); return red(p); },
    Response: { error: () => ({ error: true }) },
  });
  vm.runInContext(CODIGO, ctx, { filename: 'sw.js' });

  // Lanza un evento y espera a todo lo que el service worker haya pedido esperar.
  async function lanzar(tipo, datos = {}) {
    const esperas = [];
    let respuestaDada;
    const ev = { ...datos, waitUntil: (p) => esperas.push(p), respondWith: (p) => { respuestaDada = p; esperas.push(p); } };
    oyentes[tipo](ev);
    const r = await respuestaDada;
    for (let i = 0; i < esperas.length; i++) await esperas[i];
    return { atendida: respuestaDada !== undefined, r };
  }
  const contenido = (nombre) => Object.fromEntries([...(almacen.get(nombre) || [])].map(([k, v]) => [k.replace(ORIGEN, ''), v.cuerpo]));
  return { lanzar, registro, almacen, contenido };
}

const CACHE = 'brisel-__VERSION__';

test('instalar guarda las cinco entradas básicas y se activa sin esperar, aunque falle la red', async () => {
  const e = entorno();
  await e.lanzar('install');
  assert.deepEqual(Object.keys(e.contenido(CACHE)), [
    '/app/', '/app/marca.css?v=__VERSION__', '/app/logo.svg', '/app/iconos/icono-192.png', '/app/fuentes/sora-latin-wght-normal.woff2',
  ]);
  assert.equal(e.registro.saltoEspera, 1);

  const sinRed = entorno({ addAllFalla: true });
  await sinRed.lanzar('install');
  assert.equal(sinRed.registro.saltoEspera, 1);
});

test('activar borra las demás cachés del origen y toma las páginas abiertas', async () => {
  const e = entorno({ cachesIniciales: { 'brisel-2.18.0': {}, otra: {}, [CACHE]: {} } });
  await e.lanzar('activate');
  assert.deepEqual([...e.almacen.keys()], [CACHE]);
  assert.equal(e.registro.reclamo, 1);
});

test('solo atiende GET del mismo origen bajo /app/ y fuera de /app/vendor/', async () => {
  const e = entorno();
  const casos = [
    [peticion('/app/rol.js'), true],
    [peticion('/app/rol.js', { method: 'POST' }), false],
    [peticion('/app/vendor/web-llm.js'), false],
    [peticion('/nube/info'), false],
    [peticion('/application'), false],
    [{ url: 'https://otro.example/app/x.js', method: 'GET', mode: 'cors' }, false],
  ];
  for (const [p, atendida] of casos) {
    assert.equal((await e.lanzar('fetch', { request: p })).atendida, atendida, `${p.method} ${p.url}`);
  }
});

test('con red responde la red y guarda la copia: las páginas por su ruta, sin consulta', async () => {
  const e = entorno({ red: async (p) => respuesta('red ' + new URL(p.url).pathname + new URL(p.url).search) });
  const nav = (ruta) => peticion(ruta, { mode: 'navigate' });
  assert.equal((await e.lanzar('fetch', { request: nav('/app/?origen=app') })).r.cuerpo, 'red /app/?origen=app');
  await e.lanzar('fetch', { request: peticion('/app/i18n.js?v=__VERSION__') });
  await e.lanzar('fetch', { request: nav('/app/rol.html?lang=en') });
  assert.deepEqual(e.contenido(CACHE), {
    '/app/': 'red /app/?origen=app',
    '/app/i18n.js?v=__VERSION__': 'red /app/i18n.js?v=__VERSION__',
    '/app/rol.html': 'red /app/rol.html?lang=en',
  });
});

test('no guarda respuestas fallidas ni de otro tipo que básico', async () => {
  for (const opciones of [{ status: 404 }, { status: 500 }, { type: 'opaque' }, { type: 'cors' }]) {
    const e = entorno({ red: async () => respuesta('x', opciones) });
    const { r } = await e.lanzar('fetch', { request: peticion('/app/x.js') });
    assert.equal(r.cuerpo, 'x');
    assert.deepEqual(e.contenido(CACHE), {}, JSON.stringify(opciones));
  }
});

test('sin red responde la caché y, si no tiene la petición, la copia de /app/', async () => {
  const e = entorno({
    red: async () => { throw new TypeError('Failed to fetch'); },
    cachesIniciales: { [CACHE]: { [ORIGEN + '/app/']: respuesta('app'), [ORIGEN + '/app/logo.svg']: respuesta('logo'), [ORIGEN + '/app/rol.html']: respuesta('rol') } },
  });
  const casos = [
    [peticion('/app/?c=123', { mode: 'navigate' }), 'app'],
    [peticion('/app/rol.html', { mode: 'navigate' }), 'rol'],
    [peticion('/app/desarrolladores.html', { mode: 'navigate' }), 'app'],
    [peticion('/app/logo.svg'), 'logo'],
    [peticion('/app/i18n.js'), 'app'],
  ];
  for (const [p, cuerpo] of casos) assert.equal((await e.lanzar('fetch', { request: p })).r.cuerpo, cuerpo, p.url);

  const vacia = entorno({ red: async () => { throw new TypeError('Failed to fetch'); } });
  assert.deepEqual((await vacia.lanzar('fetch', { request: peticion('/app/') })).r, { error: true });
});
