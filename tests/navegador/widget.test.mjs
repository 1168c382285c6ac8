// El widget en la web de otro: una página en otro origen de la máquina pega el guion de la nube
// falsa, abre el chat, conversa con /nube/v1/chat y lo cierra con el mensaje del panel. Lo que
// llega de otros orígenes no lo cierra, y un saludo hostil se queda en texto.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { arrancarNubeFalsa } from '../falsos/nube.mjs';
import { abrirNavegador } from '../comun/navegador.mjs';
import { hastaQue } from './comun-chat.mjs';

const SALUDO = '</script><script>window.inyectado=1</script><img src=x onerror="window.inyectado=2">Hola, soy **Lola**';
let nube;
let sitio;
let nav;
let clave;
let origenSitio;

// La web de prueba: "/" con el guion (dos copias, como cuando alguien lo pega dos veces) y
// "/hostil.html", que se carga desde otro origen y manda el mensaje de cierre a quien la inserta.
function paginaSitio(q) {
  const attrs = (k) => `src="${nube.url}/widget.js" data-clave="${k}" data-color="${q.get('color') || '#1d4ed8'}"`
    + (q.get('texto') ? ` data-texto="${q.get('texto')}"` : '') + (q.get('posicion') ? ` data-posicion="${q.get('posicion')}"` : '');
  const k = q.get('clave') ?? clave;
  return `<!doctype html><meta charset="utf-8"><title>Tienda</title><body><h1>Tienda</h1>
<script>window.recibidos = []; addEventListener('message', (e) => recibidos.push([e.origin, e.data]));</script>
<script ${attrs(k)} async></script><script ${attrs(k)} async></script>
${q.get('hostil') ? `<iframe id="hostil" src="${q.get('hostil')}/hostil.html"></iframe>` : ''}</body>`;
}
const HOSTIL = `<!doctype html><script>addEventListener('message', (e) => {
  if (e.data === 'dispara') { parent.postMessage('brisel:cerrar', '*'); parent.postMessage('fin', '*'); }
});</script>`;

before(async () => {
  nube = await arrancarNubeFalsa();
  sitio = http.createServer((req, res) => {
    const u = new URL(req.url, 'http://x');
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    res.end(u.pathname === '/hostil.html' ? HOSTIL : paginaSitio(u.searchParams));
  });
  await new Promise((ok) => sitio.listen(0, '127.0.0.1', ok));
  origenSitio = `http://127.0.0.1:${sitio.address().port}`;
  const w = nube.datos.dev.claves[0];
  Object.assign(w, { saludo: SALUDO, asistente: 'Lola', color: '#0d1f1a', dominios: `otra.es, 127.0.0.1:${sitio.address().port}` });
  clave = w.publica;
  nav = await abrirNavegador({ locale: 'es-ES', viewport: { width: 1280, height: 860 } });
});
after(async () => {
  await nav?.close();
  await nube?.cerrar();
  await new Promise((ok) => (sitio ? sitio.close(ok) : ok()));
});

async function abrirSitio(consulta = '') {
  const pagina = await nav.newPage();
  const errores = [];
  pagina.on('pageerror', (err) => errores.push(err.message));
  await pagina.goto(`${origenSitio}/${consulta}`);
  pagina.errores = errores;
  return pagina;
}
const boton = (pagina) => pagina.locator('button[aria-expanded]');
const marco = (pagina) => pagina.frameLocator('iframe[title="Chat"]');
const marcoVisible = (pagina) => pagina.locator('iframe[title="Chat"]').isVisible();
const panelDe = (pagina) => pagina.frames().find((f) => f.url().startsWith(nube.url + '/nube/widget'));
const chats = () => nube.peticiones.filter((p) => p.nombre === 'v1/chat');
async function enviar(pagina, texto, n) {
  await marco(pagina).locator('#entrada').fill(texto);
  await marco(pagina).locator('#entrada').press('Enter');
  if (n != null) await hastaQue(async () => (await marco(pagina).locator('.msg').count()) >= n, { que: `${n} burbujas` });
}
const burbujas = (pagina) => marco(pagina).locator('.msg').evaluateAll((bs) => bs.map((b) => [b.className, b.textContent]));

test('en otra web: un solo botón, abre el panel de la nube, conversa y lo cierra solo su propio mensaje, del origen y la ventana del panel', async () => {
  const pagina = await abrirSitio(`?texto=${encodeURIComponent('¿Te ayudo?')}&hostil=${encodeURIComponent(`http://localhost:${sitio.address().port}`)}`);
  assert.equal(await boton(pagina).count(), 1, 'dos copias del guion, un botón');
  assert.equal(await boton(pagina).getAttribute('aria-label'), '¿Te ayudo?');
  assert.equal(await boton(pagina).textContent(), '¿Te ayudo?');
  assert.equal(await boton(pagina).evaluate((b) => getComputedStyle(b).color), 'rgb(255, 255, 255)', 'tinta blanca sobre azul');
  assert.equal(await pagina.locator('iframe[title="Chat"]').count(), 0, 'el marco se crea al abrir');

  await boton(pagina).click();
  assert.equal(await boton(pagina).getAttribute('aria-expanded'), 'true');
  assert.equal(await pagina.getAttribute('iframe[title="Chat"]', 'src'), `${nube.url}/nube/widget?k=${clave}`);
  await marco(pagina).locator('.msg.ia').first().waitFor();
  // El saludo hostil es texto: ni el guion ni la imagen corren en el origen de la nube.
  assert.deepEqual(await burbujas(pagina), [['msg ia', SALUDO.replace(/\*\*/g, '')]]);
  const panel = panelDe(pagina);
  assert.deepEqual(await panel.evaluate(() => [window.inyectado ?? null, document.querySelectorAll('#hilo img, #hilo script').length,
    document.getElementById('nombre').textContent, document.getElementById('avatar').textContent,
    getComputedStyle(document.querySelector('.cabeza')).color]), [null, 0, 'Lola', 'L', 'rgb(255, 255, 255)']);
  assert.equal(await panel.evaluate(() => document.activeElement.id), 'entrada');

  await enviar(pagina, 'Hola', 3);
  await hastaQue(async () => (await burbujas(pagina))[2][1] === 'Recibidos 1 mensajes. Has dicho: Hola', { que: 'la respuesta' });
  const p = chats().at(-1);
  assert.equal(p.cabeceras['x-brisel-clave'], clave);
  assert.deepEqual(p.json, { messages: [{ role: 'user', content: 'Hola' }] });

  // Mensajes de cierre de otros: la propia página, un marco de otro origen, el panel con otro texto
  // y otro marco del origen de la nube que no es el del panel (origen bueno, ventana no).
  await pagina.evaluate(() => window.postMessage('brisel:cerrar', '*'));
  await pagina.evaluate(() => document.getElementById('hostil').contentWindow.postMessage('dispara', '*'));
  await panel.evaluate(() => { parent.postMessage('brisel:cerrar ', '*'); parent.postMessage('fin', '*'); });
  const otroDeLaNube = `${nube.url}/nube/widget?k=otro`;
  await pagina.evaluate((src) => new Promise((ok) => {
    const f = document.createElement('iframe');
    f.id = 'otroDeLaNube';
    f.onload = ok;
    f.src = src;
    document.body.append(f);
  }), otroDeLaNube);
  const marcoDeLaNube = await (await pagina.$('#otroDeLaNube')).contentFrame();
  await marcoDeLaNube.evaluate(() => { parent.postMessage('brisel:cerrar', '*'); parent.postMessage('fin', '*'); });
  await hastaQue(() => pagina.evaluate(() => recibidos.filter(([, d]) => d === 'fin').length === 3), { que: 'los tres «fin»' });
  assert.equal(await marcoVisible(pagina), true, 'nada de eso lo cierra');
  assert.equal(await boton(pagina).getAttribute('aria-expanded'), 'true');

  await marco(pagina).locator('#cerrar').click();
  await hastaQue(async () => !(await marcoVisible(pagina)), { que: 'el panel cerrado' });
  assert.equal(await boton(pagina).getAttribute('aria-expanded'), 'false');
  // Se reabre el mismo marco con la conversación; otra carga de la web la recupera de la pestaña.
  await boton(pagina).click();
  assert.equal(await pagina.locator('iframe[title="Chat"]').count(), 1);
  await pagina.reload();
  await boton(pagina).click();
  await hastaQue(async () => (await marco(pagina).locator('.msg').count()) === 3, { que: 'la conversación guardada' });
  assert.deepEqual((await burbujas(pagina)).slice(1), [['msg yo', 'Hola'], ['msg ia', 'Recibidos 1 mensajes. Has dicho: Hola']]);

  // El marco del panel llevado a otro origen: la ventana es la suya, el origen no; no lo cierra.
  const ajeno = `http://localhost:${sitio.address().port}/hostil.html`;
  const delPanel = await (await pagina.$('iframe[title="Chat"]')).contentFrame();
  await pagina.evaluate((u) => { document.querySelector('iframe[title="Chat"]').contentWindow.location.href = u; }, ajeno);
  await delPanel.waitForURL(ajeno);
  await delPanel.evaluate(() => { parent.postMessage('brisel:cerrar', '*'); parent.postMessage('fin', '*'); });
  await hastaQue(() => pagina.evaluate(() => recibidos.some(([, d]) => d === 'fin')), { que: 'el «fin» del marco llevado a otro origen' });
  assert.equal(await marcoVisible(pagina), true, 'otro origen en el marco no lo cierra');
  assert.equal(await boton(pagina).getAttribute('aria-expanded'), 'true');
  assert.deepEqual(pagina.errores, []);
  await pagina.close();
});

test('atributos: clave mal formada, color, lado y etiqueta', async () => {
  const casos = [
    [`?clave=${clave.slice(0, -1)}`, null],
    ['?clave=pub_123', null],
    ['?color=%23abc&posicion=izquierda', { fondo: 'rgb(143, 220, 90)', tinta: 'rgb(6, 23, 12)', izquierda: '20px', etiqueta: 'Abrir chat' }],
    ['?color=%23ffffff&posicion=derecha', { fondo: 'rgb(255, 255, 255)', tinta: 'rgb(6, 23, 12)', derecha: '20px', etiqueta: 'Abrir chat' }],
    ['?color=%23ff4fd8', { fondo: 'rgb(255, 79, 216)', tinta: 'rgb(255, 255, 255)', derecha: '20px', etiqueta: 'Abrir chat' }],
  ];
  for (const [q, esperado] of casos) {
    const pagina = await abrirSitio(q);
    // Los guiones asíncronos corren antes del evento load, que goto ya esperó.
    if (!esperado) {
      assert.equal(await boton(pagina).count(), 0, q);
      assert.equal(await pagina.evaluate(() => document.body.children.length), 4, q);
    } else {
      const v = await boton(pagina).evaluate((b) => ({ fondo: getComputedStyle(b).backgroundColor, tinta: getComputedStyle(b).color,
        lado: b.parentElement.style.left ? { izquierda: b.parentElement.style.left } : { derecha: b.parentElement.style.right },
        etiqueta: b.getAttribute('aria-label') }));
      assert.deepEqual({ fondo: v.fondo, tinta: v.tinta, ...v.lado, etiqueta: v.etiqueta }, esperado, q);
    }
    assert.deepEqual(pagina.errores, [], q);
    await pagina.close();
  }
});

test('ventana estrecha: el panel ocupa todo y el botón vuelve al cerrarlo', async () => {
  const pagina = await abrirSitio();
  await pagina.setViewportSize({ width: 390, height: 700 });
  await boton(pagina).click();
  await marco(pagina).locator('#entrada').waitFor();
  const caja = await pagina.locator('iframe[title="Chat"]').boundingBox();
  assert.deepEqual([caja.x, caja.y, caja.width, caja.height], [0, 0, 390, 700]);
  assert.equal(await boton(pagina).isVisible(), false);
  await marco(pagina).locator('#cerrar').click();
  await hastaQue(() => boton(pagina).isVisible(), { que: 'el botón de nuevo' });
  // De vuelta a ancho: 380 px junto al botón.
  await pagina.setViewportSize({ width: 1280, height: 860 });
  await boton(pagina).click();
  const ancha = await pagina.locator('iframe[title="Chat"]').boundingBox();
  assert.deepEqual([ancha.width, ancha.height, ancha.x + ancha.width], [380, 600, 1260]);
  await pagina.close();
});

test('un envío que falla deja la burbuja y el texto; el reintento lo manda una vez; 30 guardados y 14 por petición', async () => {
  const pagina = await abrirSitio();
  await boton(pagina).click();
  await marco(pagina).locator('#entrada').waitFor();
  await panelDe(pagina).evaluate(() => sessionStorage.clear());
  await pagina.reload();
  await boton(pagina).click();
  await marco(pagina).locator('.msg').first().waitFor();

  const fallos = [
    [{ estado: 402, cuerpo: { error: 'No queda saldo en esta cuenta.' } }, 'No queda saldo en esta cuenta.'],
    [{ lineas: [{ texto: 'a medias' }, { error: 'Se cortó.' }] }, 'Se cortó.'],
    [{ lineas: [] }, 'No se pudo obtener respuesta. Inténtalo de nuevo.'],
    [{ estado: 500, tipo: 'text/html', cuerpo: '<h1>caído</h1>' }, 'No se pudo obtener respuesta. Inténtalo de nuevo.'],
  ];
  for (const [respuesta, error] of fallos) {
    nube.responder('v1/chat', respuesta);
    await enviar(pagina, 'Pregunta');
    await hastaQue(async () => (await marco(pagina).locator('.error').last().textContent().catch(() => '')) === error
      && (await marco(pagina).locator('#entrada').inputValue()) === 'Pregunta', { que: error });
    assert.equal(await marco(pagina).locator('.msg.ia').count(), 1, 'la burbuja de la respuesta se va');
  }
  assert.equal(await marco(pagina).locator('.msg.yo').count(), 4, 'las del visitante se quedan');
  const panel = panelDe(pagina);
  assert.equal(await panel.evaluate(() => Object.keys(sessionStorage).length && JSON.parse(Object.values(sessionStorage)[0]).length), 0);
  await marco(pagina).locator('#entrada').press('Enter');
  await hastaQue(async () => (await marco(pagina).locator('.msg.ia').count()) === 2, { que: 'la respuesta del reintento' });
  assert.deepEqual(chats().at(-1).json.messages, [{ role: 'user', content: 'Pregunta' }]);
  // La respuesta se guarda al acabar el flujo: hasta entonces podría pisar lo que se siembra abajo.
  await hastaQue(() => panel.evaluate(() => JSON.parse(Object.values(sessionStorage)[0] || '[]').length === 2), { que: 'el reintento guardado' });

  // Con 40 intercambios guardados vuelven los 30 últimos mensajes y la petición lleva 14.
  const muchos = Array.from({ length: 80 }, (_, i) => ({ role: i % 2 ? 'assistant' : 'user', content: `m${i}` }));
  await panel.evaluate((c) => { const k = Object.keys(sessionStorage)[0]; sessionStorage.setItem(k, JSON.stringify(c)); }, muchos);
  await pagina.reload();
  await boton(pagina).click();
  await hastaQue(async () => (await marco(pagina).locator('.msg').count()) === 31, { que: '30 mensajes y el saludo' });
  assert.equal(await marco(pagina).locator('.msg').nth(1).textContent(), 'm50');
  await enviar(pagina, 'última');
  await hastaQue(async () => chats().at(-1).json.messages.at(-1).content === 'última', { que: 'la petición' });
  const enviados = chats().at(-1).json.messages;
  assert.equal(enviados.length, 14);
  assert.equal(enviados[0].content, 'm67');
  assert.deepEqual(pagina.errores, []);
  await pagina.close();
});

test('sin configuración, el panel solo dice que no está disponible, en el idioma del navegador', async () => {
  const casos = [
    ['es-ES', `${nube.url}/nube/widget?k=${clave.slice(0, -1)}x`, 'Este asistente no está disponible ahora mismo.'],
    ['en-US', `${nube.url}/nube/widget?k=${clave.slice(0, -1)}x`, 'This assistant isn\'t available right now.'],
    ['gl', `${nube.url}/nube/widget?k=`, 'Este asistente no está disponible ahora mismo.'],
  ];
  for (const [locale, url, texto] of casos) {
    const otro = await abrirNavegador({ locale });
    const pagina = await otro.newPage();
    await pagina.goto(url);
    assert.equal(await pagina.textContent('#noDisponible'), texto, locale);
    assert.equal(await pagina.isVisible('#panel'), false, locale);
    await otro.close();
  }
  // En una web que no está entre sus dominios la nube no lo configura.
  const w = nube.datos.dev.claves[0];
  const dominios = w.dominios;
  w.dominios = 'otra.es';
  try {
    const pagina = await abrirSitio();
    await boton(pagina).click();
    await marco(pagina).locator('#noDisponible:visible').waitFor();
    await pagina.close();
  } finally {
    w.dominios = dominios;
  }
});
