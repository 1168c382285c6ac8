// La hoja de la marca en Chromium contra el lanzador: temas, movimiento reducido, letra Sora,
// y los tipos de contenido con que se sirve cada archivo del árbol web.
// La página de prueba es propia (no depende de index.html) y vive en el origen del lanzador.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { arrancarLanzador, RAIZ } from '../comun/lanzador.mjs';
import { abrirNavegador } from '../comun/navegador.mjs';

const PAGINA = `<!doctype html>
<html lang="es"><head><meta charset="utf-8">
<link rel="stylesheet" href="/marca.css?v=__VERSION__">
</head><body>
<a class="marca" href="#">brisel<small>escritorio</small></a>
<p>Árbol, ñandú y œuvre: texto para que la letra se use.</p>
<button class="btn lima" id="lima">Entrar</button>
<button class="btn lima" id="limaOff" disabled>Entrar</button>
<span class="punto respira" id="punto"></span>
<a class="destaca" id="destaca" href="#">Brisel Rol</a>
</body></html>`;

let l, nav;
before(async () => {
  l = await arrancarLanzador();
  nav = await abrirNavegador();
});
after(async () => {
  await nav?.close();
  await l?.parar();
});

// Abre la página de prueba en el origen del lanzador con las preferencias de sistema dadas.
async function abrir({ esquema = 'light', movimiento = 'no-preference', tema = null } = {}) {
  const p = await nav.newPage();
  await p.emulateMedia({ colorScheme: esquema, reducedMotion: movimiento });
  await p.route(l.url + '/__prueba/marca.html', (r) =>
    r.fulfill({ contentType: 'text/html; charset=utf-8', body: PAGINA }));
  await p.goto(l.url + '/__prueba/marca.html');
  if (tema) await p.evaluate((t) => document.documentElement.setAttribute('data-tema', t), tema);
  return p;
}

const CLARO = 'rgb(241, 246, 244)';
const OSCURO = 'rgb(13, 31, 26)';

test('el tema oscuro sigue al sistema salvo que "claro" u "oscuro" lo fijen', async () => {
  const casos = [
    { esquema: 'dark', tema: null, fondo: OSCURO, texto: 'rgb(234, 243, 238)', scheme: 'dark' },
    { esquema: 'dark', tema: 'claro', fondo: CLARO, texto: OSCURO, scheme: 'light' },
    { esquema: 'light', tema: null, fondo: CLARO, texto: OSCURO, scheme: 'light' },
    { esquema: 'light', tema: 'oscuro', fondo: OSCURO, texto: 'rgb(234, 243, 238)', scheme: 'dark' },
    { esquema: 'dark', tema: 'oscuro', fondo: OSCURO, texto: 'rgb(234, 243, 238)', scheme: 'dark' },
  ];
  for (const c of casos) {
    const p = await abrir(c);
    const r = await p.evaluate(() => {
      const cuerpo = getComputedStyle(document.body);
      const raiz = getComputedStyle(document.documentElement);
      return {
        fondo: cuerpo.backgroundColor,
        texto: cuerpo.color,
        scheme: raiz.colorScheme,
        lima: raiz.getPropertyValue('--lima').trim(),
        papel: raiz.getPropertyValue('--papel').trim(),
      };
    });
    const nombre = `${c.esquema} + ${c.tema}`;
    assert.equal(r.fondo, c.fondo, nombre);
    assert.equal(r.texto, c.texto, nombre);
    assert.equal(r.scheme, c.scheme, nombre);
    assert.equal(r.lima, '#8fdc5a', nombre);
    assert.equal(r.papel, c.scheme === 'dark' ? '#122822' : '#ffffff', nombre);
    await p.close();
  }
});

test('un botón lima desactivado sigue lima al 45 % y pierde el brillo', async () => {
  const p = await abrir();
  const [activo, apagado] = await p.evaluate(() => ['lima', 'limaOff'].map((id) => {
    const s = getComputedStyle(document.getElementById(id));
    return { fondo: s.backgroundColor, opacidad: s.opacity, sombra: s.boxShadow, radio: s.borderRadius, alto: s.minHeight };
  }));
  assert.equal(activo.fondo, 'rgb(143, 220, 90)');
  assert.notEqual(activo.sombra, 'none');
  assert.equal(activo.opacidad, '1');
  assert.equal(activo.alto, '44px');
  assert.equal(apagado.fondo, 'rgb(143, 220, 90)');
  assert.equal(apagado.opacidad, '0.45');
  assert.equal(apagado.sombra, 'none');
  await p.close();
});

test('el punto respira y el asterisco gira, salvo con movimiento reducido', async () => {
  const estado = (p) => p.evaluate(() => {
    const punto = document.getElementById('punto');
    const anim = punto.getAnimations();
    const ast = getComputedStyle(document.getElementById('destaca'), '::after');
    return {
      animaciones: anim.length,
      vueltas: anim[0]?.effect.getComputedTiming().iterations,
      transformacion: getComputedStyle(punto).transform,
      asterisco: ast.animationName,
      contenido: ast.content,
    };
  });

  const normal = await abrir();
  const n = await estado(normal);
  assert.equal(n.animaciones, 1);
  assert.equal(n.vueltas, Infinity);
  assert.equal(n.asterisco, 'destaca');
  assert.match(n.contenido, /✱/);
  await normal.close();

  const quieta = await abrir({ movimiento: 'reduce' });
  // Con movimiento reducido la animación del punto acaba sola enseguida: se espera a que acabe.
  await quieta.waitForFunction(() => document.getElementById('punto').getAnimations().length === 0);
  const q = await estado(quieta);
  assert.equal(q.animaciones, 0);
  assert.equal(q.transformacion, 'none');
  assert.equal(q.asterisco, 'none');
  await quieta.close();
});

test('la letra Sora de fuentes/ se carga en sus dos caras', async () => {
  const p = await abrir();
  const r = await p.evaluate(async () => {
    await document.fonts.ready;
    await document.fonts.load('16px Sora', 'ā'); // fuerza también la cara Latin Extended
    const caras = [...document.fonts].filter((f) => f.family.replace(/"/g, '') === 'Sora');
    return {
      caras: caras.map((f) => ({ estado: f.status, pesos: f.weight, visualizacion: f.display })),
      comprobada: document.fonts.check('800 16px Sora'),
      familia: getComputedStyle(document.body).fontFamily,
    };
  });
  assert.equal(r.caras.length, 2);
  for (const c of r.caras) assert.deepEqual(c, { estado: 'loaded', pesos: '100 800', visualizacion: 'swap' });
  assert.equal(r.comprobada, true);
  assert.match(r.familia, /^Sora,/);
  const recursos = await p.evaluate(() => performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname));
  assert.ok(recursos.includes('/fuentes/sora-latin-wght-normal.woff2'));
  await p.close();
});

// Tipos por extensión del servidor de archivos (tabla fija; lo que no está ahí se olfatea).
const TIPOS = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.webmanifest': 'text/plain; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
};

function archivosDe(dir, base = dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    if (e.name.startsWith('.')) return [];
    const ruta = path.join(dir, e.name);
    return e.isDirectory() ? archivosDe(ruta, base) : [path.relative(base, ruta).split(path.sep).join('/')];
  });
}

test('cada archivo de web/ se sirve tal cual con su tipo de contenido', async () => {
  const raiz = path.join(RAIZ, 'web');
  const archivos = archivosDe(raiz).filter((a) => a !== 'index.html');
  for (const imprescindible of ['marca.css', 'banner.js', 'sw.js', 'manifest.webmanifest', 'logo.svg',
    'astrel-id-boton.css', 'fuentes/OFL.txt', 'fuentes/sora-latin-wght-normal.woff2', 'iconos/maskable-512.png']) {
    assert.ok(archivos.includes(imprescindible), imprescindible);
  }
  const p = await abrir();
  const servidos = await p.evaluate(async (rutas) => {
    const hex = (b) => [...new Uint8Array(b)].map((x) => x.toString(16).padStart(2, '0')).join('');
    return Promise.all(rutas.map(async (r) => {
      const resp = await fetch('/' + r, { cache: 'no-store' });
      const cuerpo = await resp.arrayBuffer();
      return { r, estado: resp.status, tipo: resp.headers.get('content-type'), huella: hex(await crypto.subtle.digest('SHA-256', cuerpo)) };
    }));
  }, archivos);
  for (const s of servidos) {
    const esperado = TIPOS[path.extname(s.r)];
    assert.ok(esperado, `extensión sin tipo conocido: ${s.r}`);
    assert.equal(s.estado, 200, s.r);
    assert.equal(s.tipo, esperado, s.r);
    const huella = createHash('sha256').update(readFileSync(path.join(raiz, s.r))).digest('hex');
    assert.equal(s.huella, huella, `${s.r} no llega byte a byte`);
  }
  await p.close();
});

test('el manifiesto, el logotipo y los iconos se leen como tales', async () => {
  const p = await abrir();
  const r = await p.evaluate(async () => {
    const m = await (await fetch('/manifest.webmanifest')).json();
    const medidas = {};
    for (const src of ['logo.svg', 'iconos/apple-180.png', 'iconos/icono-192.png', 'iconos/icono-512.png', 'iconos/maskable-512.png']) {
      const img = new Image();
      img.src = '/' + src;
      await img.decode();
      medidas[src] = [img.naturalWidth, img.naturalHeight];
    }
    return { claves: Object.keys(m), iconos: m.icons, atajo: m.shortcuts, medidas };
  });
  assert.deepEqual(r.claves, ['id', 'name', 'short_name', 'lang', 'dir', 'start_url', 'scope', 'display',
    'background_color', 'theme_color', 'categories', 'description', 'icons', 'shortcuts']);
  assert.deepEqual(r.iconos.map((i) => [i.src, i.sizes, i.purpose]), [
    ['iconos/icono-192.png', '192x192', 'any'],
    ['iconos/icono-512.png', '512x512', 'any'],
    ['iconos/maskable-512.png', '512x512', 'maskable'],
  ]);
  assert.equal(r.atajo[0].url, '/app/?nueva=1');
  assert.deepEqual(r.medidas, {
    'logo.svg': [64, 64],
    'iconos/apple-180.png': [180, 180],
    'iconos/icono-192.png': [192, 192],
    'iconos/icono-512.png': [512, 512],
    'iconos/maskable-512.png': [512, 512],
  });
  await p.close();
});
