// El panel de desarrolladores contra la nube falsa: la versión web (con sesión por cookie) y el
// escritorio, que reenvía /nube/dev. Claves, recarga, una sesión que caduca a mitad y el inglés.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, hastaQue } from './comun-chat.mjs';
import { pareceEspanol } from '../../scripts/textos-sin-traducir.mjs';

let e;
before(async () => { e = await escenario({ motor: false, nube: { exigirCuenta: true } }); });
after(async () => { await e?.cerrar(); });

const PANEL = '/app/desarrolladores.html';
const dev = () => e.nube.datos.dev;

async function abrir(url) {
  const pagina = await e.nav.newPage();
  const errores = [];
  pagina.on('pageerror', (err) => errores.push(err.message));
  pagina.on('dialog', (d) => { pagina.ultimoDialogo = d.message(); d.accept(); });
  await pagina.goto(url);
  pagina.errores = errores;
  return pagina;
}
const visible = async (pagina, id) => pagina.evaluate((x) => !document.getElementById(x).classList.contains('oculto'), id);
const vistas = async (pagina) => ({ entrar: await visible(pagina, 'vistaEntrar'), cerrado: await visible(pagina, 'vistaCerrado'),
  panel: await visible(pagina, 'vistaPanel') });
const esperarAviso = (pagina, texto) => pagina.waitForSelector(`.aviso:text-is(${JSON.stringify(texto)})`);
const tarjeta = (pagina, nombre) => pagina.locator('.clave', { has: pagina.locator('.claveNombre', { hasText: nombre }) });
async function entrarWeb() {
  const pagina = await abrir(e.nube.url + PANEL);
  await hastaQue(async () => Object.values(await vistas(pagina)).some(Boolean), { que: 'una vista' });
  if (await visible(pagina, 'vistaEntrar')) {
    await pagina.click('#lnkEntrar');
    await pagina.waitForURL(e.nube.url + PANEL);
  }
  await pagina.waitForSelector('#vistaPanel:not(.oculto)');
  return pagina;
}

test('sin sesión, la entrada; al entrar, el panel con sus cifras; con el acceso cerrado, «Próximamente»', async () => {
  await e.nav.clearCookies();
  Object.assign(dev(), { saldo: 0.5, minRecarga: 25 });
  dev().movimientos.push({ t: 0, detalle: '<img src=x onerror="document.title=1">', importe: -0.0123 });
  dev().claves[0].nombre = '<b id="inyectado">Tienda</b>';
  try {
    const pagina = await abrir(e.nube.url + PANEL);
    await hastaQue(async () => (await vistas(pagina)).entrar, { que: 'la entrada' });
    assert.deepEqual(await vistas(pagina), { entrar: true, cerrado: false, panel: false });
    assert.equal(await pagina.getAttribute('#lnkEntrar', 'href'), '/nube/entrar?volver=%2Fapp%2Fdesarrolladores.html');
    assert.equal(await pagina.getAttribute('#lnkRegistro', 'href'), '/nube/entrar?registro=1&volver=%2Fapp%2Fdesarrolladores.html');

    await pagina.click('#lnkEntrar');
    await pagina.waitForSelector('#vistaPanel:not(.oculto)');
    assert.deepEqual(await vistas(pagina), { entrar: false, cerrado: false, panel: true });
    // Entre cifra y símbolo va un espacio duro; aquí se lee como espacio.
    const vista = await pagina.evaluate(() => ({
      saldo: document.getElementById('saldo').textContent.replace(/\u00a0/g, ' '),
      importe: document.getElementById('importe').value,
      linea: document.getElementById('lineaRecarga').textContent.replace(/\u00a0/g, ' '),
      precios: [...document.querySelectorAll('#precios tr')].map((tr) => tr.innerText.replace(/\s+/g, ' ').trim()),
      barras: [...document.querySelectorAll('#barras .barra')].map((b) => [b.classList.contains('vacia'), b.style.height, b.title]),
      uso: document.getElementById('resumenUso').textContent.replace(/\u00a0/g, ' '),
      movs: [...document.querySelectorAll('#movimientos tr')].map((tr) => [...tr.cells].map((c) => c.textContent.replace(/\u00a0/g, ' '))),
      // El color de cada importe frente al verde hoja y al gris musgo de la marca.
      colores: (() => {
        const tono = (v) => {
          const p = document.body.appendChild(document.createElement('span'));
          p.style.color = `var(${v})`;
          const c = getComputedStyle(p).color;
          p.remove();
          return c;
        };
        const nombres = { [tono('--hoja')]: 'hoja', [tono('--musgo')]: 'musgo' };
        return [...document.querySelectorAll('#movimientos tr')].map((tr) => nombres[getComputedStyle(tr.cells[2]).color] || getComputedStyle(tr.cells[2]).color);
      })(),
      inyectado: !!document.getElementById('inyectado') || document.querySelectorAll('#vistaPanel img').length,
      titulo: document.title,
    }));
    assert.equal(vista.saldo, '0,5000 €');
    assert.equal(vista.importe, '25', 'la recarga propuesta sube al mínimo');
    assert.equal(vista.linea, 'Recarga mínima: 25,00 €. Pago seguro con Stripe y factura por correo. El saldo no caduca.');
    assert.deepEqual(vista.precios, ['Brisel Estándar brisel-estandar 0,40 € 1,60 €', 'Brisel Avanzado brisel-avanzado 2,00 € 8,00 €']);
    assert.equal(vista.barras.length, 30);
    const ayer = new Date(Date.now() - 86400000).toISOString().slice(0, 10);
    assert.deepEqual(vista.barras[28], [false, '100%', ayer + ': 12']);
    assert.deepEqual(vista.barras[29].slice(0, 2), [true, '2%']);
    assert.equal(vista.uso, '12 respuestas · 0,031 €');
    assert.deepEqual(vista.movs.map((m) => m.slice(1)), [['Saldo de bienvenida', '+5,00 €'], ['Uso de Web de la tienda', '-0,50 €'],
      ['<img src=x onerror="document.title=1">', '-0,01230 €']]);
    assert.equal(vista.movs[2][0], '—');
    assert.deepEqual(vista.colores, ['hoja', 'musgo', 'musgo']);
    assert.equal(vista.inyectado, 0, 'lo que manda la nube se ve como texto');
    assert.notEqual(vista.titulo, '1');
    assert.equal(await tarjeta(pagina, '<b id="inyectado">Tienda</b>').count(), 1);

    dev().activo = false;
    await pagina.reload();
    await hastaQue(async () => (await vistas(pagina)).cerrado, { que: '«Próximamente»' });
    assert.deepEqual(await vistas(pagina), { entrar: false, cerrado: true, panel: false });
    assert.deepEqual(pagina.errores, []);
    await pagina.close();
  } finally {
    Object.assign(dev(), { activo: true, saldo: 4.5, minRecarga: 5 });
    dev().movimientos.pop();
    dev().claves.at(-1).nombre = 'Web de la tienda';
  }
});

test('claves: crear un widget enseña su código, editar guarda, pausar, activar y borrar; la secreta de API se ve una vez', async () => {
  const pagina = await entrarWeb();
  await pagina.click('#btnNuevoWidget');
  assert.equal(await pagina.textContent('#tituloClave'), 'Nuevo widget');
  assert.equal(await pagina.textContent('#confirmarClave'), 'Crear');
  await pagina.fill('#cNombre', 'Mi blog');
  await pagina.fill('#cDominios', 'blog.ejemplo.es');
  await pagina.fill('#cAsistente', 'Lola');
  await pagina.fill('#cSaludo', '¿Qué tal?');
  await pagina.fill('#cLimite', '50');
  await pagina.click('#confirmarClave');
  await pagina.waitForSelector('#dlgCodigo[open]');
  const nueva = dev().claves[0];
  const acciones = () => e.nube.cuerpos('dev').filter((b) => b.accion);
  assert.deepEqual(acciones().at(-1), { accion: 'crear', id: '', tipo: 'widget', nombre: 'Mi blog', dominios: 'blog.ejemplo.es',
    asistente: 'Lola', color: '#8fdc5a', saludo: '¿Qué tal?', instrucciones: '', limite_dia: 50 });
  assert.equal(await pagina.textContent('#codigoWidget'),
    `<script src="${e.nube.url}/widget.js"\n        data-clave="${nueva.publica}"\n        data-color="#8fdc5a" async></script>`);
  assert.equal(await pagina.textContent('#dominiosCodigo'), 'blog.ejemplo.es');
  await pagina.click('#dlgCodigo .cerrarDlg');

  // Editar: el diálogo sale relleno; guardar lo dice con un aviso.
  await tarjeta(pagina, 'Mi blog').getByRole('button', { name: 'Editar' }).click();
  assert.deepEqual(await pagina.evaluate(() => [...['cNombre', 'cAsistente', 'cLimite'].map((id) => document.getElementById(id).value),
    ...['tituloClave', 'confirmarClave'].map((id) => document.getElementById(id).textContent)]),
  ['Mi blog', 'Lola', '50', 'Editar widget', 'Guardar']);
  await pagina.fill('#cNombre', 'Mi blog nuevo');
  await pagina.click('#confirmarClave');
  await esperarAviso(pagina, 'Guardado');
  assert.equal(nueva.nombre, 'Mi blog nuevo');
  assert.deepEqual([acciones().at(-1).accion, acciones().at(-1).id], ['editar', nueva.id]);

  const k = tarjeta(pagina, 'Mi blog nuevo');
  const pasos = [['Pausar', 'En pausa', false, 'En pausa'], ['Activar', 'Activada', true, 'Activa']];
  for (const [boton, avisoTxt, activo, chip] of pasos) {
    await k.getByRole('button', { name: boton }).click();
    await esperarAviso(pagina, avisoTxt);
    assert.equal(nueva.activo, activo, boton);
    assert.equal(await k.locator('.chip').nth(1).textContent(), chip, boton);
  }
  await k.getByRole('button', { name: 'Borrar' }).click();
  await esperarAviso(pagina, 'Borrada');
  assert.equal(pagina.ultimoDialogo, '¿Borrar «Mi blog nuevo»? El widget desaparecerá de tu web para siempre.');
  assert.ok(!dev().claves.includes(nueva));
  assert.equal(await tarjeta(pagina, 'Mi blog nuevo').count(), 0);

  // Una clave de API: sin los campos del widget; al crearla, la secreta una sola vez.
  await pagina.click('#btnNuevaApi');
  assert.equal(await pagina.textContent('#etqInstrucciones'), 'Instrucciones fijas (opcional)');
  assert.equal(await pagina.locator('#formClave .soloWidget:visible').count(), 0);
  await pagina.fill('#cNombre', 'Servidor');
  await pagina.click('#confirmarClave');
  await pagina.waitForSelector('#dlgSecreta[open]');
  const secreta = await pagina.textContent('#codigoSecreta');
  assert.match(secreta, /^sk-brisel-[0-9a-f]{40}$/);
  assert.equal(await pagina.textContent('#curlClave'), secreta.slice(0, 12) + '…');
  assert.match(await pagina.textContent('#codigoCurl'), new RegExp(`^curl ${e.nube.url}/nube/v1/chat`));
  await pagina.click('#dlgSecreta .cerrarDlg');
  const html = await pagina.content();
  assert.ok(!html.includes(secreta) && !html.includes(secreta.slice(12)), 'cerrada, la secreta ya no está en la página');
  assert.ok(!pagina.url().includes(secreta));
  assert.equal(await tarjeta(pagina, 'Servidor').locator('code').textContent(), 'sk-…' + secreta.slice(-4));
  dev().claves.shift();
  assert.deepEqual(pagina.errores, []);
  await pagina.close();
});

test('crear un widget con la recarga del panel caída enseña el código del recién creado', async () => {
  const pagina = await entrarWeb();
  try {
    await pagina.route('**/nube/dev', (r) => (r.request().method() === 'GET'
      ? r.fulfill({ status: 500, contentType: 'application/json', body: '{"error":"Panel caído"}' }) : r.continue()));
    await pagina.click('#btnNuevoWidget');
    await pagina.fill('#cNombre', 'Otra web');
    await pagina.fill('#cDominios', 'otra.ejemplo.es');
    await pagina.$eval('#cColor', (c) => { c.value = '#1d4ed8'; });
    await pagina.click('#confirmarClave');
    // El aviso dura 3,2 s: se espera antes que el diálogo, que se queda abierto.
    await esperarAviso(pagina, 'Panel caído');
    await pagina.waitForSelector('#dlgCodigo[open]');
    const nueva = dev().claves[0];
    assert.equal(nueva.nombre, 'Otra web');
    assert.equal(await pagina.textContent('#codigoWidget'),
      `<script src="${e.nube.url}/widget.js"\n        data-clave="${nueva.publica}"\n        data-color="#1d4ed8" async></script>`);
    assert.equal(await pagina.textContent('#dominiosCodigo'), 'otra.ejemplo.es');
    assert.deepEqual(pagina.errores, []);
  } finally {
    if (dev().claves[0]?.nombre === 'Otra web') dev().claves.shift();
    await pagina.close();
  }
});

test('una sesión que caduca a mitad: guardar falla y el diálogo conserva lo escrito; pausar y recargar fallan y piden entrar', async () => {
  const pagina = await entrarWeb();
  const k = dev().claves.find((x) => x.id === 'k1');
  await tarjeta(pagina, k.nombre).getByRole('button', { name: 'Editar' }).click();
  await pagina.fill('#cNombre', 'Nombre que no se pierde');
  await e.nav.clearCookies();
  await pagina.click('#confirmarClave');
  await esperarAviso(pagina, 'Inicia sesión para usar el panel.');
  assert.equal(await pagina.evaluate(() => document.getElementById('dlgClave').open), true);
  assert.equal(await pagina.inputValue('#cNombre'), 'Nombre que no se pierde');
  assert.equal(await visible(pagina, 'sesionClave'), true);
  assert.equal(k.nombre, 'Web de la tienda');
  await pagina.click('#cancelarClave');

  await tarjeta(pagina, k.nombre).getByRole('button', { name: 'Pausar' }).click();
  await esperarAviso(pagina, 'Inicia sesión para usar el panel.');
  assert.equal(k.activo, true, 'la clave sigue activa');
  await hastaQue(async () => (await vistas(pagina)).entrar, { que: 'la entrada' });
  assert.deepEqual(pagina.errores, []);
  await pagina.close();

  // Al recargar saldo, igual: el fallo se dice y la página pasa a la entrada sin ir al pago.
  const otra = await entrarWeb();
  await e.nav.clearCookies();
  await otra.click('#btnRecargar');
  await esperarAviso(otra, 'Inicia sesión para usar el panel.');
  await hastaQue(async () => (await vistas(otra)).entrar, { que: 'la entrada tras recargar' });
  assert.deepEqual(await vistas(otra), { entrar: true, cerrado: false, panel: false });
  assert.equal(otra.url(), e.nube.url + PANEL);
  assert.deepEqual(otra.errores, []);
  await otra.close();
});

test('recarga: al pago y de vuelta con el saldo sumado y la dirección limpia; un fallo o una dirección rara no salen', async () => {
  const pagina = await entrarWeb();
  const antes = dev().saldo;
  e.nube.responder('dev', { estado: 500, cuerpo: { error: 'Pagos en mantenimiento' } });
  await pagina.fill('#importe', '30');
  await pagina.click('#btnRecargar');
  await esperarAviso(pagina, 'Pagos en mantenimiento');
  assert.equal(await pagina.isEnabled('#btnRecargar'), true);
  e.nube.responder('dev', { cuerpo: { url: 'javascript:document.title="mal"' } });
  await pagina.click('#btnRecargar');
  await esperarAviso(pagina, 'Algo ha fallado. Inténtalo de nuevo.');
  assert.equal(pagina.url(), e.nube.url + PANEL);

  await pagina.click('#btnRecargar');
  await esperarAviso(pagina, '¡Gracias! El saldo se sumará en unos segundos');
  assert.equal(pagina.url(), e.nube.url + PANEL, 'sin la marca de la vuelta');
  assert.equal(e.nube.cuerpos('dev').filter((b) => b.accion === 'recargar').at(-1).importe, 30);
  assert.equal(dev().saldo, antes + 30);
  await hastaQue(async () => (await pagina.textContent('#saldo')).replace(/\u00a0/g, ' ') === (antes + 30).toFixed(2).replace('.', ',') + ' €', { que: 'el saldo nuevo' });
  const cargas = e.nube.peticiones.length;
  await hastaQue(() => e.nube.peticiones.slice(cargas).some((p) => p.nombre === 'dev' && p.metodo === 'GET'),
    { ms: 8000, que: 'la segunda carga tras el pago' });
  assert.deepEqual(pagina.errores, []);
  await pagina.close();
});

test('escritorio en inglés: el lanzador reenvía /nube/dev y la página queda entera en inglés', async () => {
  e.nube.entrar();
  try {
    const pagina = await abrir(e.url + '/desarrolladores.html?lang=en');
    await pagina.waitForSelector('#vistaPanel:not(.oculto)');
    await hastaQue(async () => (await pagina.textContent('#vistaPanel h2')) === 'Balance', { que: 'el inglés' });
    assert.equal(await pagina.getAttribute('#lnkDocs', 'href'), '/en/developers');
    assert.equal(await pagina.getAttribute('#lnkApp', 'href'), './?lang=en');
    assert.equal(await pagina.getAttribute('#lnkEntrar', 'href'), '/nube/entrar?volver=%2Fapp%2Fdesarrolladores.html%3Flang%3Den');
    await tarjeta(pagina, 'Web de la tienda').getByRole('button', { name: 'See the code' }).click();
    await pagina.waitForSelector('#dlgCodigo[open]');
    assert.match(await pagina.textContent('#codigoWidget'), new RegExp(`^<script src="${e.url}/widget.js"`));
    // Lo visible, sin lo que escribió el dueño ni el código: nada en español.
    const textos = await pagina.evaluate(() => {
      const r = [];
      const recorrer = (n) => {
        if (n.nodeType === 3) { if (n.nodeValue.trim()) r.push(n.nodeValue.trim()); return; }
        if (n.nodeType !== 1 || n.matches('[data-sin-traducir], code, pre, script, style') || n.closest('.oculto')) return;
        if (n.tagName === 'DIALOG' && !n.open) return;
        for (const h of n.childNodes) recorrer(h);
      };
      recorrer(document.body);
      return r;
    });
    assert.deepEqual(textos.filter(pareceEspanol), []);
    assert.deepEqual(pagina.errores, []);
    await pagina.close();
  } finally {
    e.nube.salir();
  }
});

// Servido por el lanzador, el panel lo mantiene en marcha como el chat.
test('escritorio: el panel manda el latido al lanzador', async () => {
  const pagina = await e.nav.newPage();
  const latidos = [];
  pagina.on('request', (r) => { if (r.url().endsWith('/app/latido')) latidos.push(r.url()); });
  await pagina.goto(e.url + '/desarrolladores.html');
  await hastaQue(() => latidos.length > 0, { que: 'el primer latido' });
  assert.deepEqual(latidos, [`${e.url}/app/latido`]);
  await pagina.close();
});
