// La interfaz en inglés de punta a punta: lanzador real, motor y nube falsos y Chromium. Cada
// pantalla y diálogo que tiene hoy la página se abre y un detector mira que no quede a la vista
// ningún texto fijo en español (nodos de texto y los cuatro atributos traducidos, fuera de lo que
// nunca se traduce); lo que escribe el usuario y lo que contesta el modelo siguen en español.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { BINARIO } from '../comun/lanzador.mjs';
import { escenario, abrirChat, arrancada, enviarTexto, finTurno, sembrar, hastaQue, pantalla } from './comun-chat.mjs';
import { D } from '../../pagina/i18n/diccionario.js';
import { tr } from '../../pagina/i18n/traducir.js';
import { HUECO, SIN_REGLA, palabrasPropias, pareceEspanol, recogerTextos } from '../../scripts/textos-sin-traducir.mjs';

// --- El detector ---

// Lo que nunca se traduce y los atributos que sí.
const PROPIO = ['.burbuja', '.conv > button:first-child', 'textarea', 'input', 'code', 'pre', '.yo', '.fichero',
  '#hilo .texto > :not(details):not(.acciones):not(.error):not(.pensando):not(.avisoMsg):not(.fuentesTit):not(.continuar)',
  'details.razon > div', '[data-sin-traducir]'].join(',');
const ATR = ['title', 'placeholder', 'aria-label', 'alt'];

// En la página: cada texto visible y cada atributo traducido de un elemento visible, fuera de lo propio.
function aLaVista({ propio, atr }) {
  const visible = (el) => el.checkVisibility({ visibilityProperty: true });
  const donde = (el) => { const c = el.closest('[id]'); return (c ? '#' + c.id + ' ' : '') + el.tagName.toLowerCase(); };
  const res = [];
  const nodos = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n = nodos.nextNode(); n; n = nodos.nextNode()) {
    const p = n.parentElement;
    const t = n.nodeValue.trim();
    if (t && p && !p.closest('script,style') && !p.closest(propio) && visible(p)) res.push({ texto: t, donde: donde(p) });
  }
  for (const el of document.body.querySelectorAll('*')) {
    const caja = el.matches('input,textarea') && !el.closest('[data-sin-traducir]');
    if ((el.closest(propio) && !caja) || !visible(el)) continue;
    for (const a of atr) {
      const v = (el.getAttribute(a) || '').trim();
      if (v) res.push({ texto: v, donde: donde(el) + ' @' + a });
    }
  }
  return res;
}

const escapar = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
const HUECO_VISTO = '98765';
const patron = (t, hueco) => new RegExp('^' + t.split(hueco).map(escapar).join('.+') + '$');
// Lo que la página puede enseñar en español con partes variables, según el código.
const PLANTILLAS = recogerTextos().map((e) => e.texto).filter((t) => t.includes(HUECO) && palabrasPropias(t).length)
  .map((t) => patron(t, HUECO));
// Lo que la capa deja en español a sabiendas (sin regla): tal cual o con la parte que sí cubre
// una regla ya en inglés. Más lo que el recolector no ve entero: el nombre del modelo en la
// línea de la velocidad, que solo cambia en parte.
const CONOCIDOS = [...SIN_REGLA.keys()].flatMap((t) => {
  const relleno = t.split('{x}').join(HUECO_VISTO);
  return [patron(t, '{x}'), patron(tr(relleno), HUECO_VISTO)];
}).concat([/^Brisel \S+ · \d+ words\/s$/]);

function enEspanol(t) {
  if (D.has(t)) return D.get(t) !== t;
  return PLANTILLAS.some((p) => p.test(t)) || pareceEspanol(t);
}
// Los textos en español a la vista que no son conocidos.
async function espanolALaVista(pagina) {
  const vistos = await pagina.evaluate(aLaVista, { propio: PROPIO, atr: ATR });
  return vistos.filter((v) => enEspanol(v.texto) && !CONOCIDOS.some((p) => p.test(v.texto))).map((v) => `${v.donde}: ${v.texto}`);
}
async function sinEspanol(pagina, que) {
  assert.deepEqual(await espanolALaVista(pagina), [], `en español a la vista: ${que}`);
}

// Cada aviso que sale; se lee su texto después, ya traducido. La propuesta de cambiar de idioma
// va en el otro idioma a propósito.
function apuntarAvisos() {
  window.__avisos = [];
  new MutationObserver((cambios) => {
    for (const c of cambios) {
      for (const n of c.addedNodes) if (n.classList?.contains('aviso') && !n.classList.contains('sugerirIdioma')) window.__avisos.push(n);
    }
  }).observe(document, { subtree: true, childList: true });
}
const avisos = (pagina) => pagina.evaluate(() => window.__avisos.map((n) => n.textContent));
// Los mensajes de confirm, prompt y alert, tal como los ve el usuario.
function apuntarDialogos(pagina, respuestas = {}) {
  const vistos = [];
  pagina.on('dialog', async (d) => {
    vistos.push(d.message());
    if (d.type() === 'prompt') await d.accept(respuestas.prompt ?? d.defaultValue());
    else await d.accept();
  });
  return vistos;
}
// Almacén vacío, avisos apuntados e inglés guardado (o, con `guardado` falso, solo el que pida
// la dirección). La propuesta de cambiar de idioma al escribir en español se da por hecha: su
// píldora tapa el compositor 12 s y es de otra prueba.
const enIngles = ({ guardado = true } = {}) => async (p) => {
  await sembrar()(p);
  await p.addInitScript((guardado) => {
    if (guardado) localStorage.setItem('brisel_idioma', 'en');
    localStorage.setItem('brisel_idioma_sugerido', '1');
  }, guardado);
  await p.addInitScript(apuntarAvisos);
};
async function cerrarDialogo(pagina) {
  await pagina.click('dialog[open] .cerrarDlg');
  await hastaQue(() => pagina.evaluate(() => !document.querySelector('dialog[open]')), { que: 'el diálogo cerrado' });
}
// Abre un diálogo con su botón, mira que no quede nada en español a la vista y lo cierra.
async function revisarDialogo(pagina, boton, abierto, donde) {
  await pagina.click(boton);
  await pagina.waitForSelector(abierto);
  await sinEspanol(pagina, donde);
  await cerrarDialogo(pagina);
}
// Los avisos que han salido en español sin ser de los conocidos.
const avisosEnEspanol = async (pagina) => (await avisos(pagina)).filter((t) => enEspanol(t) && !CONOCIDOS.some((p) => p.test(t)));

test('sin motor: primera vez, modos, modelos, crear cuenta, conectar la app y «Tu cuenta», todo en inglés', async () => {
  const e = await escenario({ motor: false, nube: {} });
  try {
    // Aquí manda la dirección; las otras pruebas lo tienen guardado.
    const { pagina, propios } = await abrirChat(e, { ruta: '/?lang=en', antes: enIngles({ guardado: false }) });
    assert.equal(await pagina.getAttribute('html', 'lang'), 'en');
    assert.equal(await pantalla(pagina), 'primera-vez');
    assert.equal(await pagina.textContent('.bienvenida h1'), 'Hi, I\'m Brisel.');
    await sinEspanol(pagina, 'primera vez sin motor');

    await revisarDialogo(pagina, '#btnBienModos', '#dlgModos[open]', 'Nube o Privado');

    await revisarDialogo(pagina, '#btnModelos', '#dlgModelos[open] .modelo', 'modelos del escritorio sin motor');

    // En Nube, un modelo que pide cuenta lleva a «Crea tu cuenta»; su botón, a conectar la app.
    await pagina.click('#btnBienNube');
    await hastaQue(async () => (await pagina.textContent('#estado .estadoTxt')) === 'Brisel Cloud connected', { que: 'la Nube' });
    await sinEspanol(pagina, 'inicio en Nube sin cuenta');
    await pagina.click('#btnModelos');
    await pagina.click('#dlgModelos .modelo:has(.candado) [data-accion="usar"]');
    await pagina.waitForSelector('#dlgCrearCuenta[open]');
    await sinEspanol(pagina, 'crea tu cuenta');
    await pagina.click('#lnkRegistro');
    await pagina.waitForSelector('#dlgVincular[open]');
    await hastaQue(async () => (await pagina.textContent('#codigoVincular')) !== '····-····', { que: 'el código' });
    await sinEspanol(pagina, 'conectar la app');

    // Un nombre que no sea una palabra española: el detector no distingue un nombre de un texto.
    e.nube.datos.usuario.nombre = 'Ana Smith';
    e.nube.confirmar();
    await pagina.waitForSelector('#zonaCuenta .cuenta');
    await pagina.click('#zonaCuenta .cuenta');
    await pagina.waitForSelector('#dlgMiCuenta[open]');
    await pagina.click('details.mcBorrar summary');
    await sinEspanol(pagina, 'tu cuenta');
    assert.equal(await pagina.textContent('.mcPlanTit'), 'Free plan');
    // «Borrar» se confirma con la palabra que pide la interfaz: DELETE.
    await pagina.fill('#mcBorrarIn', 'delete');
    assert.equal(await pagina.isEnabled('#mcBorrarBtn'), true);
    // Los ajustes con cuenta: perfil y memoria de la nube.
    await pagina.click('#contMiCuenta [data-gancho="abrirAjustes"]');
    await pagina.waitForSelector('#dlgAjustes[open]');
    await sinEspanol(pagina, 'ajustes con cuenta');

    assert.ok((await avisos(pagina)).length > 0, 'el saludo al conectar');
    assert.deepEqual(await avisosEnEspanol(pagina), []);
    assert.deepEqual(propios(), []);
  } finally {
    await e.cerrar();
  }
});

test('con motor: inicio, un hilo en Privado y en Nube, la lista y sus diálogos; lo escrito y lo respondido no se tocan', async () => {
  const PREGUNTA = '¿Qué llevo a una excursión por la sierra?';
  const RESPUESTA = 'Lleva agua, bocadillos y una chaqueta por si refresca.';
  const e = await escenario({ motor: { respuesta: RESPUESTA }, nube: {} });
  try {
    const { pagina, propios } = await abrirChat(e, { antes: enIngles() });
    const dialogos = apuntarDialogos(pagina, { prompt: 'Excursión a Gredos' });
    // Sin título de la nube: la conversación se llama como la pregunta.
    e.nube.fijar('titulo', { cuerpo: {} });
    await sinEspanol(pagina, 'inicio en Privado');
    // El título: el del lanzador en el escritorio.
    assert.equal(await pagina.title(), 'Brisel');

    // Asistentes: su menú y el editor de uno propio; los ajustes sin cuenta.
    await pagina.click('#btnAsistente');
    await pagina.waitForSelector('.menuFlot');
    await sinEspanol(pagina, 'menú de asistentes');
    await revisarDialogo(pagina, '.menuFlot button:last-child', '#dlgAsistente[open]', 'editor de asistentes');
    await revisarDialogo(pagina, '#btnAjustes', '#dlgAjustes[open]', 'ajustes');

    await revisarDialogo(pagina, '#btnModelos', '#dlgModelos[open] .enUso', 'modelos instalados');

    await enviarTexto(pagina, PREGUNTA);
    await finTurno(pagina);
    assert.equal(await pagina.textContent('.msg.yo .textoYo'), PREGUNTA);
    assert.equal((await pagina.textContent('.msg.ia .respuesta')).trim(), RESPUESTA);
    assert.deepEqual((await pagina.$$eval('.msg.ia .acciones .accion span', (l) => l.map((s) => s.textContent))).slice(0, 2), ['Copy', 'Try again']);
    await sinEspanol(pagina, 'hilo en Privado');

    // Nube con búsqueda: la línea de estado que manda la nube también se traduce.
    e.nube.responder('chat', { tipo: 'application/x-ndjson', pausa: 300, trozos: [
      { estado: 'Buscando en internet…' }, { fuentes: [{ url: 'https://www.boe.es/ley', titulo: 'Ley de montes' }] },
      { texto: 'En la sierra, mejor con botas.' }, { cita: { n: 1, url: 'https://www.boe.es/ley', titulo: 'Ley de montes' } },
      { id: 'r-sierra', velocidad: 40 }].map((l) => JSON.stringify(l) + '\n') });
    await pagina.click('#modos [data-modo="nube"]');
    await hastaQue(async () => (await pagina.textContent('#estado .estadoTxt')) === 'Brisel Cloud connected', { que: 'la Nube' });
    await pagina.click('#btnBuscar');
    await enviarTexto(pagina, 'Y si llueve, ¿qué hago?');
    await pagina.waitForSelector('.msg.ia .pensando:text-is("Searching the web…")');
    await finTurno(pagina);
    assert.equal(await pagina.textContent('.msg.ia:last-child .fuentesTit'), 'Sources');
    await sinEspanol(pagina, 'hilo en Nube');

    await revisarDialogo(pagina, '#btnQueModo', '#dlgModos[open]', 'Nube o Privado con la nube');

    // La lista: el grupo se traduce, el título no; buscar sin resultados; renombrar y borrar.
    const lista = () => pagina.$$eval('#lista .avisoGuardar, #lista .grupo, #lista .conv', (l) => l.map((n) => n.textContent.trim()));
    assert.deepEqual(await lista(), ['Today', PREGUNTA]);
    await pagina.fill('#buscar', 'zzz');
    assert.deepEqual(await lista(), ['No results']);
    await pagina.fill('#buscar', '');
    await pagina.click('#lista .conv .convRenombrar');
    await hastaQue(async () => (await lista()).includes('Excursión a Gredos'), { que: 'el nombre nuevo' });
    await pagina.click('#lista .conv .convBorrar');
    await hastaQue(async () => (await lista()).length === 0, { que: 'la lista vacía' });
    assert.deepEqual(dialogos, ['Chat name:', 'Delete “Excursión a Gredos”? This can\'t be undone.']);
    await sinEspanol(pagina, 'tras borrar');

    assert.deepEqual(await avisosEnEspanol(pagina), []);
    assert.deepEqual(propios(), []);
  } finally {
    await e.cerrar();
  }
});

test('versión web: título, sin cuenta «Not saved», y Privado sin WebGPU', async () => {
  const e = await escenario({ motor: false, nube: {} });
  // El i18n.js de la compilación: la nube falsa sirve web/ y el index.html, no los guiones que se empaquetan.
  const I18N = path.join(path.dirname(BINARIO), 'launcher/arbol/i18n.js');
  try {
    const pagina = await e.nav.newPage();
    const errores = [];
    pagina.on('pageerror', (err) => errores.push(err.message));
    await pagina.route('**/app/i18n.js*', (r) => r.fulfill({ path: I18N, contentType: 'text/javascript' }));
    // Mientras la nube no contesta, el título es el del esqueleto, ya en inglés.
    let soltar;
    const espera = new Promise((r) => { soltar = r; });
    await pagina.route('**/nube/info*', async (r) => { await espera; await r.continue(); });
    await enIngles()(pagina);
    await pagina.goto(e.nube.url + '/app/', { waitUntil: 'domcontentloaded' });
    await hastaQue(async () => (await pagina.title()) === 'Brisel AI · Free AI chat', { que: 'el título del esqueleto' });
    soltar();
    await arrancada(pagina);
    assert.equal(await pagina.title(), 'Brisel AI');
    await sinEspanol(pagina, 'web sin cuenta');

    await enviarTexto(pagina, 'Hola, ¿me oyes?');
    await finTurno(pagina);
    assert.equal(await pagina.textContent('#lista .grupo'), 'Not saved');
    assert.equal(await pagina.textContent('.msg.yo .textoYo'), 'Hola, ¿me oyes?');
    await sinEspanol(pagina, 'web sin guardar');

    await pagina.click('#nueva');
    await pagina.click('#modos [data-modo="privado"]');
    await pagina.waitForSelector('.bienvenida .sinPrivadoMotivo');
    await sinEspanol(pagina, 'Privado sin WebGPU');
    await pagina.click('#btnPorQue');
    await pagina.waitForSelector('#dlgSinPrivado[open]');
    await sinEspanol(pagina, 'el diálogo de Privado sin WebGPU');
    assert.deepEqual(errores, []);
    await pagina.close();
  } finally {
    await e.cerrar();
  }
});
