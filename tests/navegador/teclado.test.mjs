// Cada página de principio a fin solo con el teclado (Tab, Enter, flechas y Escape), mirando
// dónde está el foco tras cada paso: nada fuera de la pantalla lo recibe, los menús lo meten
// dentro y lo devuelven, los diálogos también.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, abrirChat, hastaQue, finTurno } from './comun-chat.mjs';
import { sitioConWidget } from './comun-sitio.mjs';

let e;
let sitio;
before(async () => {
  e = await escenario();
  e.nube.entrar();
  sitio = await sitioConWidget(e.nube, { cuerpo: '<a href="#">Ofertas</a>' });
});
after(async () => {
  await e?.cerrar();
  await sitio?.cerrar();
});

// El elemento con el foco, si cumple `selector` (en la página o dentro de un diálogo abierto).
const enFoco = (p, selector) => p.evaluate((s) => !!document.activeElement?.matches(s), selector);
async function focoEn(p, selector, que) {
  await hastaQue(() => enFoco(p, selector), { ms: 5000, que: `el foco en ${que ?? selector}` });
}
// Tras estrechar la ventana, el cajón `id` termina de salir (se oculta al acabar su transición).
const cajonFuera = (p, id) => p.waitForFunction((x) => getComputedStyle(document.getElementById(x)).visibility === 'hidden', id);
// Tab (o Mayús+Tab) hasta que el foco llegue a `selector`; cada parada debe estar a la vista.
async function tabHasta(p, selector, { atras = false, max = 80 } = {}) {
  for (let i = 0; i < max; i++) {
    await p.keyboard.press(atras ? 'Shift+Tab' : 'Tab');
    const { llega, fuera, donde } = await p.evaluate((s) => {
      const a = document.activeElement;
      const r = a?.getBoundingClientRect();
      const fuera = !!a && a !== document.body && a.tagName !== 'IFRAME'
        && (!a.checkVisibility({ visibilityProperty: true }) || r.right <= 0 || r.left >= innerWidth);
      return { llega: !!a?.matches(s), fuera, donde: a ? a.outerHTML.slice(0, 120) : '' };
    }, selector);
    assert.equal(fuera, false, `el foco fue a algo fuera de la pantalla: ${donde}`);
    if (llega) return;
  }
  assert.fail(`Tab no llega a ${selector}`);
}

test('chat: saltar a escribir, enviar, abrir otra conversación, el menú de asistentes y los ajustes', async () => {
  const { pagina: p, propios } = await abrirChat(e);
  try {
    await tabHasta(p, 'a.saltar', { atras: true });
    await p.keyboard.press('Enter');
    await focoEn(p, '#entrada');
    for (const texto of ['Primera pregunta', 'Segunda pregunta']) {
      await p.keyboard.type(texto);
      await p.keyboard.press('Enter');
      await finTurno(p);
      await hastaQue(() => p.evaluate(() => document.getElementById('anuncioRespuesta').textContent.length > 0), { que: 'la respuesta anunciada' });
      assert.ok(await enFoco(p, '#entrada'), 'el foco sigue en la entrada');
      // Una conversación nueva con el atajo de la página.
      if (texto.startsWith('Primera')) { await p.keyboard.press('Control+k'); await hastaQue(() => p.evaluate(() => !document.querySelector('#hilo .msg'))); await focoEn(p, '#entrada'); }
    }
    // Abrir la primera conversación desde la lista.
    await tabHasta(p, '#lista .conv:not(.activa) > button:first-child', { atras: true });
    await p.keyboard.press('Enter');
    await hastaQue(() => p.evaluate(() => document.querySelector('#hilo .msg.yo')?.textContent.includes('Primera pregunta')), { que: 'la conversación abierta' });
    await focoEn(p, '#entrada');

    // El menú de asistentes: entra el foco, las flechas lo mueven, Escape lo devuelve.
    await tabHasta(p, '#btnAsistente');
    await p.keyboard.press('Enter');
    await focoEn(p, '.menuFlot [role^="menuitem"]:first-child');
    await p.keyboard.press('ArrowDown');
    await focoEn(p, '.menuFlot [role^="menuitem"]:nth-child(2)');
    await p.keyboard.press('Escape');
    await focoEn(p, '#btnAsistente');
    assert.equal(await p.locator('.menuFlot').count(), 0);
    assert.equal(await p.getAttribute('#btnAsistente', 'aria-expanded'), 'false');

    // Los ajustes: el foco dentro del diálogo y de vuelta al botón.
    await tabHasta(p, '#btnAjustes', { atras: true });
    await p.keyboard.press('Enter');
    await focoEn(p, '#dlgAjustes[open] *', 'el diálogo de ajustes');
    await p.keyboard.press('Escape');
    await focoEn(p, '#btnAjustes');

    // A 390 px el cajón cerrado no recibe el foco; abierto, sí, y Escape lo devuelve al botón.
    await p.setViewportSize({ width: 390, height: 800 });
    await cajonFuera(p, 'lateral');
    await p.focus('#entrada');
    await tabHasta(p, '#menuMovil', { atras: true });
    assert.equal(await p.getAttribute('#menuMovil', 'aria-expanded'), 'false');
    await p.keyboard.press('Enter');
    await focoEn(p, '#nueva');
    assert.equal(await p.getAttribute('#menuMovil', 'aria-expanded'), 'true');
    // Ya entero en la pantalla (entra deslizándose).
    await p.waitForFunction(() => document.getElementById('lateral').getBoundingClientRect().left >= 0);
    await tabHasta(p, '#btnAjustes');
    await p.keyboard.press('Escape');
    await focoEn(p, '#menuMovil');
    assert.equal(await p.getAttribute('#menuMovil', 'aria-expanded'), 'false');
    assert.deepEqual(propios(), []);
  } finally {
    await p.close();
  }
});

test('juego: crear una leyenda, jugar un turno, el menú y guardar', async () => {
  const { pagina: p, propios } = await abrirChat(e, { ruta: '/rol.html', esperarArranque: false });
  try {
    await p.waitForSelector('main:not([aria-busy])', { state: 'attached' });
    await tabHasta(p, '#btnCrear');
    await p.keyboard.press('Enter');
    await focoEn(p, '#pMundo *', 'la pantalla de mundos');
    await tabHasta(p, '#listaMundos [data-mundo="neon"]');
    await p.keyboard.press('Enter');
    await focoEn(p, '#pPj *', 'la pantalla del personaje');
    await tabHasta(p, '#pjNombre');
    await p.keyboard.type('Vera Kade');
    await tabHasta(p, '#clases [data-clase="0"]');
    await p.keyboard.press('Enter');
    await tabHasta(p, '#btnEmpezar');
    await p.keyboard.press('Enter');
    await focoEn(p, '#accion');

    await p.keyboard.type('Exploro el callejón');
    await p.keyboard.press('Enter');
    await hastaQue(async () => (await p.locator('#registro .ent.mj:not(.provisional)').count()) > 0 && !(await p.locator('#btnEnviar.parar').count()), { que: 'el turno' });

    // El menú: Enter lo abre con el foco dentro, las flechas lo mueven, Escape lo cierra.
    await tabHasta(p, '#btnMenu', { atras: true });
    await p.keyboard.press('Enter');
    await focoEn(p, '#menu [data-menu="compartir"]');
    assert.equal(await p.getAttribute('#btnMenu', 'aria-expanded'), 'true');
    await p.keyboard.press('ArrowDown');
    await focoEn(p, '#menu [data-menu="guardar"]');
    await p.keyboard.press('Escape');
    await focoEn(p, '#btnMenu');
    assert.equal(await p.isVisible('#menu'), false);

    // Guardar desde el menú: el diálogo devuelve el foco al botón del menú.
    await p.keyboard.press('Enter');
    await p.keyboard.press('ArrowDown');
    await p.keyboard.press('Enter');
    await focoEn(p, '#dlgGuardar[open] *', 'el diálogo de guardar');
    await p.keyboard.press('Escape');
    await focoEn(p, '#btnMenu');

    // La ficha del móvil: un cajón que recibe el foco y lo devuelve con Escape.
    await p.setViewportSize({ width: 390, height: 800 });
    await cajonFuera(p, 'ficha');
    await tabHasta(p, '#btnFicha', { atras: true });
    await p.keyboard.press('Enter');
    await focoEn(p, '#ficha');
    await p.keyboard.press('Escape');
    await focoEn(p, '#btnFicha');
    assert.deepEqual(propios(), []);
  } finally {
    await p.close();
  }
});

test('panel de desarrolladores: crear una clave de widget', async () => {
  const p = await e.nav.newPage();
  try {
    await p.goto(e.nube.url + '/app/desarrolladores.html');
    await p.waitForSelector('#vistaPanel:not(.oculto)');
    await tabHasta(p, '#btnNuevoWidget');
    await p.keyboard.press('Enter');
    await focoEn(p, '#cNombre');
    await p.keyboard.type('Tienda de prueba');
    await tabHasta(p, '#cDominios');
    await p.keyboard.type('127.0.0.1:8080');
    await tabHasta(p, '#confirmarClave');
    await p.keyboard.press('Enter');
    await focoEn(p, '#dlgCodigo[open] *', 'el diálogo con el código');
    await p.keyboard.press('Escape');
    await focoEn(p, '#btnNuevoWidget');
    assert.ok(e.nube.datos.dev.claves.some((c) => c.nombre === 'Tienda de prueba'));
  } finally {
    await p.close();
  }
});

test('widget: abrir, escribir y cerrar', async () => {
  const p = await e.nav.newPage();
  const panel = () => p.frames().find((f) => f.url().startsWith(e.nube.url + '/nube/widget'));
  try {
    await p.goto(sitio.url);
    await p.waitForSelector('button[aria-expanded]');
    await tabHasta(p, 'button[aria-expanded="false"]');
    await p.keyboard.press('Enter');
    await hastaQue(async () => panel() && await panel().evaluate(() => document.activeElement?.id === 'entrada').catch(() => false), { que: 'el foco en la entrada del panel' });
    await p.keyboard.type('Hola');
    await p.keyboard.press('Enter');
    await hastaQue(async () => (await panel().locator('.msg').count()) >= 2, { que: 'la respuesta' });
    await p.keyboard.press('Escape');
    await p.waitForSelector('button[aria-expanded="false"]');
    await focoEn(p, 'button[aria-expanded="false"]', 'el botón del widget');
  } finally {
    await p.close();
  }
});
