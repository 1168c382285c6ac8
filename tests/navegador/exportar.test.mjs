// Exportar en Chromium con el lanzador real y el motor falso: el menú de la barra (Markdown
// descargado, copiar todo, imprimir con el estilo de papel) y los botones Word y PDF de un
// documento que escribe el modelo; el .docx descargado lo lee python-docx.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { escenario, abrirChat, enviarTexto, finTurno, sembrar } from './comun-chat.mjs';
import { saltarSiFalta } from '../comun/saltos.mjs';

const PYTHON = '/usr/bin/python3'; // el de Debian, con python3-docx

let e;
let carpeta;
before(async () => {
  e = await escenario({ motor: {}, nube: false });
  carpeta = mkdtempSync(path.join(tmpdir(), 'brisel-exportar-nav-'));
});
after(async () => {
  await e?.cerrar();
  if (carpeta) rmSync(carpeta, { recursive: true, force: true });
});
beforeEach(() => { e.motor.limpiar(); });

const linea = (content) => ({ message: { role: 'assistant', content }, done: false });
const FIN = { message: { role: 'assistant', content: '' }, done: true, eval_count: 40, eval_duration: 1e9 };

// Una conversación con adjuntos, razonamiento, citas y un título con caracteres que no valen en
// un nombre de archivo.
const VIAJE = {
  id: 'viaje', titulo: 'Roma / Florencia: ¿cuánto cuesta?', fecha: Date.now(), asistente: 'general',
  mensajes: [
    { role: 'user', visible: '¿Cuánto cuesta el tren?', content: '[Documento: horarios.pdf]\nTexto del PDF\n\n¿Cuánto cuesta el tren?', archivos: ['horarios.pdf'] },
    { role: 'assistant', texto: '<think>Busco precios.</think>\n\nUnos **40 €**[^1] por trayecto[^2].', content: 'Unos **40 €**[^1] por trayecto[^2].',
      citas: { 1: { url: 'https://trenes.example/precios', titulo: 'Precios' }, 2: { url: 'https://guia.example', titulo: 'Guía' } },
      fuentes: [{ url: 'https://trenes.example/precios', titulo: 'Precios' }], modelo: 'llama3.2:3b', modo: 'privado' },
    { role: 'user', visible: '¿Y en **coche**?', content: '¿Y en **coche**?' },
    { role: 'assistant', texto: 'Más caro.\n\n```js\nconst peaje = 30;\n```', content: 'Más caro.\n\n```js\nconst peaje = 30;\n```', razon: 'Peajes.', modelo: 'llama3.2:3b', modo: 'privado' },
  ],
};
const VIAJE_MD = [
  '# Roma / Florencia: ¿cuánto cuesta?',
  '**Tú:** ¿Cuánto cuesta el tren?',
  '**Brisel:** Unos **40 €** por trayecto.',
  '**Tú:** ¿Y en **coche**?',
  '**Brisel:** Más caro.\n\n```js\nconst peaje = 30;\n```',
].join('\n\n');
const VACIA = { id: 'vacia', titulo: '', fecha: Date.now(), asistente: 'general', mensajes: [] };

// Las llamadas a print, sin abrir diálogo ninguno: las de la página y las de los marcos que cuelga.
function contarImpresiones(p) {
  return p.addInitScript(() => {
    window.__impresiones = 0;
    window.__impresionesMarco = [];
    window.print = () => { window.__impresiones++; };
    new MutationObserver((cambios) => {
      for (const n of cambios.flatMap((c) => [...c.addedNodes])) {
        if (n.tagName !== 'IFRAME') continue;
        n.contentWindow.print = () => { window.__impresionesMarco.push(n.contentDocument.body.innerHTML); };
      }
    }).observe(document, { childList: true, subtree: true });
  });
}
const abrirConv = (id, ajustes = {}) => abrirChat(e, {
  ruta: '/?c=' + id,
  antes: async (p) => { await sembrar({ ajustes, conversaciones: [VIAJE, VACIA] })(p); await contarImpresiones(p); },
});
async function elegir(pagina, texto) {
  await pagina.click('#btnExportar');
  await pagina.locator('.menuFlot button', { hasText: texto }).click();
}

test('menú de exportar: Markdown descargado con nombre limpio, copiar todo y nada que guardar en una vacía', async () => {
  const { pagina, propios } = await abrirConv('viaje');
  try {
    await pagina.click('#btnExportar');
    assert.deepEqual(await pagina.$$eval('.menuFlot button', (bs) => bs.map((b) => b.innerText.split('\n'))), [
      ['Guardar como texto (.md)', 'Para abrir en cualquier editor'],
      ['Imprimir o guardar como PDF', 'Con el formato de la conversación'],
      ['Copiar toda la conversación'],
    ]);
    await pagina.screenshot({ path: '/tmp/brisel-exportar-menu.png' });
    const [descarga] = await Promise.all([pagina.waitForEvent('download'), pagina.locator('.menuFlot button').first().click()]);
    assert.equal(descarga.suggestedFilename(), 'Roma  Florencia ¿cuánto cuesta.md');
    const ruta = path.join(carpeta, 'conversacion.md');
    await descarga.saveAs(ruta);
    assert.equal(readFileSync(ruta, 'utf8'), VIAJE_MD);

    await e.nav.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: e.url });
    await elegir(pagina, 'Copiar toda la conversación');
    await pagina.waitForFunction((t) => navigator.clipboard.readText().then((x) => x === t), VIAJE_MD);

    await pagina.goto(e.url + '/?c=vacia');
    await pagina.waitForSelector('main:not([aria-busy])', { state: 'attached' });
    await pagina.click('#btnExportar');
    await pagina.waitForSelector('.aviso:text-is("No hay nada que guardar todavía")');
    assert.equal(await pagina.locator('.menuFlot').count(), 0);
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('imprimir la conversación: el título arriba, sin lateral, barra ni compositor, y en colores de papel con el tema oscuro', async () => {
  for (const [tema, ancho] of [['oscuro', 1280], ['claro', 390]]) {
    const { pagina, propios } = await abrirConv('viaje', { tema });
    try {
      await pagina.setViewportSize({ width: ancho, height: 860 });
      await elegir(pagina, 'Imprimir o guardar como PDF');
      assert.equal(await pagina.evaluate(() => window.__impresiones), 1);
      await pagina.emulateMedia({ media: 'print' });
      const vista = await pagina.evaluate(() => {
        const visible = (sel) => [...document.querySelectorAll(sel)].some((n) => n.getClientRects().length > 0);
        const titulo = document.getElementById('tituloImpresion');
        const burbuja = getComputedStyle(document.querySelector('.burbuja'));
        return {
          titulo: [titulo.textContent, visible('#tituloImpresion'), getComputedStyle(titulo).fontSize],
          // El título va encima del hilo.
          encima: titulo.getBoundingClientRect().bottom <= document.getElementById('hilo').getBoundingClientRect().top,
          ocultos: ['.lateral', '.barra', '.compositor', '.msg.ia .acciones', '#irAbajo', '.editarMsg', '.codigo .cab button'].filter(visible),
          mensajes: [...document.querySelectorAll('#hilo .msg')].filter((n) => n.getClientRects().length).length,
          burbuja: [burbuja.backgroundColor, burbuja.borderTopStyle, burbuja.color],
          texto: getComputedStyle(document.querySelector('.msg.ia .respuesta p')).color,
          codigo: ['.msg.ia .codigo', '.msg.ia .codigo pre'].map((s) => [getComputedStyle(document.querySelector(s)).backgroundColor, getComputedStyle(document.querySelector(s)).color]),
        };
      });
      await pagina.screenshot({ path: `/tmp/brisel-impresion-${tema}-${ancho}.png`, fullPage: true });
      assert.deepEqual(vista, {
        titulo: ['Roma / Florencia: ¿cuánto cuesta?', true, '20px'],
        encima: true,
        ocultos: [],
        mensajes: 4,
        burbuja: ['rgb(242, 242, 242)', 'solid', 'rgb(17, 17, 17)'],
        texto: 'rgb(17, 17, 17)',
        codigo: [['rgb(255, 255, 255)', 'rgb(17, 17, 17)'], ['rgb(255, 255, 255)', 'rgb(17, 17, 17)']],
      }, tema);
      assert.deepEqual(propios(), []);
    } finally {
      await pagina.close();
    }
  }
});

// Lo que python-docx lee de cada párrafo: su texto y sus tramos [texto, negrita].
const LEER_DOCX = `
import json, sys, docx
print(json.dumps([[p.text, [[r.text, bool(r.bold)] for r in p.runs]] for p in docx.Document(sys.argv[1]).paragraphs]))
`;

test('documento de una respuesta: Word descargado con su nombre y sus negritas; PDF imprime solo la hoja', async (t) => {
  const omitir = saltarSiFalta(spawnSync(PYTHON, ['-c', 'import docx']).status !== 0, 'python3-docx (scripts/dependencias.sh pruebas)');
  if (omitir) return t.skip(omitir);
  const documento = '**Informe de gastos**\n\nTotal: **100 €** al mes & <sin> etiquetas\nFirmado: Ana';
  const { pagina, propios } = await abrirChat(e, { antes: async (p) => { await sembrar()(p); await contarImpresiones(p); } });
  try {
    e.motor.responder({ ruta: '/api/chat', lineas: [linea('Aquí lo tienes:\n\n```documento\n'), linea(documento + '\n```\n\nSuerte.'), FIN] });
    await enviarTexto(pagina, 'Escribe un informe de gastos');
    await finTurno(pagina);
    await pagina.waitForSelector('.msg.ia .documento [data-doc-word]');
    await pagina.locator('.msg.ia .documento').screenshot({ path: '/tmp/brisel-documento.png' });

    const [descarga] = await Promise.all([pagina.waitForEvent('download'), pagina.click('.msg.ia .documento [data-doc-word]')]);
    assert.equal(descarga.suggestedFilename(), 'informe-de-gastos-brisel.docx');
    const ruta = path.join(carpeta, 'informe.docx');
    await descarga.saveAs(ruta);
    const parrafos = JSON.parse(execFileSync(PYTHON, ['-c', LEER_DOCX, ruta], { encoding: 'utf8' }));
    assert.deepEqual(parrafos, [
      ['Informe de gastos', [['Informe de gastos', true]]],
      ['', []],
      ['Total: 100 € al mes & <sin> etiquetas', [['Total: ', false], ['100 €', true], [' al mes & <sin> etiquetas', false]]],
      ['Firmado: Ana', [['Firmado: Ana', false]]],
    ]);

    // PDF: un marco invisible con una página A4 que solo lleva la hoja del documento.
    await pagina.click('.msg.ia .documento [data-doc-pdf]');
    const marco = await pagina.waitForSelector('iframe.marcoImpresion', { state: 'attached' });
    const hoja = await pagina.$eval('.msg.ia .documento .papel', (p) => p.innerHTML);
    const dentro = await (await marco.contentFrame()).evaluate(() => ({
      lang: document.documentElement.lang, titulo: document.title, modo: document.compatMode, cuerpo: document.body.innerHTML,
      negritas: [...document.querySelectorAll('strong')].map((s) => s.textContent),
    }));
    assert.deepEqual(dentro, { lang: 'es', titulo: 'Documento', modo: 'CSS1Compat', cuerpo: hoja, negritas: ['Informe de gastos', '100 €'] });
    assert.equal(await marco.evaluate((m) => m.getBoundingClientRect().width + m.getBoundingClientRect().height), 0);
    // El diálogo se abre en el marco, con la hoja ya escrita; la conversación no se imprime.
    await pagina.waitForFunction(() => window.__impresionesMarco.length > 0);
    assert.deepEqual(await pagina.evaluate(() => [window.__impresionesMarco, window.__impresiones]), [[hoja], 0]);
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});
