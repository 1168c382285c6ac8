// Ajustes, perfil, memoria, anuncios y empujones de punta a punta: lanzador real, motor y nube
// falsos y Chromium. Lo guardado se aplica tras recargar y llega al modelo; cancelar descarta;
// un fallo al guardar no se da por bueno; la memoria y las tarjetas de la nube son texto; borrar
// todas las conversaciones se lleva sus PDF.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, abrirChat, arrancada, enviarTexto, finTurno, sembrar, hastaQue, conversaciones, clavesPdf, apuntarAvisos, avisos, hastaAviso } from './comun-chat.mjs';

let e;
before(async () => { e = await escenario({ motor: {}, nube: {} }); });
after(async () => { await e?.cerrar(); });
beforeEach(() => {
  e.nube.salir();
  e.nube.datos.anuncio = null;
  delete e.nube.datos.info.avisos;
  for (const n of ['memoria', 'preferencias', 'perfil', 'historial']) e.nube.olvidar(n);
});

const abierto = (pagina) => pagina.evaluate(() => document.getElementById('dlgAjustes').open);
const tema = (pagina) => pagina.evaluate(() => document.documentElement.getAttribute('data-tema'));
const pulsado = (pagina, seg) => pagina.getAttribute(`#${seg} [aria-pressed="true"]`, 'data-v');
const HOSTIL = '<img src=x onerror="window.__colado++">';

async function abrir(ajustes = { modo: 'privado' }, conversacionesSembradas) {
  return abrirChat(e, {
    antes: async (p) => {
      await sembrar({ ajustes, conversaciones: conversacionesSembradas })(p);
      await p.addInitScript(apuntarAvisos);
      // Un chivato por si algún texto de fuera llegara a ser marcado.
      await p.addInitScript(() => { window.__colado = 0; });
    },
  });
}
async function abrirAjustes(pagina) {
  await pagina.click('#btnAjustes');
  await pagina.waitForSelector('#dlgAjustes[open]');
}
async function ponerTemp(pagina, v) {
  await pagina.$eval('#ajTemp', (el, v) => { el.value = v; el.dispatchEvent(new Event('input', { bubbles: true })); }, String(v));
  return pagina.textContent('#ajTempEtq');
}

test('los ajustes y el perfil se aplican tras recargar y llegan al modelo; cerrar sin guardar descarta la vista previa', async () => {
  const { pagina, propios } = await abrir();
  try {
    assert.equal(await tema(pagina), null);
    // Cancelar, Escape y la ✕ deshacen el tema que se estaba probando.
    for (const cerrar of [(p) => p.click('#dlgAjustes .ajPie [data-cerrar]'), (p) => p.keyboard.press('Escape'), (p) => p.click('#dlgAjustes .cerrarDlg')]) {
      await abrirAjustes(pagina);
      await pagina.click('#segTema [data-v="oscuro"]');
      assert.equal(await tema(pagina), 'oscuro', 'vista previa al momento');
      assert.equal(await pulsado(pagina, 'segTema'), 'oscuro');
      await cerrar(pagina);
      assert.equal(await abierto(pagina), false);
      await hastaQue(async () => (await tema(pagina)) === null, { que: 'el tema de antes' });
    }

    await abrirAjustes(pagina);
    const vista = await pagina.evaluate(() => Object.fromEntries(['filaTemp', 'filaCtx', 'zonaSync', 'zonaMemoria']
      .map((id) => [id, !document.getElementById(id).classList.contains('oculto')])));
    assert.deepEqual(vista, { filaTemp: true, filaCtx: true, zonaSync: false, zonaMemoria: false }, 'Privado en el escritorio y sin cuenta');
    assert.equal(await pagina.textContent('#ajPersNota'), 'Se guarda en este dispositivo. Con una cuenta, te sigue en todos.');
    assert.match(await pagina.textContent('#acerca'), /^Brisel 2\.18\.1 · app de escritorio · 127\.0\.0\.1:\d+$/);
    assert.deepEqual([await pulsado(pagina, 'segLongitud'), await pulsado(pagina, 'segTono'), await pulsado(pagina, 'segIdioma'), await pulsado(pagina, 'segTema')],
      ['equilibrada', 'cercano', 'es', 'auto']);
    assert.equal(await pagina.$eval('#ajAvanzado', (d) => d.open), false, 'con las instrucciones de siempre, cerrado y vacío');

    await pagina.click('#segTema [data-v="oscuro"]');
    await pagina.fill('#pfApodo', '  Lu  ');
    await pagina.fill('#pfSobre', 'Profesora de física');
    await pagina.click('#segLongitud [data-v="breve"]');
    await pagina.click('#segTono [data-v="formal"]');
    await pagina.click('#ajAvanzado summary');
    await pagina.fill('#ajSistema', 'Usa siempre el sistema métrico.');
    // La palabra sigue al deslizador mientras se mueve.
    for (const [v, palabra] of [[0.3, 'precisa'], [0.4, 'equilibrada'], [1, 'muy creativa'], [0.3, 'precisa']]) assert.equal(await ponerTemp(pagina, v), palabra);
    await pagina.selectOption('#ajCtx', '16384');
    await pagina.check('#ajRazonar');
    await pagina.uncheck('#ajPensar');
    await pagina.click('#btnGuardarAjustes');
    await hastaAviso(pagina, 'Ajustes guardados');
    assert.equal(await abierto(pagina), false);

    await pagina.reload();
    await arrancada(pagina);
    assert.equal(await tema(pagina), 'oscuro');
    await abrirAjustes(pagina);
    const leido = await pagina.evaluate(() => ({
      apodo: document.getElementById('pfApodo').value, sobre: document.getElementById('pfSobre').value,
      sistema: document.getElementById('ajSistema').value, avanzado: document.getElementById('ajAvanzado').open,
      temp: document.getElementById('ajTemp').value, etq: document.getElementById('ajTempEtq').textContent,
      ctx: document.getElementById('ajCtx').value, razonar: document.getElementById('ajRazonar').checked,
      pensar: document.getElementById('ajPensar').checked,
    }));
    assert.deepEqual(leido, { apodo: 'Lu', sobre: 'Profesora de física', sistema: 'Usa siempre el sistema métrico.', avanzado: true,
      temp: '0.3', etq: 'precisa', ctx: '16384', razonar: true, pensar: false });
    assert.deepEqual([await pulsado(pagina, 'segLongitud'), await pulsado(pagina, 'segTono'), await pulsado(pagina, 'segTema')], ['breve', 'formal', 'oscuro']);
    await pagina.keyboard.press('Escape');
    await pagina.waitForTimeout(100);
    assert.equal(await tema(pagina), 'oscuro', 'cerrar sin cambios deja el tema guardado');

    const antes = e.motor.peticiones.length;
    await enviarTexto(pagina, '¿Cuánto mide una milla?');
    await finTurno(pagina);
    const pedida = await e.motor.esperarPeticion((p) => p.ruta === '/api/chat' && e.motor.peticiones.indexOf(p) >= antes);
    const sistemas = pedida.json.messages.filter((m) => m.role === 'system').map((m) => m.content);
    assert.deepEqual(sistemas.slice(1), ['Usa siempre el sistema métrico.', 'Personalización del usuario (tenla en cuenta sin mencionarla):\n'
      + 'El usuario quiere que le llames «Lu».\nSobre el usuario: Profesora de física\nPrefiere respuestas breves y directas.\n'
      + 'Usa un tono formal (trato de usted en español).']);
    assert.deepEqual([pedida.json.options, pedida.json.think], [{ temperature: 0.3, num_ctx: 16384 }, true]);
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('si el almacenamiento no acepta los ajustes, lo dice y el diálogo sigue abierto con lo escrito', async () => {
  const { pagina, propios } = await abrir();
  try {
    await abrirAjustes(pagina);
    await pagina.fill('#pfApodo', 'Nuevo apodo');
    await pagina.click('#segTema [data-v="oscuro"]');
    await pagina.check('#ajRazonar');
    // Se llena el almacenamiento hasta que no cabe ni un carácter más.
    await pagina.evaluate(() => {
      let trozo = 'x'.repeat(1 << 20);
      for (let k = 0; trozo.length; k++) {
        try { localStorage.setItem('__relleno' + k, trozo); } catch { trozo = trozo.slice(0, trozo.length >> 1); }
      }
    });
    await pagina.click('#btnGuardarAjustes');
    await hastaAviso(pagina, 'No se ha podido guardar: el almacenamiento está lleno.');
    assert.ok(!(await avisos(pagina)).includes('Ajustes guardados'));
    assert.equal(await abierto(pagina), true);
    assert.deepEqual([await pagina.inputValue('#pfApodo'), await pagina.isChecked('#ajRazonar'), await tema(pagina)], ['Nuevo apodo', true, 'oscuro']);
    assert.equal(await pagina.evaluate(() => JSON.parse(localStorage.getItem('brisel_ajustes')).razonar ?? false), false);

    // Con sitio otra vez, el mismo «Guardar» sirve y lo escrito queda.
    await pagina.evaluate(() => { for (const k of Object.keys(localStorage)) if (k.startsWith('__relleno')) localStorage.removeItem(k); });
    await pagina.click('#btnGuardarAjustes');
    await hastaAviso(pagina, 'Ajustes guardados');
    await pagina.reload();
    await arrancada(pagina);
    assert.equal(await tema(pagina), 'oscuro');
    await abrirAjustes(pagina);
    assert.deepEqual([await pagina.inputValue('#pfApodo'), await pagina.isChecked('#ajRazonar')], ['Nuevo apodo', true]);
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('memoria de la cuenta: se ve como texto, se olvida y se añade en la nube; un fallo no pierde lo escrito', async () => {
  e.nube.entrar();
  e.nube.datos.memoria = { disponible: true, activa: true, max: 3, recuerdos: [{ id: 'm1', t: 'Trabaja de profesora' }, { id: 'm2', t: HOSTIL }] };
  const { pagina, propios } = await abrir({ modo: 'nube' });
  try {
    // «Gestionar», bajo lo que recordó una respuesta, abre los ajustes con la memoria a la vista.
    e.nube.responder('chat', { tipo: 'application/x-ndjson', pausa: 10,
      lineas: [{ texto: 'Apuntado.' }, { memoria: { recordado: ['Trabaja de profesora'], olvidado: [] } }, { id: 'r-m' }] });
    await enviarTexto(pagina, 'Soy profesora');
    await finTurno(pagina);
    await pagina.setViewportSize({ width: 1280, height: 560 });
    await pagina.click('.memoMsg [data-gestionar-memoria]');
    await pagina.waitForSelector('#dlgAjustes[open] #zonaMemoria:not(.oculto)');
    await hastaQue(() => pagina.$eval('#zonaMemoria', (z) => {
      const r = z.getBoundingClientRect();
      const caja = z.closest('.dlgCaja').getBoundingClientRect();
      return Math.abs(r.top - caja.top) < 30;
    }), { que: 'la memoria a la vista' });
    const recuerdos = () => pagina.$$eval('#listaMemoria li', (l) => l.map((x) => x.querySelector('.recuerdoTxt')?.textContent ?? x.textContent));
    assert.deepEqual(await recuerdos(), ['Trabaja de profesora', HOSTIL]);
    assert.equal(await pagina.$$eval('#zonaMemoria img', (l) => l.length), 0);
    assert.equal(await pagina.textContent('#ajPersNota'), 'Se guarda en tu cuenta: te sigue en todos tus dispositivos.');
    assert.equal(await pagina.isVisible('#zonaSync'), true);
    assert.equal(await pagina.isVisible('#filaTemp'), false, 'la creatividad no se ofrece en la Nube');

    await pagina.click('#listaMemoria li:first-child [aria-label="Olvidar"]');
    await hastaQue(async () => (await recuerdos()).length === 1, { que: 'el recuerdo olvidado' });
    assert.deepEqual(e.nube.datos.memoria.recuerdos.map((r) => r.id), ['m2']);

    // La nube no contesta: el aviso, la lista como estaba y lo escrito sigue en el campo.
    e.nube.responder('memoria', { estado: 500, cuerpo: { error: 'caída' } });
    await pagina.fill('#nuevoRecuerdo', 'Vive en Soria');
    await pagina.click('#formMemoria [type="submit"]');
    await hastaAviso(pagina, 'No se ha podido guardar. Inténtalo de nuevo.');
    assert.equal(await pagina.inputValue('#nuevoRecuerdo'), 'Vive en Soria');
    assert.deepEqual(await recuerdos(), [HOSTIL]);

    await pagina.click('#formMemoria [type="submit"]');
    await hastaQue(async () => (await recuerdos()).length === 2, { que: 'el recuerdo añadido' });
    assert.equal(await pagina.inputValue('#nuevoRecuerdo'), '');
    assert.deepEqual(e.nube.datos.memoria.recuerdos.map((r) => r.t), [HOSTIL, 'Vive en Soria']);
    // Al llegar al máximo no se ofrece añadir; apagada, tampoco, y la lista sigue.
    await pagina.fill('#nuevoRecuerdo', 'Tiene un perro');
    await pagina.press('#nuevoRecuerdo', 'Enter');
    await pagina.waitForSelector('#formMemoria.oculto', { state: 'attached' });
    await pagina.click('#listaMemoria li:first-child [aria-label="Olvidar"]');
    await pagina.waitForSelector('#formMemoria:not(.oculto)');
    await pagina.uncheck('#ajMemoria');
    await pagina.waitForSelector('#formMemoria.oculto', { state: 'attached' });
    assert.equal(e.nube.datos.memoria.activa, false);
    assert.equal((await recuerdos()).length, 2);
    assert.equal(await pagina.evaluate(() => window.__colado), 0);
    assert.deepEqual(propios().filter((t) => !/status of 500/.test(t)), []);
  } finally {
    await pagina.close();
  }
});

test('historial en la cuenta: la casilla se guarda con «Guardar» y borrar la nube solo se da por hecho si la nube lo confirma', async () => {
  e.nube.entrar();
  const { pagina, propios } = await abrir({ modo: 'nube' });
  const guardada = () => pagina.evaluate(() => JSON.parse(localStorage.getItem('brisel_ajustes')).sincronizar);
  try {
    // Apagada y vuelta a encender: cada vez, lo que se ve al abrir es lo guardado.
    for (const [antes, despues] of [[true, false], [false, true]]) {
      await abrirAjustes(pagina);
      assert.equal(await pagina.isChecked('#ajSync'), antes);
      await pagina.setChecked('#ajSync', despues);
      await pagina.click('#btnGuardarAjustes');
      await hastaAviso(pagina, 'Ajustes guardados');
      assert.equal(await guardada(), despues);
    }

    await abrirAjustes(pagina);
    const preguntas = [];
    pagina.on('dialog', (d) => { preguntas.push(d.message()); d.accept(); });
    e.nube.responder('historial', { estado: 500, cuerpo: { error: 'caída' } });
    await pagina.click('#btnBorrarNube');
    await hastaAviso(pagina, 'No se pudo borrar. Inténtalo de nuevo.');
    assert.deepEqual([await pagina.isChecked('#ajSync'), await guardada()], [true, true]);
    // La nube lo borra pero el ajuste no cabe: lo dice, y la casilla sigue como lo guardado.
    await pagina.evaluate(() => {
      const poner = Storage.prototype.setItem;
      Storage.prototype.setItem = function (k, v) {
        if (k === 'brisel_ajustes') throw new DOMException('lleno', 'QuotaExceededError');
        return poner.call(this, k, v);
      };
      window.__soltar = () => { Storage.prototype.setItem = poner; };
    });
    await pagina.click('#btnBorrarNube');
    await hastaAviso(pagina, 'Historial borrado de la nube, pero no se ha podido apagar la sincronización: el almacenamiento está lleno.');
    assert.deepEqual([await pagina.isChecked('#ajSync'), await guardada()], [true, true]);
    assert.ok(!(await avisos(pagina)).includes('Historial borrado de la nube. La sincronización queda desactivada en este equipo.'));
    await pagina.evaluate(() => window.__soltar());
    await pagina.click('#btnBorrarNube');
    await hastaAviso(pagina, 'Historial borrado de la nube. La sincronización queda desactivada en este equipo.');
    assert.equal(preguntas[0], '¿Borrar de la nube todas tus conversaciones guardadas? Seguirán en este dispositivo, pero desaparecerán de los demás. No se puede deshacer.');
    assert.ok(e.nube.cuerpos('historial').some((b) => b.borrarTodo === true));
    // Se guarda al momento, aunque luego se cancele el diálogo.
    assert.deepEqual([await pagina.isChecked('#ajSync'), await guardada()], [false, false]);
    await pagina.keyboard.press('Escape');
    assert.equal(await guardada(), false);
    assert.deepEqual(propios().filter((t) => !/status of 500/.test(t)), []);
  } finally {
    await pagina.close();
  }
});

test('la cuenta gratuita ve la tarjeta patrocinada como texto, la de pago no; «¿Por qué?» solo da por quitados los anuncios si la nube lo aplica', async () => {
  e.nube.datos.anuncio = { url: 'https://tienda.ejemplo.es/oferta', anunciante: HOSTIL, dominio: 'tienda.ejemplo.es',
    titulo: '<b>Mochilas</b>', texto: HOSTIL, cta: '<i>Ver</i>', cupon: 'BRISEL10' };
  e.nube.entrar();
  const { pagina, propios } = await abrir({ modo: 'nube' });
  try {
    await enviarTexto(pagina, 'Quiero ir de excursión');
    await finTurno(pagina);
    await pagina.waitForSelector('aside.anuncio');
    const card = await pagina.$eval('aside.anuncio', (a) => ({
      nombre: a.getAttribute('aria-label'), etq: a.querySelector('.etqPatro').textContent, quien: a.querySelector('.anuncioQuien').textContent,
      titulo: a.querySelector('.anuncioTit').textContent, texto: a.querySelector('.anuncioTxt').textContent,
      enlace: [a.querySelector('a').textContent, a.querySelector('a').getAttribute('href'), a.querySelector('a').target, a.querySelector('a').rel],
      cupon: a.querySelector('.cupon').textContent, marcado: a.querySelectorAll('img, b:not(.anuncioTit, .cupon b), i').length,
      despues: a.previousElementSibling.classList.contains('ia'),
    }));
    assert.deepEqual(card, { nombre: 'Anuncio', etq: 'Patrocinado', quien: HOSTIL + ' · tienda.ejemplo.es', titulo: '<b>Mochilas</b>', texto: HOSTIL,
      enlace: ['<i>Ver</i>', 'https://tienda.ejemplo.es/oferta', '_blank', 'sponsored noopener noreferrer'], cupon: 'Código: BRISEL10', marcado: 0, despues: true });

    await pagina.click('aside.anuncio [data-por-que]');
    await pagina.waitForSelector('#dlgAnuncio[open]');
    assert.equal(await pagina.textContent('#dlgAnuncio .porQueQuitar'),
      'Puedes quitarlos con un plan de pago, o seguir gratis sin anuncios con 10 mensajes al día en lugar de 20.');
    e.nube.responder('preferencias', { estado: 200, cuerpo: { error: 'Sin conexión con Brisel Nube' } });
    await pagina.click('#dlgAnuncio [data-sin-anuncios]');
    await hastaAviso(pagina, 'Sin conexión con Brisel Nube');
    assert.ok(!(await avisos(pagina)).some((t) => t.startsWith('Listo')));
    assert.equal(await pagina.$$eval('aside.anuncio', (l) => l.length), 1, 'la tarjeta sigue');
    assert.equal(await pagina.evaluate(() => document.getElementById('dlgAnuncio').open), true);
    await pagina.click('#dlgAnuncio [data-sin-anuncios]');
    await hastaAviso(pagina, 'Listo: sin anuncios. Puedes cambiarlo en Tu cuenta');
    assert.equal(await pagina.$$eval('aside.anuncio', (l) => l.length), 0);
    assert.equal(e.nube.datos.usuario.sinAnuncios, true);
    e.nube.datos.usuario.sinAnuncios = false;

    // Una dirección que no es https no se enseña.
    e.nube.datos.anuncio = { ...e.nube.datos.anuncio, url: 'http://tienda.ejemplo.es/' };
    await enviarTexto(pagina, 'Otra pregunta');
    await finTurno(pagina);
    await hastaQue(async () => (await pagina.$$eval('#hilo .msg.ia', (l) => l.length)) === 2);
    assert.equal(await pagina.$$eval('aside.anuncio', (l) => l.length), 0);
    assert.equal(await pagina.evaluate(() => window.__colado), 0);
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }

  // La segunda cuenta, en Plus, no recibe anuncios.
  e.nube.datos.anuncio = { url: 'https://tienda.ejemplo.es/oferta', titulo: 'Mochilas' };
  e.nube.entrar({}, 'beto@ejemplo.es');
  const pago = await abrir({ modo: 'nube' });
  try {
    await enviarTexto(pago.pagina, 'Quiero ir de excursión');
    await finTurno(pago.pagina);
    await pago.pagina.waitForSelector('#hilo .msg.ia .acciones');
    assert.equal(await pago.pagina.$$eval('aside.anuncio', (l) => l.length), 0);
  } finally {
    await pago.pagina.close();
  }
});

test('empujones: la nota cambia mientras escribe la nube y vuelve al acabar; la tarjeta cada tantas respuestas, como texto', async () => {
  e.nube.datos.info.avisos = { textos: [HOSTIL, 'Con una cuenta tienes más mensajes'], cada: 2, tipo: 'cuenta' };
  // La nube no contesta hasta que la nota enseña el empujón: nada depende de cuánto tarde.
  let soltar;
  const hasta = new Promise((r) => { soltar = r; });
  e.nube.responder('chat', { tipo: 'application/x-ndjson', lineas: [{ texto: 'Hola, ' }, { texto: 'qué tal.' }, { id: 'r-1' }], pausa: 10, hasta });
  const { pagina, propios } = await abrir({ modo: 'nube' });
  try {
    const notaAntes = await pagina.textContent('#nota');
    await enviarTexto(pagina, 'Hola');
    const nota = () => pagina.$eval('#nota', (n) => [n.textContent, n.classList.contains('empuja')]);
    await hastaQue(async () => (await nota())[1], { que: 'el empujón en la nota' });
    assert.deepEqual(await nota(), [HOSTIL, true], 'el empujón, tal cual y resaltado');
    soltar();
    await finTurno(pagina);
    assert.deepEqual(await nota(), [notaAntes, false]);
    assert.equal(await pagina.$$eval('aside.empujon', (l) => l.length), 0, 'la primera respuesta no lleva tarjeta');

    e.nube.fijar('chat', { tipo: 'application/x-ndjson', lineas: [{ texto: 'Vale.' }, { id: 'r-2' }], pausa: 10 });
    await enviarTexto(pagina, 'Otra');
    await finTurno(pagina);
    await pagina.waitForSelector('aside.empujon');
    const tarjeta = await pagina.$eval('aside.empujon', (a) => ({ texto: a.querySelector('p').textContent, boton: a.querySelector('.btn').textContent,
      cerrar: a.querySelector('[aria-label="Cerrar"]') !== null, img: a.querySelectorAll('img').length }));
    assert.equal(tarjeta.boton, 'Crear cuenta gratis');
    assert.ok([HOSTIL, 'Con una cuenta tienes más mensajes'].includes(tarjeta.texto));
    assert.deepEqual([tarjeta.cerrar, tarjeta.img], [true, 0]);
    await pagina.click('aside.empujon .btn');
    await pagina.waitForSelector('#dlgCrearCuenta[open]');
    await pagina.keyboard.press('Escape');
    await pagina.click('aside.empujon [aria-label="Cerrar"]');
    assert.equal(await pagina.$$eval('aside.empujon', (l) => l.length), 0);
    assert.equal(await pagina.evaluate(() => window.__colado), 0);
    assert.deepEqual(propios(), []);
  } finally {
    e.nube.olvidar('chat');
    await pagina.close();
  }
});

test('«Borrar todas las conversaciones» se lleva las conversaciones y sus PDF', async () => {
  const conv = (id, pdfs) => ({ id, titulo: 'Conversación ' + id, fecha: Date.now(), asistente: 'general',
    mensajes: [{ role: 'user', content: 'Resume', visible: 'Resume', pdfs }, { role: 'assistant', texto: 'ok', content: 'ok', modo: 'privado' }] });
  const { pagina, propios } = await abrir({ modo: 'privado' }, [conv('a', ['pdf-a']), conv('b', ['pdf-b1', 'pdf-b2'])]);
  try {
    await pagina.evaluate((claves) => new Promise((ok) => {
      const pet = indexedDB.open('brisel');
      pet.onupgradeneeded = () => pet.result.createObjectStore('adjuntos');
      pet.onsuccess = () => {
        const tx = pet.result.transaction('adjuntos', 'readwrite');
        for (const k of claves) tx.objectStore('adjuntos').put('JVBERi0=', k);
        tx.oncomplete = () => { pet.result.close(); ok(); };
      };
    }), ['pdf-a', 'pdf-b1', 'pdf-b2']);
    await pagina.click('#lista .conv:has-text("Conversación a") .convTitulo');
    await abrirAjustes(pagina);
    // Primero se dice que no: nada cambia.
    pagina.once('dialog', (d) => d.dismiss());
    await pagina.click('#btnBorrarTodas');
    assert.equal((await conversaciones(pagina)).length, 2);
    const pregunta = new Promise((ok) => pagina.once('dialog', async (d) => { await d.accept(); ok(d.message()); }));
    await pagina.click('#btnBorrarTodas');
    assert.equal(await pregunta, '¿Borrar todas las conversaciones de este equipo? No se puede deshacer.');
    assert.equal(await abierto(pagina), false);
    assert.deepEqual(await conversaciones(pagina), []);
    assert.equal(await pagina.$$eval('#lista .conv', (l) => l.length), 0);
    assert.equal(await pagina.$$eval('#hilo .msg', (l) => l.length), 0);
    await hastaQue(async () => (await clavesPdf(pagina)).length === 0, { que: 'los PDF borrados' });
    await pagina.reload();
    await arrancada(pagina);
    assert.deepEqual(await conversaciones(pagina), []);
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});
