// El juego de rol con la nube como máster: la versión web sin cuenta (partida solo en la pestaña,
// avisos, diálogo de cuenta y vuelta de entrar), la píldora de turnos, los errores de la nube con
// sus enlaces, y el escritorio sin modelo local, donde no hay páginas de cuenta y todo se guarda.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, abrirChat, hastaQue } from './comun-chat.mjs';
import { crearLeyenda, jugar } from './comun-rol.mjs';
import { LINEAS } from '../falsos/nube.mjs';

let e;
before(async () => { e = await escenario({ motor: { modelos: [] }, nube: { exigirCuenta: true } }); });
after(async () => { await e?.cerrar(); });

async function abrirWeb(ruta) {
  const pagina = await e.nav.newPage();
  const errores = [];
  pagina.on('pageerror', (err) => errores.push(err.message));
  await pagina.goto(e.nube.url + '/app/' + ruta);
  await pagina.waitForSelector('main:not([aria-busy])', { state: 'attached' });
  return { pagina, errores };
}

const guardadas = (pagina) => pagina.evaluate(() => JSON.parse(localStorage.getItem('brisel_rol_partidas') || '[]'));

test('web sin cuenta: la partida vive en la pestaña y, al volver de entrar, se guarda en la cuenta', async () => {
  e.nube.datos.juego.inicio = ['neon', 'libre'];
  const { pagina, errores } = await abrirWeb('rol.html');
  try {
    // Solo los mundos ofrecidos: Neón arriba y el Mundo libre abajo.
    const nodos = await pagina.$$eval('#nexo .nodo', (l) => l.map((n) => [n.dataset.mundo, parseFloat(n.style.top)]));
    assert.deepEqual(nodos, [['neon', 12], ['libre', 88]]);
    assert.match(await pagina.textContent('#turnos'), /^20 turnos hoy$/);
    assert.ok(await pagina.isVisible('#zonaCuenta'));
    assert.ok(await pagina.isVisible('#avisoInicio'));
    assert.ok(!(await pagina.isVisible('#interruptor')));

    await crearLeyenda(pagina, 'Sin Cuenta', 1);
    await jugar(pagina, 'Exploro el mercado');
    assert.equal((await guardadas(pagina)).length, 0);
    const temporal = await pagina.evaluate(() => JSON.parse(sessionStorage.getItem('brisel_rol_temporal')));
    assert.equal(temporal.turno, 1);
    assert.ok(await pagina.isVisible('#avisoJuego'));
    // Guardar pide una cuenta; sus enlaces vuelven al juego.
    await pagina.click('#btnMenu');
    await pagina.click('[data-menu="guardar"]');
    assert.ok(await pagina.isVisible('#dlgCuenta'));
    assert.equal(await pagina.getAttribute('#cuentaEntrar', 'href'), '/nube/entrar?volver=%2Fapp%2Frol.html');
    await pagina.screenshot({ path: '/tmp/rolfotos/cuenta-ancho.png' });
    await pagina.click('#cuentaEntrar');
    await pagina.waitForSelector('main:not([aria-busy])', { state: 'attached' });
    await pagina.waitForSelector('#pJuego:not(.oculto)');
    const lista = await guardadas(pagina);
    assert.equal(lista.length, 1);
    assert.equal(lista[0].turno, 1);
    assert.match(lista[0].log.at(-1).x, /Partida guardada en tu cuenta/);
    assert.equal(await pagina.textContent('#chipNombre'), 'Ana');
    assert.ok(!(await pagina.isVisible('#zonaCuenta')));
    assert.ok(!(await pagina.isVisible('#avisoJuego')));

    // La píldora tras cada turno de la nube, y los errores de la nube con sus enlaces.
    e.nube.datos.juego.restantes = 12;
    e.nube.datos.usuario.extra = 30;
    await jugar(pagina, 'Sigo');
    await hastaQue(async () => (await pagina.textContent('#turnos')) === '12 turnos hoy · 30 extra', { que: 'la píldora con extra' });
    e.nube.responder('chat', { tipo: 'application/x-ndjson', lineas: [LINEAS.errorPlan] });
    await jugar(pagina, 'Sigo más');
    const aviso = pagina.locator('#registro .ent.aviso');
    assert.equal(await aviso.locator('p').textContent(), LINEAS.errorPlan.error);
    assert.deepEqual(await aviso.locator('a').evaluateAll((l) => l.map((a) => a.getAttribute('href'))), ['/app/?planes=1', '/#descargar']);
    assert.equal(await aviso.locator('button').count(), 0);
    e.nube.datos.juego.activo = false;
    await jugar(pagina, 'Miro alrededor');
    await hastaQue(async () => (await pagina.textContent('#turnos')) === 'En pausa', { que: 'la píldora en pausa' });
    assert.deepEqual(errores, []);
  } finally {
    e.nube.datos.juego.activo = true;
    e.nube.datos.juego.inicio = ['neon', 'valdenegro', 'paramo', 'orbita', 'bruma', 'libre'];
    await pagina.close();
  }
});

test('escritorio sin modelo local: máster en la nube, sin enlaces de cuenta, y la partida se guarda', async () => {
  const { pagina, propios } = await abrirChat(e, { ruta: '/rol.html?nueva=1' });
  await hastaQue(() => pagina.isVisible('#turnos'), { que: 'la píldora' });
  assert.ok(!(await pagina.isVisible('#interruptor')));
  assert.ok(!(await pagina.isVisible('#zonaCuenta')));
  assert.ok(!(await pagina.isVisible('#avisoInicio')));
  await crearLeyenda(pagina, 'Escritorio', 1);
  // Una nube que pide cuenta: el aviso no lleva a páginas que el lanzador no sirve.
  e.nube.responder('chat', { tipo: 'application/x-ndjson', lineas: [LINEAS.errorCuenta] });
  await jugar(pagina, 'Hablo con ECO');
  const enlaces = await pagina.locator('#registro .ent.aviso a').evaluateAll((l) => l.map((a) => a.getAttribute('href')));
  assert.deepEqual(enlaces, ['/#descargar']);
  await jugar(pagina, 'Exploro');
  const lista = await guardadas(pagina);
  assert.equal(lista.length, 1);
  assert.equal(lista[0].turno, 1);
  await pagina.click('#btnMenu');
  await pagina.click('[data-menu="guardar"]');
  assert.ok(await pagina.isVisible('#dlgGuardar'));
  assert.deepEqual(propios(), []);
  await pagina.close();
});
