// axe-core sobre cada página, y sobre cada diálogo y menú que se puede abrir en ella, en español e
// inglés, tema claro y oscuro, a 1280 y 390 px: ningún fallo de ningún grado. Una tabla de estados
// por página; un navegador y un lanzador para todo el archivo, una pestaña por página e idioma.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, arrancada, enviarTexto, finTurno, hastaQue } from './comun-chat.mjs';
import { crearLeyenda, jugar } from './comun-rol.mjs';
import { fallosAxe, ponerAspecto, ESTADOS } from './comun-axe.mjs';
import { LINEAS } from '../falsos/nube-datos.mjs';
import { sitioConWidget } from './comun-sitio.mjs';

let e;
let sitio;
before(async () => {
  e = await escenario();
  e.nube.entrar();
  // Una cuenta gratuita ve la tarjeta patrocinada bajo cada respuesta de la nube.
  e.nube.datos.anuncio = LINEAS.anuncio.anuncio;
  sitio = await sitioConWidget(e.nube);
});
after(async () => {
  await e?.cerrar();
  await sitio?.cerrar();
});

const pulsar = (sel) => (p) => p.evaluate((s) => document.querySelector(s).click(), sel);
const abierto = (sel) => (p) => p.waitForSelector(sel, { state: 'visible' });
// Un diálogo que se abre desde «Tu cuenta» (sus botones llaman a cada función por su gancho).
const desdeCuenta = (gancho, dialogo) => ({
  nombre: dialogo, contexto: `${dialogo}[open]`,
  abrir: async (p) => {
    await pulsar('#zonaCuenta .cuenta')(p);
    await abierto('#dlgMiCuenta[open]')(p);
    await pulsar(`#dlgMiCuenta [data-gancho="${gancho}"]`)(p);
    await abierto(`${dialogo}[open]`)(p);
  },
});
const dialogo = (boton, id) => ({ nombre: id, contexto: `${id}[open]`, abrir: async (p) => { await pulsar(boton)(p); await abierto(`${id}[open]`)(p); } });
const menu = (boton) => ({ nombre: `menú de ${boton}`, contexto: '.menuFlot', abrir: async (p) => { await p.focus(boton); await p.keyboard.press('Enter'); await abierto('.menuFlot')(p); } });

// Cada fila: qué se abre y dónde mira axe (null: la página entera). `ancho`: solo a ese ancho.
const CHAT = [
  { nombre: 'conversación', contexto: null },
  { nombre: 'cajón abierto', contexto: null, ancho: 390, abrir: async (p) => {
    await p.click('#menuMovil');
    // Entero en la pantalla: axe no mira lo que aún está fuera.
    await p.waitForFunction(() => document.getElementById('lateral').getBoundingClientRect().left >= 0);
  } },
  dialogo('#btnModelos', '#dlgModelos'),
  dialogo('#btnAjustes', '#dlgAjustes'),
  dialogo('#btnQueModo', '#dlgModos'),
  dialogo('#btnCompartir', '#dlgCompartir'),
  dialogo('#zonaCuenta .cuenta', '#dlgMiCuenta'),
  desdeCuenta('abrirPlanes', '#dlgPlanes'),
  desdeCuenta('abrirComprar', '#dlgComprar'),
  desdeCuenta('abrirCodigo', '#dlgCodigo'),
  desdeCuenta('abrirInvitar', '#dlgInvitar'),
  desdeCuenta('abrirFacturas', '#dlgFacturas'),
  desdeCuenta('abrirListas', '#dlgListas'),
  desdeCuenta('abrirRecordatorios', '#dlgRecordatorios'),
  { nombre: 'editor de asistentes', contexto: '#dlgAsistente[open]', abrir: async (p) => {
    await p.focus('#btnAsistente'); await p.keyboard.press('Enter'); await abierto('.menuFlot')(p);
    await p.locator('.menuFlot [role^="menuitem"]').last().click(); await abierto('#dlgAsistente[open]')(p);
  } },
  menu('#btnAsistente'),
  menu('#btnExportar'),
  dialogo('aside.anuncio [data-por-que]', '#dlgAnuncio'),
  // Los pasos para instalar a mano solo los pide un iPhone o un iPad: se abre el mismo diálogo.
  { nombre: '#dlgInstalar', contexto: '#dlgInstalar[open]', abrir: async (p) => {
    await p.evaluate(() => document.getElementById('dlgInstalar').showModal()); await abierto('#dlgInstalar[open]')(p);
  } },
];

// En el escritorio, lo que solo hay allí: los modelos del motor local y conectar con la cuenta.
// Los modelos que se descargan son los del modo Privado; conectar la cuenta, desde el modo Nube.
const enModo = (modo, fila) => ({ ...fila, abrir: async (p) => { await p.click(`[data-modo="${modo}"]`); await fila.abrir(p); } });
const ESCRITORIO = [
  { nombre: 'portada', contexto: null },
  // Con el motor ya listo tras cambiar de modo: cada modelo sin instalar ofrece «Descargar».
  enModo('privado', { ...dialogo('#btnModelos', '#dlgModelos'), abrir: async (p) => {
    await pulsar('#btnModelos')(p);
    await abierto('#dlgModelos [data-accion="descargar"]:not([disabled])')(p);
  } }),
  enModo('nube', dialogo('#zonaCuenta [data-vincular]', '#dlgVincular')),
];

// Cierra lo abierto como el usuario (Escape) y comprueba que no queda nada encima.
async function cerrarTodo(p) {
  for (let i = 0; i < 3 && await p.evaluate(() => !!document.querySelector('dialog[open], .menuFlot, .menu:not(.oculto), #lateral.abierta, body.fichaAbierta')); i++) await p.keyboard.press('Escape');
}

async function recorrer(p, filas, fallos, prefijo) {
  for (const aspecto of ESTADOS.filter((a) => a.idioma === prefijo.idioma)) {
    await ponerAspecto(p, aspecto);
    for (const fila of filas) {
      if (fila.ancho && fila.ancho !== aspecto.ancho) continue;
      const donde = `${prefijo.pagina} ${aspecto.idioma} ${aspecto.tema} ${aspecto.ancho} · ${fila.nombre}`;
      try {
        if (fila.abrir) await fila.abrir(p);
        for (const f of await fallosAxe(fila.marco ? fila.marco(p) : p, fila.contexto)) fallos.push(`${donde}: ${f}`);
      } catch (err) {
        fallos.push(`${donde}: no se pudo abrir (${err.message.split('\n')[0]})`);
      }
      await (fila.cerrar ?? cerrarTodo)(p);
    }
  }
}

// `antes(pagina)` corre antes de cargarla.
async function pestana(url, idioma, antes) {
  const p = await e.nav.newPage({ locale: idioma === 'en' ? 'en-GB' : 'es-ES' });
  await p.addInitScript((i) => { try { localStorage.setItem('brisel_idioma', i); } catch {} }, idioma);
  if (antes) await antes(p);
  await p.goto(url);
  return p;
}

for (const idioma of ['es', 'en']) {
  test(`chat (${idioma}): la portada, la conversación y cada diálogo y menú sin fallos de axe`, async () => {
    const p = await pestana(e.nube.url + '/app/', idioma);
    const fallos = [];
    try {
      await arrancada(p);
      await recorrer(p, [{ nombre: 'portada', contexto: null }], fallos, { pagina: 'chat', idioma });
      await ponerAspecto(p, { tema: 'light', ancho: 1280 });
      await enviarTexto(p, 'Hola');
      await finTurno(p);
      await recorrer(p, CHAT, fallos, { pagina: 'chat', idioma });
    } finally {
      await p.close();
    }
    assert.deepEqual(fallos, []);
  });
}

// Botones iguales a la vista se distinguen por el nombre, que empieza por lo que se ve; los
// iconos del editor se llaman por lo que dibujan, no por su clave interna.
const NOMBRES = {
  es: { descargar: /^Descargar Brisel \S+$/, otro: 'Descargar el modelo escrito', iconos: ['Coche', 'Bocadillo de chat', 'Lápiz', 'Lista revisada', 'Idiomas', 'Código',
    'Birrete', 'Documento', 'Mando de juego', 'Edificio público', 'Bombilla'] },
  en: { descargar: /^Download Brisel \S+$/, otro: 'Download the model you typed', iconos: ['Car', 'Chat bubble', 'Pencil', 'Checked list', 'Languages', 'Code',
    'Graduation cap', 'Document', 'Game controller', 'Public building', 'Light bulb'] },
};
async function nombresQueDicenQue(p, idioma) {
  await ESCRITORIO[1].abrir(p);
  const descargas = await p.$$eval('#dlgModelos [data-accion="descargar"]', (bs) => bs.map((b) => [b.textContent, b.getAttribute('aria-label')]));
  assert.equal(descargas.length, 6, 'un «Descargar» por modelo del catálogo');
  for (const [visible, nombre] of descargas) {
    assert.match(nombre, NOMBRES[idioma].descargar);
    assert.ok(nombre.startsWith(visible + ' '), `«${nombre}» empieza por «${visible}»`);
  }
  // El de un modelo escrito a mano dice también sobre qué actúa.
  const [visible, nombre] = await p.$eval('#btnOtroModelo', (b) => [b.textContent, b.getAttribute('aria-label')]);
  assert.equal(nombre, NOMBRES[idioma].otro);
  assert.ok(nombre.startsWith(visible + ' '), `«${nombre}» empieza por «${visible}»`);
  await cerrarTodo(p);
  await CHAT.find((f) => f.nombre === 'editor de asistentes').abrir(p);
  assert.deepEqual(await p.$$eval('#dlgAsistente input[name="asIco"]', (rs) => rs.map((r) => r.getAttribute('aria-label'))), NOMBRES[idioma].iconos);
  await cerrarTodo(p);
}

for (const idioma of ['es', 'en']) {
  test(`chat del escritorio (${idioma}): los modelos y conectar la cuenta sin fallos de axe`, async () => {
    // Sin sesión en la nube: la app aún no está conectada y ofrece hacerlo.
    e.nube.salir();
    const p = await pestana(e.url + '/', idioma);
    const fallos = [];
    try {
      await arrancada(p);
      await recorrer(p, ESCRITORIO, fallos, { pagina: 'escritorio', idioma });
      await nombresQueDicenQue(p, idioma);
    } finally {
      await p.close();
      e.nube.entrar();
    }
    assert.deepEqual(fallos, []);
  });
}

// El juego por fases: cada fase deja la página en una pantalla y sus filas abren lo que hay en ella.
const ROL = [
  { fase: 'inicio', filas: [{ nombre: 'inicio', contexto: null }, dialogo('#btnCargar', '#dlgCargar')] },
  { fase: 'mundo', ir: (p) => p.click('#btnCrear'), filas: [{ nombre: 'mundos', contexto: null }] },
  { fase: 'personaje', ir: (p) => p.click('#listaMundos [data-mundo="neon"]'), filas: [{ nombre: 'personaje', contexto: null }] },
  { fase: 'juego', ir: async (p) => {
    await p.click('#volverMundo'); await p.click('#volverInicio');
    await crearLeyenda(p, 'Vera Kade'); await jugar(p, 'Exploro el callejón');
  }, filas: [
    { nombre: 'partida', contexto: null },
    { nombre: 'menú', contexto: null, abrir: async (p) => { await p.focus('#btnMenu'); await p.keyboard.press('Enter'); await abierto('#menu')(p); } },
    dialogo('#menu [data-menu="guardar"]', '#dlgGuardar'),
    dialogo('#menu [data-menu="compartir"]', '#dlgCompartir'),
    { nombre: 'ficha del móvil', contexto: null, ancho: 390, abrir: async (p) => {
      await p.click('#btnFicha');
      await p.waitForFunction(() => document.body.classList.contains('fichaAbierta') && document.getElementById('ficha').getBoundingClientRect().right <= innerWidth);
    } },
  ] },
];

for (const idioma of ['es', 'en']) {
  test(`juego (${idioma}): cada pantalla, el menú y los diálogos sin fallos de axe`, async () => {
    // Sin partida activa: cada idioma empieza en la portada del juego.
    const p = await pestana(e.url + '/rol.html', idioma, (pp) => pp.addInitScript(() => localStorage.removeItem('brisel_rol_activa')));
    const fallos = [];
    try {
      await p.waitForSelector('main:not([aria-busy])', { state: 'attached' });
      for (const { fase, ir, filas } of ROL) {
        await ponerAspecto(p, { tema: 'light', ancho: 1280 });
        if (ir) await ir(p);
        await recorrer(p, filas, fallos, { pagina: `juego/${fase}`, idioma });
      }
      // Cada «Usar» o «Equipar» del inventario nombra su objeto, empezando por lo que se ve.
      const objetos = await p.$$eval('[data-obj]', (bs) => bs.map((b) => [b.textContent, b.getAttribute('aria-label')]));
      assert.ok(objetos.length > 0, 'el inventario inicial tiene objetos que se usan o se equipan');
      for (const [visible, nombre] of objetos) assert.ok(nombre?.startsWith(visible + ': ') && nombre.length > visible.length + 2, `«${nombre}» nombra el objeto de «${visible}»`);
    } finally {
      await p.close();
    }
    assert.deepEqual(fallos, []);
  });
}

// Las páginas de la nube van después: sin pestañas suyas abiertas, el lanzador se cierra solo.
for (const idioma of ['es', 'en']) {
  test(`panel de desarrolladores (${idioma}): el panel y sus diálogos sin fallos de axe`, async () => {
    const p = await pestana(e.nube.url + '/app/desarrolladores.html', idioma);
    const fallos = [];
    try {
      await p.waitForSelector('#vistaPanel:not(.oculto)');
      await recorrer(p, [
        { nombre: 'panel', contexto: null },
        dialogo('#btnNuevoWidget', '#dlgClave'),
        dialogo('#btnNuevaApi', '#dlgClave'),
        // El primer botón de una clave de widget: «Ver el código».
        { nombre: '#dlgCodigo', contexto: '#dlgCodigo[open]', abrir: async (pp) => {
          await pp.locator('#claves .clave').filter({ has: pp.locator('.chip', { hasText: /^Widget$/ }) }).first().locator('.botones button').first().click();
          await abierto('#dlgCodigo[open]')(pp);
        } },
        { nombre: '#dlgSecreta', contexto: '#dlgSecreta[open]', abrir: async (pp) => {
          await pp.click('#btnNuevaApi'); await abierto('#dlgClave[open]')(pp);
          await pp.fill('#cNombre', 'Servidor'); await pp.click('#confirmarClave');
          await abierto('#dlgSecreta[open]')(pp);
        } },
      ], fallos, { pagina: 'panel', idioma });
    } finally {
      await p.close();
    }
    assert.deepEqual(fallos, []);
  });

  test(`widget (${idioma}): el botón en la web de otro y su panel abierto sin fallos de axe`, async () => {
    const p = await pestana(sitio.url, idioma);
    const panel = () => p.frames().find((f) => f.url().startsWith(e.nube.url + '/nube/widget'));
    const fallos = [];
    try {
      await p.waitForSelector('button[aria-expanded]');
      const abrirPanel = async (pp) => {
        await pp.click('button[aria-expanded="false"]');
        await hastaQue(() => panel()?.locator('#entrada').isVisible(), { que: 'el panel del widget' });
      };
      // Escape desde el panel lo cierra.
      const cerrarPanel = async (pp) => { await pp.keyboard.press('Escape'); await pp.waitForSelector('button[aria-expanded="false"]'); };
      await recorrer(p, [
        { nombre: 'botón', contexto: null },
        { nombre: 'panel', contexto: null, marco: panel, abrir: abrirPanel, cerrar: cerrarPanel },
        // Lo que el cargador pone en la web de otro con el panel abierto: el botón de cerrar y el marco.
        { nombre: 'cargador con el panel abierto', contexto: null, abrir: abrirPanel, cerrar: cerrarPanel },
      ], fallos, { pagina: 'widget', idioma });
    } finally {
      await p.close();
    }
    assert.deepEqual(fallos, []);
  });
}
