// En inglés, ninguna pantalla de ninguna página (chat con sus diálogos y menús, juego, panel de
// desarrolladores y panel del widget) enseña un texto del diccionario español, ni a la vista ni en
// lo que oye un lector de pantalla (nombres y descripciones del árbol de accesibilidad). Lo que
// escribe el usuario y casa con una palabra del diccionario («Hoy») sigue tal cual.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, arrancada, enviarTexto, finTurno, hastaQue, renombrarAbierta } from './comun-chat.mjs';
import { crearLeyenda, jugar } from './comun-rol.mjs';
import { D } from '../../pagina/i18n/diccionario.js';
import { tr } from '../../pagina/i18n/traducir.js';
import { EN } from '../../pagina/rol/pantallas/idioma.js';
import { sitioConWidget } from './comun-sitio.mjs';

// Un texto entero que la página tiene en español con su inglés distinto: en uno de los dos
// diccionarios, o uno que la capa de idioma sabe traducir por sus reglas (cifras, nombres de planes).
const delDiccionario = (t) => (D.has(t) && D.get(t) !== t) || (Object.hasOwn(EN, t) && EN[t] !== t) || tr(t) !== t;
// Dónde está lo que escribe el usuario o responde el modelo: eso no se traduce.
const DEL_USUARIO = '.burbuja, .conv > button:first-child, #hilo .texto, .raiz #hilo .msg, #registro .ent, textarea, input, [data-sin-traducir]';
const PALABRA_DEL_USUARIO = 'Hoy';

let e;
let sitio;
before(async () => {
  // El navegador en inglés: el widget sigue el idioma del visitante, no el guardado.
  e = await escenario({ navegador: { locale: 'en-GB' } });
  e.nube.entrar();
  sitio = await sitioConWidget(e.nube, { idioma: 'en', titulo: 'Shop' });
});
after(async () => {
  await e?.cerrar();
  await sitio?.cerrar();
});

// Cada texto, nombre y descripción del árbol de accesibilidad de la página que
// viene del diccionario español y no es del usuario: "texto (rol)".
async function espanolOido(p) {
  const cdp = await p.context().newCDPSession(p);
  try {
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const hallados = [];
    for (const n of nodes) {
      if (n.ignored || n.role?.value === 'InlineTextBox') continue;
      for (const t of [n.name?.value, n.description?.value].map((v) => String(v ?? '').trim())) {
        if (!t || !delDiccionario(t)) continue;
        if (n.backendDOMNodeId && await delUsuario(cdp, n.backendDOMNodeId)) continue;
        hallados.push(`${t} (${n.role?.value})`);
      }
    }
    return hallados;
  } finally {
    await cdp.detach();
  }
}
async function delUsuario(cdp, backendNodeId) {
  const { object } = await cdp.send('DOM.resolveNode', { backendNodeId });
  const { result } = await cdp.send('Runtime.callFunctionOn', {
    objectId: object.objectId, returnByValue: true, arguments: [{ value: DEL_USUARIO }],
    functionDeclaration: 'function (sel) { const el = this.nodeType === 1 ? this : this.parentElement; return !!el?.closest(sel); }',
  });
  return result.value;
}

const pulsar = (sel) => (p) => p.evaluate((s) => document.querySelector(s).click(), sel);
const abierto = (sel) => (p) => p.waitForSelector(sel, { state: 'visible' });
const dialogo = (boton, id) => ({ nombre: id, abrir: async (p) => { await pulsar(boton)(p); await abierto(`${id}[open]`)(p); } });
const desdeCuenta = (gancho, id) => ({ nombre: id, abrir: async (p) => {
  await pulsar('#zonaCuenta .cuenta')(p);
  await abierto('#dlgMiCuenta[open]')(p);
  await pulsar(`#dlgMiCuenta [data-gancho="${gancho}"]`)(p);
  await abierto(`${id}[open]`)(p);
} });
const menu = (boton, abiertoSel = '.menuFlot') => ({ nombre: `menú de ${boton}`, abrir: async (p) => {
  await p.focus(boton); await p.keyboard.press('Enter'); await abierto(abiertoSel)(p);
} });
async function cerrarTodo(p) {
  for (let i = 0; i < 3 && await p.evaluate(() => !!document.querySelector('dialog[open], .menuFlot, .menu:not(.oculto), #lateral.abierta, body.fichaAbierta')); i++) await p.keyboard.press('Escape');
}

// Cada página por fases: `ir` la lleva a una pantalla y cada fila abre algo en ella.
const PAGINAS = [
  { pagina: 'chat', url: () => e.nube.url + '/app/', listo: arrancada, fases: [
    { fase: 'portada', filas: [{ nombre: 'portada' }] },
    { fase: 'conversación', ir: async (p) => {
      await enviarTexto(p, PALABRA_DEL_USUARIO);
      await finTurno(p);
      await renombrarAbierta(p, PALABRA_DEL_USUARIO);
    }, filas: [
      { nombre: 'conversación' },
      { nombre: 'cajón', abrir: async (p) => {
        await p.setViewportSize({ width: 390, height: 860 });
        await p.click('#menuMovil');
        await p.waitForFunction(() => document.getElementById('lateral').getBoundingClientRect().left >= 0);
      }, cerrar: async (p) => { await cerrarTodo(p); await p.setViewportSize({ width: 1280, height: 860 }); } },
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
      { nombre: 'editor de asistentes', abrir: async (p) => {
        await menu('#btnAsistente').abrir(p);
        await p.locator('.menuFlot [role^="menuitem"]').last().click();
        await abierto('#dlgAsistente[open]')(p);
      } },
      menu('#btnAsistente'),
      menu('#btnExportar'),
    ] },
  ],
  // Lo del usuario que casa con el diccionario sigue en su idioma, en el hilo y en la lista.
  final: async (p) => {
    assert.equal(await p.textContent('.msg.yo .textoYo'), PALABRA_DEL_USUARIO);
    assert.equal((await p.textContent('#lista .conv.activa > button:first-child')).trim(), PALABRA_DEL_USUARIO);
  } },
  { pagina: 'juego', url: () => e.url + '/rol.html', listo: (p) => p.waitForSelector('main:not([aria-busy])', { state: 'attached' }),
    antes: (p) => p.addInitScript(() => localStorage.removeItem('brisel_rol_activa')), fases: [
      { fase: 'inicio', filas: [{ nombre: 'inicio' }, dialogo('#btnCargar', '#dlgCargar')] },
      { fase: 'mundos', ir: (p) => p.click('#btnCrear'), filas: [{ nombre: 'mundos' }] },
      { fase: 'personaje', ir: (p) => p.click('#listaMundos [data-mundo="neon"]'), filas: [{ nombre: 'personaje' }] },
      { fase: 'partida', ir: async (p) => {
        await p.click('#volverMundo'); await p.click('#volverInicio');
        await crearLeyenda(p, 'Vera Kade'); await jugar(p, 'Exploro el callejón');
      }, filas: [
        { nombre: 'partida' },
        menu('#btnMenu', '#menu'),
        dialogo('#menu [data-menu="guardar"]', '#dlgGuardar'),
        dialogo('#menu [data-menu="compartir"]', '#dlgCompartir'),
      ] },
    ] },
  // Las páginas de la nube van después: sin pestañas suyas abiertas, el lanzador se cierra solo.
  // El juego en la web, con cuenta: la ficha de la cuenta nombra el plan gratuito en inglés.
  { pagina: 'juego en la web', url: () => e.nube.url + '/app/rol.html',
    listo: (p) => p.waitForSelector('main:not([aria-busy])', { state: 'attached' }), fases: [{ fase: 'inicio', filas: [{ nombre: 'inicio' }] }],
    final: async (p) => assert.equal(await p.getAttribute('#chipUsuario', 'title'), 'Free · Open Brisel') },
  { pagina: 'panel', url: () => e.nube.url + '/app/desarrolladores.html', listo: (p) => p.waitForSelector('#vistaPanel:not(.oculto)'), fases: [
    { fase: 'panel', filas: [{ nombre: 'panel' }, dialogo('#btnNuevoWidget', '#dlgClave'), dialogo('#btnNuevaApi', '#dlgClave')] },
  ] },
  // El botón en la web de otro; su panel, abierto como página para leer su árbol entero.
  { pagina: 'widget', url: () => sitio.url, listo: (p) => p.waitForSelector('button[aria-expanded]'), fases: [
    { fase: 'web', filas: [{ nombre: 'botón' }] },
  ] },
  { pagina: 'panel del widget', url: () => `${e.nube.url}/nube/widget?k=${e.nube.datos.dev.claves[0].publica}`,
    listo: (p) => p.waitForSelector('#entrada', { state: 'visible' }), fases: [
      { fase: 'panel', filas: [{ nombre: 'panel' }] },
      { fase: 'respuesta', ir: async (p) => {
        await p.fill('#entrada', PALABRA_DEL_USUARIO);
        await p.press('#entrada', 'Enter');
        await p.waitForSelector('#hilo .msg.ia:not(:empty)');
      }, filas: [{ nombre: 'respuesta' }] },
    ] },
];

for (const { pagina, url, listo, antes, fases, final } of PAGINAS) {
  test(`${pagina} en inglés: ninguna pantalla enseña ni nombra un texto del diccionario español`, async () => {
    const p = await e.nav.newPage();
    await p.addInitScript(() => {
      localStorage.setItem('brisel_idioma', 'en');
      localStorage.setItem('brisel_idioma_sugerido', '1');
    });
    if (antes) await antes(p);
    const hallados = [];
    try {
      await p.goto(url());
      await listo(p);
      for (const { fase, ir, filas } of fases) {
        if (ir) await ir(p);
        for (const fila of filas) {
          const donde = `${pagina}/${fase} · ${fila.nombre}`;
          if (fila.abrir) await fila.abrir(p);
          for (const h of await espanolOido(p)) hallados.push(`${donde}: ${h}`);
          await (fila.cerrar ?? cerrarTodo)(p);
        }
      }
      if (final) await final(p);
    } finally {
      await p.close();
    }
    assert.deepEqual(hallados, []);
  });
}
