// El chat en modo Nube de punta a punta: lanzador real, nube falsa y Chromium. Citas y fuentes,
// rechazos con `codigo`, votos, el título automático, avisos bajo la respuesta y la nube caída.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, abrirChat, enviarTexto, finTurno, sembrar, hastaQue, estadoMotor, convVista, fichas, borrarPdf, renombrarAbierta, conversaciones } from './comun-chat.mjs';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { RAIZ } from '../comun/lanzador.mjs';
import { arrancarNubeFalsa } from '../falsos/nube.mjs';

let e;
before(async () => { e = await escenario({ motor: {}, nube: {} }); });
after(async () => { await e?.cerrar(); });
beforeEach(() => {
  e.nube.peticiones.length = 0;
  for (const n of ['chat', 'titulo', 'votar']) e.nube.olvidar(n);
});

const ND = 'application/x-ndjson';
// Respuesta de chat de la nube con estas líneas.
const flujo = (lineas, pausa = 15) => ({ tipo: ND, trozos: lineas.map((l) => JSON.stringify(l) + '\n'), pausa });
const cuerpos = (nombre) => e.nube.peticiones.filter((p) => p.nombre === nombre).map((p) => JSON.parse(p.cuerpo.toString('utf8')));
const enNube = () => abrirChat(e, { antes: sembrar({ ajustes: { modo: 'nube' } }) });
const esperar = (ms) => new Promise((r) => setTimeout(r, ms));

test('las citas se vuelven enlaces numerados y la fila de fuentes; los resultados sin citas, hasta seis', async () => {
  const { pagina, propios } = await enNube();
  try {
    assert.equal((await estadoMotor(pagina)).motor, 'nube');
    assert.equal(await pagina.getAttribute('#modos [data-modo="nube"]', 'aria-pressed'), 'true');
    e.nube.responder('chat', flujo([
      { estado: 'Buscando en internet…' },
      { fuentes: [{ url: 'https://www.boe.es/ley', titulo: 'BOE' }, { url: 'javascript:alert(1)', titulo: 'mala' }] },
      { texto: 'El plazo es de **veinte días**' },
      { cita: { n: 1, url: 'https://www.boe.es/ley', titulo: 'Ley 39/2015' } },
      { cita: { n: 1, url: 'https://www.boe.es/ley', titulo: 'Ley 39/2015' } },
      { texto: ' hábiles, según la administración' },
      { cita: { n: 2, url: 'https://administracion.gob.es/plazos', titulo: 'Plazos' } },
      { texto: '.' },
      { id: 'r-citas', velocidad: 38.4 },
    ], 120)); // el estado, a la vista un par de fotogramas aunque la máquina vaya cargada
    // El estado dura un instante: se apuntan todos los que se dibujan.
    await pagina.evaluate(() => {
      window.__estados = new Set();
      new MutationObserver(() => {
        for (const p of document.querySelectorAll('#hilo .pensando')) window.__estados.add(p.textContent);
      }).observe(document.getElementById('hilo'), { subtree: true, childList: true });
    });
    await enviarTexto(pagina, '¿Qué plazo tengo para recurrir?');
    await finTurno(pagina);
    assert.ok(await pagina.evaluate(() => window.__estados.has('Buscando en internet…')));
    const r = await pagina.evaluate(() => ({
      texto: document.querySelector('.msg.ia .respuesta').innerText,
      citas: [...document.querySelectorAll('.msg.ia .respuesta sup.cita a')].map((a) => [a.textContent, a.getAttribute('href'), a.title, a.target, a.rel]),
      fuentesTit: document.querySelector('.msg.ia .fuentesTit')?.textContent,
      fuentes: [...document.querySelectorAll('.msg.ia .fuentes a')].map((a) => [a.textContent, a.getAttribute('href')]),
      meta: document.querySelector('.msg.ia .metaMsg').textContent,
    }));
    r.guardado = (await convVista(pagina)).mensajes[1];
    assert.equal(r.guardado.texto, 'El plazo es de **veinte días**[^1] hábiles, según la administración[^2].');
    assert.deepEqual(r.citas, [
      ['1', 'https://www.boe.es/ley', 'Ley 39/2015', '_blank', 'noopener noreferrer'],
      ['2', 'https://administracion.gob.es/plazos', 'Plazos', '_blank', 'noopener noreferrer'],
    ]);
    assert.equal(r.texto, 'El plazo es de veinte días1 hábiles, según la administración2.');
    assert.equal(r.fuentesTit, 'Fuentes');
    assert.deepEqual(r.fuentes, [['1 boe.es', 'https://www.boe.es/ley'], ['2 administracion.gob.es', 'https://administracion.gob.es/plazos']]);
    assert.deepEqual(r.guardado.fuentes, [{ url: 'https://www.boe.es/ley', titulo: 'BOE' }]);
    assert.equal(r.meta, 'Brisel Estándar · 38 palabras/s aprox.');
    assert.equal(r.guardado.modo, 'nube');
    await pagina.screenshot({ path: '/tmp/brisel-fuentes.png' });

    // Lo que recibe la nube: sin instrucciones de base; la respuesta anterior vuelve sin marcas.
    const pedido = cuerpos('chat')[0];
    assert.deepEqual(pedido.mensajes, [{ role: 'user', content: '¿Qué plazo tengo para recurrir?' }]);

    // Sin citas: los seis primeros resultados consultados.
    const diez = Array.from({ length: 10 }, (_, k) => ({ url: `https://sitio${k}.es/`, titulo: 'Sitio ' + k }));
    e.nube.responder('chat', flujo([{ fuentes: diez }, { texto: 'Resumen de noticias.' }, { id: 'r-2' }]));
    await enviarTexto(pagina, 'noticias');
    await finTurno(pagina);
    assert.equal(await pagina.textContent('.msg.ia[data-i="3"] .fuentesTit'), 'Resultados consultados');
    assert.equal(await pagina.locator('.msg.ia[data-i="3"] .fuentes a').count(), 6);
    assert.equal(cuerpos('chat')[1].mensajes[1].content, 'El plazo es de **veinte días** hábiles, según la administración.');
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('un rechazo con `codigo` se muestra tal cual y abre la invitación o los planes a los 350 ms', async () => {
  const casos = [['cuenta', 'dlgCrearCuenta', 'Crea una cuenta gratis para seguir.'], ['plan', 'dlgPlanes', 'Has llegado al límite de hoy.']];
  for (const [codigo, dialogo, texto] of casos) {
    const { pagina } = await abrirChat(e, {
      antes: async (p) => {
        await sembrar({ ajustes: { modo: 'nube' } })(p);
        await p.addInitScript(() => {
          window.__marcas = {};
          const abrir = HTMLDialogElement.prototype.showModal;
          HTMLDialogElement.prototype.showModal = function () { window.__marcas[this.id] = performance.now(); return abrir.call(this); };
          new MutationObserver(() => {
            if (!window.__marcas.error && document.querySelector('.msg.ia .error')) window.__marcas.error = performance.now();
          }).observe(document, { subtree: true, childList: true });
        });
      },
    });
    try {
      e.nube.responder('chat', flujo([{ estado: 'Pensando…' }, { error: texto, codigo }]));
      await enviarTexto(pagina, 'hola');
      await finTurno(pagina);
      assert.equal(await pagina.textContent('.msg.ia .error'), texto);
      await pagina.waitForFunction((d) => document.getElementById(d).open, dialogo);
      const marcas = await pagina.evaluate(() => window.__marcas);
      const espera = marcas[dialogo] - marcas.error;
      // El plazo corre desde que llega el error; el error se dibuja un poco después.
      assert.ok(espera >= 250 && espera < 5000, `${codigo}: abrió a los ${espera} ms`);
      assert.equal(Object.keys(marcas).length, 2, 'solo ese diálogo');
      await pagina.keyboard.press('Escape');
    } finally {
      await pagina.close();
    }
  }
});

test('los votos se mandan una vez por cambio, con su aviso', async () => {
  const { pagina } = await enNube();
  try {
    e.nube.responder('chat', flujo([{ texto: 'Respuesta votable.' }, { id: 'r-voto' }]));
    await enviarTexto(pagina, 'hola');
    await finTurno(pagina);
    const pulsados = () => pagina.evaluate(() => [...document.querySelectorAll('.msg.ia .voto')].map((b) => [b.getAttribute('aria-label'), b.getAttribute('aria-pressed')]));
    assert.deepEqual(await pulsados(), [['Respuesta útil', 'false'], ['Respuesta no útil', 'false']]);

    await pagina.click('.msg.ia [data-voto="1"]');
    await e.nube.esperarPeticion((p) => p.nombre === 'votar');
    assert.equal(await pagina.textContent('.aviso'), 'Gracias por tu valoración');
    assert.deepEqual(await pulsados(), [['Respuesta útil', 'true'], ['Respuesta no útil', 'false']]);
    await pagina.click('.msg.ia [data-voto="1"]');
    await esperar(300);
    assert.deepEqual(cuerpos('votar'), [{ id: 'r-voto', voto: 1 }]);

    await pagina.click('.msg.ia [data-voto="-1"]');
    await hastaQue(() => cuerpos('votar').length === 2, { que: 'el segundo voto' });
    assert.deepEqual(cuerpos('votar'), [{ id: 'r-voto', voto: 1 }, { id: 'r-voto', voto: -1 }]);
    assert.ok(await pagina.locator('.aviso', { hasText: 'Gracias. Nos ayuda a mejorar' }).count());
    // Se guarda en IndexedDB un momento después del aviso.
    await hastaQue(async () => (await conversaciones(pagina))[0].mensajes[1].voto === -1, { que: 'el voto guardado' });
  } finally {
    await pagina.close();
  }
});

test('el título de la nube se pone, una sola vez, salvo que el usuario haya puesto el suyo', async () => {
  const { pagina } = await enNube();
  try {
    await enviarTexto(pagina, '  Quiero   recurrir una multa  ');
    await finTurno(pagina);
    await e.nube.esperarPeticion((p) => p.nombre === 'titulo');
    await hastaQue(async () => (await convVista(pagina))?.tituloAuto === true, { que: 'el título de la nube guardado' });
    assert.deepEqual(cuerpos('titulo'), [{ pregunta: 'Quiero   recurrir una multa', respuesta: 'Hola, soy Brisel Nube (de pruebas).', idioma: 'es' }]);
    assert.equal((await conversaciones(pagina))[0].titulo, 'Conversación de prueba');
    await enviarTexto(pagina, 'y otra cosa');
    await finTurno(pagina);
    await esperar(300);
    assert.equal(cuerpos('titulo').length, 1, 'con un título de la nube ya puesto no se pide otro');

    // Renombrada mientras llega el título: se queda el nombre del usuario.
    let soltar;
    e.nube.responder('titulo', { cuerpo: { titulo: 'Título tardío' }, hasta: new Promise((r) => { soltar = r; }) });
    await pagina.keyboard.press('Control+k');
    await enviarTexto(pagina, 'segunda conversación');
    await finTurno(pagina);
    await hastaQue(() => cuerpos('titulo').length === 2, { que: 'la segunda petición de título' });
    try {
      await renombrarAbierta(pagina, 'Mía');
    } finally {
      soltar();
    }
    await esperar(400);
    const c = await convVista(pagina);
    assert.deepEqual([c.titulo, c.tituloAuto], ['Mía', undefined]);
  } finally {
    await pagina.close();
  }
});

test('avisos bajo la respuesta: memoria, recordatorios y «Continuar la respuesta» solo en la última', async () => {
  const { pagina } = await enNube();
  try {
    e.nube.responder('chat', flujo([
      { texto: 'Hecho, lo apunto.' },
      { memoria: { recordado: ['vives en Soria', 'tienes un perro'], olvidado: ['trabajas de noche'] } },
      { recordatorios: [
        { texto: 'Llamar a Ana', cuando: 1798000000, repetir: 'semanal' },
        { texto: 'Regar', cuando: 1798000000, repetir: 'quincenal' },
        { texto: 'Pagar el gas', quitado: true },
        { error: 'No he podido crear el recordatorio.' },
      ] },
      { aviso: 'Respuesta cortado por longitud.' },
      { id: 'r-avisos' },
    ]));
    await enviarTexto(pagina, 'recuérdame cosas');
    await finTurno(pagina);
    const r = await pagina.evaluate(() => ({
      aviso: document.querySelector('.msg.ia .avisoMsg').textContent,
      memoria: document.querySelector('.msg.ia .memoMsg:not(.recMsg) span').textContent,
      gestionar: !!document.querySelector('.msg.ia .memoMsg:not(.recMsg) [data-gestionar-memoria]'),
      recs: [...document.querySelectorAll('.msg.ia .recMsg')].map((x) => [x.querySelector('span').textContent, x.classList.contains('recError'), x.querySelectorAll('button').length]),
      continuar: document.querySelector('.msg.ia .continuar')?.className,
    }));
    assert.equal(r.aviso, 'Respuesta cortado por longitud.');
    // «Gestionar» abre los ajustes; «Ver todos», bajo cada recordatorio, los recordatorios.
    assert.equal(r.memoria, 'Brisel recordará: «vives en Soria», «tienes un perro» · Ha olvidado: «trabajas de noche»');
    assert.equal(r.gestionar, true);
    assert.match(r.recs[0][0], /^Recordatorio: «Llamar a Ana» · .+ · cada semana$/);
    assert.match(r.recs[1][0], / · quincenal$/);
    assert.deepEqual(r.recs.slice(2), [['Recordatorio borrado: «Pagar el gas»', false, 1], ['No he podido crear el recordatorio.', true, 1]]);
    assert.equal(r.continuar, 'btn peq continuar');
    await pagina.click('.msg.ia [data-gestionar-memoria]');
    await pagina.waitForSelector('#dlgAjustes[open]');
    await pagina.click('#dlgAjustes .cerrarDlg');
    // Sin cuenta, «Ver todos» invita a crearla.
    await pagina.click('.msg.ia [data-ver-recordatorios]');
    await pagina.waitForSelector('#dlgCrearCuenta[open]');
    await pagina.click('#dlgCrearCuenta .cerrarDlg');

    await pagina.click('.msg.ia .continuar');
    await hastaQue(() => cuerpos('chat').length === 2, { que: 'la petición de continuar' });
    await finTurno(pagina);
    assert.equal(cuerpos('chat')[1].mensajes.at(-1).content, 'Continúa exactamente donde lo dejaste.');
    assert.equal(await pagina.locator('.continuar').count(), 0, 'ya no es la última respuesta');
  } finally {
    await pagina.close();
  }
});

test('sin conexión, el lanzador contesta por la nube y la página enseña su texto', async () => {
  const { pagina } = await enNube();
  const puerto = e.nube.puerto;
  try {
    await e.nube.cerrar();
    await enviarTexto(pagina, 'hola');
    await finTurno(pagina);
    assert.equal(await pagina.textContent('.msg.ia .error'), 'No hay conexión con Brisel Nube. Comprueba tu internet o usa el modo Privado.');
    assert.equal(await pagina.locator('.msg.ia [data-accion="otra"]').count(), 1);
  } finally {
    e.nube = await arrancarNubeFalsa({ puerto });
    await pagina.close();
  }
});

test('adjuntos: solo una foto, un documento con texto, y PDF que ya no están en el equipo', async () => {
  const { pagina } = await enNube();
  try {
    e.nube.fijar('titulo', { estado: 500, cuerpo: { error: 'sin títulos' } }); // se queda el título local
    // Solo una imagen: «Describe esta imagen.» y el título «Imagen».
    await pagina.setInputFiles('#archivo', { name: 'foto.png', mimeType: 'image/png', buffer: readFileSync(path.join(RAIZ, 'web/iconos/apple-180.png')) });
    await pagina.waitForSelector('#adjuntos .adjunto');
    await pagina.press('#entrada', 'Enter');
    await finTurno(pagina);
    let pedido = cuerpos('chat').at(-1).mensajes.at(-1);
    assert.equal(pedido.content, 'Describe esta imagen.');
    assert.equal(pedido.images.length, 1);
    assert.deepEqual([(await convVista(pagina)).titulo, await pagina.evaluate(() => document.querySelector('.msg.yo img').alt), (await fichas(pagina)).length,
      await pagina.isDisabled('#enviar')], ['Imagen', 'Imagen adjunta', 0, true]);

    // Un texto, dos PDF y «resume»: el documento va delante; la burbuja enseña solo lo escrito.
    await pagina.keyboard.press('Control+k');
    await pagina.setInputFiles('#archivo', [
      { name: 'notas.txt', mimeType: 'text/plain', buffer: Buffer.from('Reunión el lunes.') },
      { name: 'a.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4 a') },
      { name: 'b.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4 b') },
    ]);
    await pagina.waitForFunction(() => document.querySelectorAll('#adjuntos .adjunto').length === 3);
    await enviarTexto(pagina, 'resume');
    await finTurno(pagina);
    pedido = cuerpos('chat').at(-1).mensajes.at(-1);
    assert.equal(pedido.content, 'Documento «notas.txt»:\n"""\nReunión el lunes.\n"""\n\nresume');
    assert.deepEqual(pedido.docs.map((d) => Buffer.from(d, 'base64').toString()), ['%PDF-1.4 a', '%PDF-1.4 b']);
    assert.equal(await pagina.evaluate(() => document.querySelector('.msg.yo .burbuja').innerText), '📄 notas.txt\n📄 a.pdf\n📄 b.pdf\nresume');
    assert.equal((await convVista(pagina)).titulo, 'resume');

    // Un PDF borrado de este equipo: la nube recibe el otro y la nota.
    await borrarPdf(pagina, (await convVista(pagina)).mensajes[0].pdfs[1]);
    await pagina.click('.msg.ia [data-accion="otra"]');
    await finTurno(pagina);
    pedido = cuerpos('chat').at(-1).mensajes.at(-1);
    assert.deepEqual(pedido.docs.map((d) => Buffer.from(d, 'base64').toString()), ['%PDF-1.4 a']);
    assert.equal(pedido.content, 'Documento «notas.txt»:\n"""\nReunión el lunes.\n"""\n\nresume\n\n(Nota: algún PDF de este mensaje ya no está disponible en este dispositivo.)');

    // Editarla vuelve a adjuntar los PDF con su nombre (el texto no).
    await pagina.click('.msg.yo .editarMsg');
    assert.deepEqual([await fichas(pagina), ...await pagina.evaluate(() => [document.getElementById('entrada').value, document.querySelectorAll('#hilo .msg').length])],
      [[['pdf', 'a.pdf'], ['pdf', 'b.pdf']], 'resume', 0]);
    assert.deepEqual(await pagina.locator('#adjuntos .nombreAdjunto').allTextContents(), ['a.pdf', 'b.pdf']);
  } finally {
    await pagina.close();
  }
});
