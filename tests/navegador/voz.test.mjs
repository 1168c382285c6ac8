// Voz de punta a punta en Chromium, con la síntesis y el reconocimiento de voz del navegador
// cambiados por falsos que apuntan lo que reciben: leer respuestas en voz alta, dictar (y dejar
// de dictar al pasar a Privado o al enviar) y el botón de instalar la versión web como app.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, abrirChat, arrancada, sembrar, hastaQue, finTurno } from './comun-chat.mjs';
import { abrirNavegador } from '../comun/navegador.mjs';

let e;
before(async () => { e = await escenario({ motor: {}, nube: {} }); });
after(async () => { await e?.cerrar(); });

const IPHONE = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_4 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.4 Mobile/15E148 Safari/604.1';

// Guion de inicio: voz y reconocimiento falsos. `__voz.dichas` son las frases que se mandan
// decir; `interrumpir()` entrega el error que el navegador da a las frases canceladas y
// `acabar()` el final de la que suena. Cada reconocedor creado queda en `__voz.recs`, con su
// estado y `decir(...)` para entregar resultados (también cuando ya se le mandó parar).
function vozFalsa() {
  const voz = { dichas: [], canceladas: 0, recs: [], avisos: [] };
  window.__voz = voz;
  const voces = [{ name: 'Voz GB', lang: 'en-GB' }, { name: 'Voz US', lang: 'en-US' }, { name: 'Voz MX', lang: 'es-MX' }, { name: 'Voz ES', lang: 'es-ES' }];
  let sonando = null;
  let interrumpidas = [];
  const sintesis = {
    getVoices: () => voces,
    speak(f) { sonando = f; voz.dichas.push({ texto: f.text, lang: f.lang, voz: f.voice ? f.voice.name : null }); },
    cancel() { voz.canceladas++; if (sonando) interrumpidas.push(sonando); sonando = null; },
  };
  voz.interrumpir = () => { for (const f of interrumpidas) f.onerror?.({ error: 'interrupted' }); interrumpidas = []; };
  voz.acabar = () => { const f = sonando; sonando = null; f?.onend?.({}); };
  Object.defineProperty(window, 'speechSynthesis', { value: sintesis, configurable: true });
  window.SpeechSynthesisUtterance = class { constructor(t) { this.text = t; this.lang = ''; this.voice = null; } };
  class Reconocedor {
    constructor() { this.estado = 'nuevo'; voz.recs.push(this); }
    start() { this.estado = 'grabando'; }
    stop() { this.estado = 'parado'; }
    abort() { this.estado = 'abortado'; }
    decir(...frases) { this.onresult?.({ results: frases.map((t) => [{ transcript: t, confidence: 0.9 }]) }); }
    fallar(error) { this.onerror?.({ error }); }
    acabar() { this.onend?.({}); }
  }
  window.webkitSpeechRecognition = Reconocedor;
  window.SpeechRecognition = Reconocedor;
  addEventListener('DOMContentLoaded', () => new MutationObserver((cambios) => {
    for (const c of cambios) for (const n of c.addedNodes) if (n.classList?.contains('aviso')) voz.avisos.push(n.textContent);
  }).observe(document.body, { childList: true }));
}

const ultimoRec = (pagina) => pagina.evaluate(() => {
  const r = window.__voz.recs.at(-1);
  return r ? { estado: r.estado, lang: r.lang, provisionales: r.interimResults, continuo: r.continuous } : null;
});
const decir = (pagina, ...frases) => pagina.evaluate((f) => window.__voz.recs.at(-1).decir(...f), frases);
const dictar = async (pagina) => {
  const antes = await pagina.evaluate(() => window.__voz.recs.length);
  await pagina.click('#btnDictar');
  await hastaQue(() => pagina.evaluate((n) => window.__voz.recs.length > n, antes), { que: 'un reconocedor nuevo' });
};
const entrada = (pagina) => pagina.inputValue('#entrada');
const pulsado = (pagina) => pagina.getAttribute('#btnDictar', 'aria-pressed');

const respuestas = {
  id: 'dos', titulo: 'Dos respuestas', fecha: Date.now(), asistente: 'general',
  mensajes: [
    { role: 'user', content: 'Say hi', visible: 'Say hi' },
    { role: 'assistant', texto: 'Hi! **The** answer is [here](https://ejemplo.es)[^1].\n```js\nlet a;\n```', modo: 'nube' },
    { role: 'user', content: 'Y en español', visible: 'Y en español' },
    { role: 'assistant', texto: 'Hola, aquí tienes la respuesta', modo: 'nube' },
  ],
};
const chatConVoz = (extra = {}) => abrirChat(e, {
  ruta: extra.ruta ?? '/',
  antes: async (p) => {
    await sembrar({ ajustes: { modo: 'nube' }, conversaciones: [respuestas] })(p);
    await p.addInitScript(vozFalsa);
  },
});
const etiquetas = (pagina) => pagina.$$eval('#hilo [data-accion="escuchar"]', (l) => l.map((b) => b.textContent.trim()));

test('leer en voz alta: voz e idioma según el texto; otra respuesta para la primera; parar y acabar', async () => {
  const { pagina, propios } = await chatConVoz({ ruta: '/?c=dos' });
  try {
    await pagina.waitForSelector('#hilo [data-accion="escuchar"]');
    assert.deepEqual(await etiquetas(pagina), ['Escuchar', 'Escuchar']);
    const [a, b] = await pagina.$$('#hilo [data-accion="escuchar"]');

    await a.click();
    assert.deepEqual(await etiquetas(pagina), ['Detener', 'Escuchar']);
    await b.click();
    // El error de la frase cancelada llega tarde: no toca el botón de la que ya suena.
    await pagina.evaluate(() => window.__voz.interrumpir());
    assert.deepEqual(await etiquetas(pagina), ['Escuchar', 'Detener']);
    const voz = await pagina.evaluate(() => window.__voz);
    // La interfaz está en español; la respuesta inglesa se lee en inglés, sin código ni marcas.
    assert.deepEqual(voz.dichas, [
      { texto: 'Hi! The answer is here.\n (code block) ', lang: 'en-US', voz: 'Voz US' },
      { texto: 'Hola, aquí tienes la respuesta', lang: 'es-ES', voz: 'Voz ES' },
    ]);
    assert.equal(voz.canceladas, 2);

    // Otro clic en la que suena la para; y al volver a empezar, el final de la frase la devuelve.
    await b.click();
    assert.deepEqual(await etiquetas(pagina), ['Escuchar', 'Escuchar']);
    assert.equal(await pagina.evaluate(() => window.__voz.dichas.length), 2);
    await b.click();
    assert.deepEqual(await etiquetas(pagina), ['Escuchar', 'Detener']);
    await pagina.evaluate(() => window.__voz.acabar());
    assert.deepEqual(await etiquetas(pagina), ['Escuchar', 'Escuchar']);
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('dictar añade tras lo escrito; pasar a Privado lo para y lo que llega tarde no entra', async () => {
  const { pagina, propios } = await chatConVoz();
  try {
    await pagina.waitForSelector('#btnDictar:not(.oculto)');
    assert.equal(await pulsado(pagina), 'false');
    await pagina.fill('#entrada', 'Hola  ');
    await dictar(pagina);
    assert.deepEqual(await ultimoRec(pagina), { estado: 'grabando', lang: 'es-ES', provisionales: true, continuo: true });
    assert.equal(await pulsado(pagina), 'true');
    await decir(pagina, 'buenos', ' días');
    assert.equal(await entrada(pagina), 'Hola buenos días');
    await decir(pagina, 'buenos', ' días', ' a todos');
    assert.equal(await entrada(pagina), 'Hola buenos días a todos');

    await pagina.click('#modos [data-modo="privado"]');
    assert.equal((await ultimoRec(pagina)).estado, 'abortado');
    assert.equal(await pulsado(pagina), 'false');
    assert.ok(await pagina.$('#btnDictar.oculto'), 'en Privado no se ofrece el dictado');
    await decir(pagina, 'buenos', ' días', ' a todos', ' y adiós');
    await pagina.evaluate(() => window.__voz.recs.at(-1).acabar());
    assert.equal(await entrada(pagina), 'Hola buenos días a todos');
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('dictar y enviar: la entrada no vuelve a llenarse con lo enviado', async () => {
  e.nube.peticiones.length = 0;
  const { pagina, propios } = await chatConVoz();
  try {
    await pagina.waitForSelector('#btnDictar:not(.oculto)');
    await dictar(pagina);
    // Lo dictado en una entrada vacía ya se puede enviar.
    await decir(pagina, '¿Qué hora es?');
    assert.equal(await entrada(pagina), '¿Qué hora es?');
    assert.equal(await pagina.isEnabled('#enviar'), true);
    await pagina.press('#entrada', 'Enter');
    await hastaQue(() => e.nube.peticiones.some((p) => p.nombre === 'chat'), { que: 'el mensaje en la nube' });
    assert.equal((await ultimoRec(pagina)).estado, 'abortado');
    assert.equal(await pulsado(pagina), 'false');
    await decir(pagina, '¿Qué hora es?', ' Gracias');
    await finTurno(pagina);
    assert.equal(await entrada(pagina), '');

    // Un clic para parar: el último resultado aún entra y al acabar se suelta el botón.
    await dictar(pagina);
    await decir(pagina, 'otra');
    await pagina.click('#btnDictar');
    assert.equal((await ultimoRec(pagina)).estado, 'parado');
    await decir(pagina, 'otra cosa');
    await pagina.evaluate(() => window.__voz.recs.at(-1).acabar());
    assert.equal(await entrada(pagina), 'otra cosa');
    assert.equal(await pulsado(pagina), 'false');
    assert.equal(await pagina.evaluate(() => document.activeElement.id), 'entrada');
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('los fallos del micrófono se dicen una vez; el silencio y la cancelación, no', async () => {
  const { pagina, propios } = await chatConVoz();
  try {
    await pagina.waitForSelector('#btnDictar:not(.oculto)');
    for (const [error, dicho] of [
      ['not-allowed', 'Permite el micrófono en el navegador para dictar.'],
      ['audio-capture', 'No se ha podido usar el micrófono.'],
      ['network', 'No se ha podido usar el micrófono.'],
      ['no-speech', null],
      ['aborted', null],
    ]) {
      await pagina.evaluate(() => { window.__voz.avisos.length = 0; });
      await dictar(pagina);
      await pagina.evaluate((err) => { const r = window.__voz.recs.at(-1); r.fallar(err); r.acabar(); }, error);
      assert.deepEqual(await pagina.evaluate(() => window.__voz.avisos), dicho ? [dicho] : [], error);
      assert.equal(await pulsado(pagina), 'false', error);
    }
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

// Chromium hace su propia oferta de instalar la versión web cuando quiere: se le quita a la
// página para que solo cuente la de la prueba.
function sinOfertaPropia() {
  addEventListener('beforeinstallprompt', (ev) => {
    if (ev.deLaPrueba) return;
    ev.preventDefault();
    ev.stopImmediatePropagation();
  });
}
// La oferta de instalar del navegador, con su prompt() apuntado.
const ofrecerInstalar = (pagina) => pagina.evaluate(() => {
  window.__instalar = { prompts: 0 };
  const ev = new Event('beforeinstallprompt', { cancelable: true });
  ev.deLaPrueba = true;
  ev.prompt = () => { window.__instalar.prompts++; return Promise.resolve(); };
  ev.userChoice = Promise.resolve({ outcome: 'accepted' });
  dispatchEvent(ev);
  window.__instalar.anulado = ev.defaultPrevented;
});
const visible = (pagina, sel) => pagina.$eval(sel, (b) => !b.classList.contains('oculto'));

test('versión web: la oferta del navegador muestra «Instalar Brisel como app» y un clic la usa una vez', async () => {
  const pagina = await e.nav.newPage();
  try {
    await pagina.addInitScript(sinOfertaPropia);
    await pagina.addInitScript(vozFalsa);
    await pagina.goto(e.nube.url + '/app/');
    await arrancada(pagina);
    assert.equal(await visible(pagina, '#btnInstalar'), false);
    await ofrecerInstalar(pagina);
    assert.equal(await visible(pagina, '#btnInstalar'), true);
    assert.equal(await pagina.textContent('#txtInstalar'), 'Instalar Brisel como app');
    assert.equal(await pagina.evaluate(() => window.__instalar.anulado), true);
    // Dos pulsaciones seguidas, la segunda con la primera aún esperando al usuario.
    await pagina.evaluate(() => { const b = document.getElementById('btnInstalar'); b.click(); b.click(); });
    await pagina.waitForSelector('#btnInstalar.oculto', { state: 'attached' });
    assert.equal(await pagina.evaluate(() => window.__instalar.prompts), 1);
    assert.equal(await pagina.evaluate(() => document.getElementById('dlgInstalar').open), false);

    await ofrecerInstalar(pagina);
    await pagina.evaluate(() => dispatchEvent(new Event('appinstalled')));
    assert.equal(await visible(pagina, '#btnInstalar'), false);
    assert.deepEqual(await pagina.evaluate(() => window.__voz.avisos), ['Brisel instalado. Ya lo tienes en tu pantalla de inicio']);
  } finally {
    await pagina.close();
  }
});

test('iPhone: en la web, «Instalar Brisel en el móvil» abre los pasos; en el lanzador nunca sale', async () => {
  const nav = await abrirNavegador({ locale: 'es-ES', userAgent: IPHONE, viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  try {
    await nav.addInitScript(sinOfertaPropia);
    const pagina = await nav.newPage();
    await pagina.goto(e.nube.url + '/app/');
    await arrancada(pagina);
    assert.equal(await visible(pagina, '#btnInstalar'), true);
    assert.equal(await pagina.textContent('#txtInstalar'), 'Instalar Brisel en el móvil');
    await pagina.click('#menuMovil');
    await pagina.click('#btnInstalar');
    await pagina.waitForSelector('#dlgInstalar[open]');
    const pasos = await pagina.$$eval('#dlgInstalar ol li', (l) => l.map((li) => [li.textContent.replace(/\s+/g, ' ').trim(), [...li.querySelectorAll('b')].map((b) => b.textContent)]));
    assert.deepEqual(pasos, [
      ['Abre esta página en Safari.', ['Safari']],
      ['Pulsa el botón Compartir (abajo en el iPhone, arriba en el iPad).', ['Compartir']],
      ['Elige Añadir a pantalla de inicio y pulsa Añadir.', ['Añadir a pantalla de inicio', 'Añadir']],
    ]);
    await pagina.click('#dlgInstalar >> text=Entendido');
    assert.equal(await pagina.evaluate(() => document.getElementById('dlgInstalar').open), false);

    // El lanzador ya es la app: ni en un iPhone ni con la oferta del navegador.
    const escritorio = await nav.newPage();
    await escritorio.goto(e.url + '/');
    await arrancada(escritorio);
    await ofrecerInstalar(escritorio);
    assert.equal(await visible(escritorio, '#btnInstalar'), false);
  } finally {
    await nav.close();
  }
});
