// banner.js en Chromium contra el lanzador: el aviso superior (cuándo sale, cuándo no, cierre
// recordado) y la etiqueta de campaña en los enlaces. Página de prueba propia en el origen del lanzador.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { arrancarLanzador } from '../comun/lanzador.mjs';
import { abrirNavegador } from '../comun/navegador.mjs';

const pagina = (lang) => `<!doctype html>
<html lang="${lang}"><head><meta charset="utf-8">
<link rel="stylesheet" href="/marca.css?v=__VERSION__">
<script src="/banner.js?v=__VERSION__"></script>
</head><body><header id="arriba"><span>cabecera</span></header><main>contenido</main></body></html>`;

let l, nav;
before(async () => {
  l = await arrancarLanzador();
  nav = await abrirNavegador();
  // Cualquier /__prueba/<lang>.html?… devuelve la página de prueba en ese idioma.
  await nav.route(`${l.url}/__prueba/**`, (r) => {
    const lang = new URL(r.request().url()).pathname.split('/').pop().replace('.html', '');
    return r.fulfill({ contentType: 'text/html; charset=utf-8', body: pagina(lang) });
  });
});
after(async () => {
  await nav?.close();
  await l?.parar();
});

async function abrir(consulta = '', lang = 'es') {
  const p = await nav.newPage();
  await p.goto(`${l.url}/__prueba/${lang}.html${consulta}`);
  return p;
}

const aviso = (p) => p.evaluate(() => {
  const b = document.getElementById('bBanner');
  if (!b) return null;
  const a = b.querySelector('a');
  const x = b.querySelector('button');
  return {
    padre: b.parentElement.id || b.parentElement.tagName,
    primero: b.parentElement.firstElementChild === b,
    clases: b.className,
    rol: b.getAttribute('role'),
    etiqueta: b.getAttribute('aria-label'),
    sinTraducir: b.hasAttribute('data-sin-traducir'),
    texto: b.querySelector('p').textContent,
    hijosDelParrafo: b.querySelector('p').children.length,
    enlace: a && { clase: a.className, href: a.getAttribute('href'), texto: a.textContent },
    cerrar: x && { clase: x.className, etiqueta: x.getAttribute('aria-label'), texto: x.textContent },
    fondo: getComputedStyle(b).backgroundColor,
  };
});

test('sin el permiso del sitio o sin registro no se dibuja nada', async () => {
  const p = await abrir();
  const hay = await p.evaluate(() => {
    window.briselBanner(undefined, 'app');
    window.briselBanner(null, 'app');
    window.briselBanner({ id: 'r1', texto: 'Solo en rol', rol: true }, 'app');
    window.briselBanner({ id: 'r2', texto: 'Apagado', app: false }, 'app');
    return document.getElementById('bBanner') !== null;
  });
  assert.equal(hay, false);
  await p.close();
});

test('el aviso lleva su texto como texto, el botón de enlace y el de cerrar', async () => {
  const p = await abrir();
  await p.evaluate(() => window.briselBanner(
    { id: 'v1', texto: 'Hola <img src=x onerror="window.malo=1"> <b>ya</b>', boton: 'Ver planes', enlace: '/?planes=1', app: true }, 'app'));
  const a = await aviso(p);
  assert.deepEqual(a, {
    padre: 'BODY',
    primero: true,
    clases: 'bbanner bb-lima',
    rol: 'region',
    etiqueta: 'Aviso',
    sinTraducir: true,
    texto: 'Hola <img src=x onerror="window.malo=1"> <b>ya</b>',
    hijosDelParrafo: 0,
    enlace: { clase: 'bb-btn', href: '/?planes=1', texto: 'Ver planes' },
    cerrar: { clase: 'bb-x', etiqueta: 'Cerrar aviso', texto: '✕' },
    fondo: 'rgb(143, 220, 90)',
  });
  assert.equal(await p.evaluate(() => window.malo), undefined);

  // Una segunda llamada con el aviso ya puesto no dibuja otro.
  await p.evaluate(() => window.briselBanner({ id: 'v2', texto: 'Otro', app: true }, 'app'));
  assert.equal(await p.locator('#bBanner').count(), 1);
  assert.equal((await aviso(p)).texto.startsWith('Hola'), true);
  await p.close();
});

test('en inglés, con tono y contenedor propios; sin enlace web no hay botón', async () => {
  const p = await abrir('', 'en-GB');
  await p.evaluate(() => window.briselBanner(
    { id: 'e1', texto: 'Hi', tono: 'oscuro', boton: 'Go', enlace: 'javascript:window.malo=1', rol: true },
    'rol', document.getElementById('arriba')));
  const a = await aviso(p);
  assert.equal(a.padre, 'arriba');
  assert.equal(a.primero, true);
  assert.equal(a.clases, 'bbanner bb-oscuro');
  assert.equal(a.etiqueta, 'Notice');
  assert.equal(a.cerrar.etiqueta, 'Close notice');
  assert.equal(a.enlace, null);
  assert.equal(a.fondo, 'rgb(13, 31, 26)');
  // Sin botón ni enlace tampoco hay botón de enlace.
  await p.evaluate(() => {
    document.getElementById('bBanner').remove();
    window.briselBanner({ id: 'e2', texto: 'Hi', tono: 'aviso', boton: 'Go', rol: true }, 'rol');
  });
  const b = await aviso(p);
  assert.equal(b.enlace, null);
  assert.equal(b.fondo, 'rgb(242, 201, 76)');
  await p.close();
});

test('un aviso cerrado no vuelve tras recargar; uno con otro id sí sale', async () => {
  const p = await abrir();
  const registro = { id: 'c1', texto: 'Cerrable', app: true };
  await p.evaluate((b) => window.briselBanner(b, 'app'), registro);
  await p.click('#bBanner .bb-x');
  assert.equal(await p.locator('#bBanner').count(), 0);
  assert.equal(await p.evaluate(() => localStorage.getItem('brisel_banner_cerrado')), 'c1');

  await p.reload();
  await p.evaluate((b) => window.briselBanner(b, 'app'), registro);
  assert.equal(await p.locator('#bBanner').count(), 0);

  await p.evaluate((b) => window.briselBanner({ ...b, id: 'c2', texto: 'Nuevo' }, 'app'), registro);
  assert.equal((await aviso(p))?.texto, 'Nuevo');
  await p.close();
});

// Pulsa cada enlace (sin navegar) y devuelve su href tras el clic.
async function pulsarEnlaces(p, hrefs) {
  return p.evaluate((lista) => {
    document.addEventListener('click', (ev) => ev.preventDefault());
    return lista.map((h) => {
      const a = document.createElement('a');
      a.setAttribute('href', h);
      const dentro = document.createElement('span');
      dentro.textContent = 'enlace';
      a.appendChild(dentro);
      document.body.appendChild(a);
      dentro.click();
      return a.getAttribute('href');
    });
  }, hrefs);
}

test('la etiqueta de campaña pasa a los enlaces del sitio como f=', async () => {
  const p = await abrir('?utm_source=Instagram');
  const casos = [
    ['/app/', '/app/?f=instagram'],
    ['rol.html?lang=en#arriba', '/__prueba/rol.html?lang=en&f=instagram#arriba'],
    ['/app/?q=hola%20mundo&x=a+b', '/app/?q=hola%20mundo&x=a+b&f=instagram'],
    ['/nube/entrar', '/nube/entrar?f=instagram'],
    ['/nube/entrar?registro=1', '/nube/entrar?registro=1&f=instagram'],
    [`${l.url}/planes`, '/planes?f=instagram'],
    ['/nube/chat', '/nube/chat'],
    ['/descargas/brisel.dmg', '/descargas/brisel.dmg'],
    ['/app/?f=otra', '/app/?f=otra'],
    ['/app/?utm_source=otra', '/app/?utm_source=otra'],
    ['https://otro.example/app/', 'https://otro.example/app/'],
    [`http://localhost:${l.puerto}/app/`, `http://localhost:${l.puerto}/app/`],
  ];
  const despues = await pulsarEnlaces(p, casos.map((c) => c[0]));
  assert.deepEqual(despues, casos.map((c) => c[1]));
  await p.close();
});

test('solo vale una etiqueta de 1 a 30 caracteres que empiece por letra o cifra', async () => {
  const casos = [
    ['?f=Tienda.Madrid_2', '/app/?f=tienda.madrid_2'],
    ['?utm_source=correo&f=otra', '/app/?f=correo'],
    [`?f=${'a'.repeat(30)}`, `/app/?f=${'a'.repeat(30)}`],
    [`?f=${'a'.repeat(31)}`, '/app/'],
    ['?utm_source=-correo', '/app/'],
    ['?f=con%20espacio', '/app/'],
    ['?f=', '/app/'],
    ['', '/app/'],
  ];
  for (const [consulta, esperado] of casos) {
    const p = await abrir(consulta);
    assert.deepEqual(await pulsarEnlaces(p, ['/app/']), [esperado], consulta);
    await p.close();
  }
});
