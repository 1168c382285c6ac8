// La lista de conversaciones y la sincronización del historial de punta a punta: lanzador real,
// motor y nube falsos y Chromium. Enviar, recargar, buscar, renombrar y borrar; dos navegadores
// con la misma cuenta que acaban con la misma lista; dos pestañas que no se pierden nada.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, abrirChat, arrancada, enviarTexto, finTurno, sembrar, hastaQue, conversaciones, pantalla, clavesPdf } from './comun-chat.mjs';
import { abrirNavegador } from '../comun/navegador.mjs';

let e;
before(async () => { e = await escenario({ motor: {}, nube: {} }); });
after(async () => { await e?.cerrar(); });
beforeEach(() => {
  e.nube.salir();
  e.nube.datos.historial.cuentas.clear();
  e.nube.peticiones.length = 0;
});

// Lo que enseña la lista: encabezados y filas, en orden; la fila abierta lleva "*".
const lista = (pagina) => pagina.$$eval('#lista .avisoGuardar, #lista .grupo, #lista .conv', (l) => l.map((n) => (n.classList.contains('conv')
  ? (n.classList.contains('activa') ? '*' : '') + n.querySelector('.convTitulo').textContent
  : n.classList.contains('grupo') ? '# ' + n.textContent : n.className)));
const DIA = 86400000;
const guardada = (id, titulo, hace, texto = titulo) => ({ id, titulo, fecha: Date.now() - hace, asistente: 'general',
  mensajes: [{ role: 'user', content: texto, visible: texto }, { role: 'assistant', texto: 'ok', content: 'ok', modo: 'privado' }] });
const responder = (pagina, respuesta) => new Promise((ok) => pagina.once('dialog', async (d) => { await d.accept(respuesta); ok(d.message()); }));

test('la lista por fechas: enviar, recargar, buscar, renombrar y borrar', async () => {
  const vieja = guardada('vieja', 'Plan de viaje', 9 * DIA, 'Ruta por Asturias');
  vieja.mensajes[0].pdfs = ['pdf-ruta'];
  const { pagina, propios } = await abrirChat(e, { antes: sembrar({ conversaciones: [vieja] }) });
  try {
    // Su PDF, en el almacén de adjuntos como lo deja la página.
    await pagina.evaluate(() => new Promise((ok) => {
      const pet = indexedDB.open('brisel');
      pet.onupgradeneeded = () => pet.result.createObjectStore('adjuntos');
      pet.onsuccess = () => {
        const tx = pet.result.transaction('adjuntos', 'readwrite');
        tx.objectStore('adjuntos').put('JVBERi0=', 'pdf-ruta');
        tx.oncomplete = () => { pet.result.close(); ok(); };
      };
    }));
    assert.deepEqual(await lista(pagina), ['# Anteriores', 'Plan de viaje']);
    await enviarTexto(pagina, 'Receta de lentejas con chorizo');
    await finTurno(pagina);
    assert.deepEqual(await lista(pagina), ['# Hoy', '*Receta de lentejas con chorizo', '# Anteriores', 'Plan de viaje']);

    await pagina.reload();
    await arrancada(pagina);
    assert.deepEqual(await lista(pagina), ['# Hoy', 'Receta de lentejas con chorizo', '# Anteriores', 'Plan de viaje']);

    // La búsqueda mira lo escrito y el título; sin nada, solo "Sin resultados".
    for (const [buscado, queda] of [['asturias', ['# Anteriores', 'Plan de viaje']], ['LENTEJAS', ['# Hoy', 'Receta de lentejas con chorizo']],
      ['zzz', ['# Sin resultados']], ['', ['# Hoy', 'Receta de lentejas con chorizo', '# Anteriores', 'Plan de viaje']]]) {
      await pagina.fill('#buscar', buscado);
      assert.deepEqual(await lista(pagina), queda, buscado);
    }

    await pagina.click('#lista .conv:has-text("Plan de viaje") .convTitulo');
    assert.equal(await pantalla(pagina), 'mensajes');
    const pregunta = responder(pagina, '  Asturias en agosto  ');
    await pagina.click('#lista .conv.activa .convRenombrar');
    assert.equal(await pregunta, 'Nombre de la conversación:');
    const en = (l) => l.find((c) => c.id === 'vieja');
    assert.deepEqual(await lista(pagina), ['# Hoy', 'Receta de lentejas con chorizo', '# Anteriores', '*Asturias en agosto']);
    assert.equal(en(await conversaciones(pagina)).tituloManual, true);
    responder(pagina, '   ');
    await pagina.click('#lista .conv.activa .convRenombrar');
    assert.equal(en(await conversaciones(pagina)).titulo, 'Asturias en agosto', 'un nombre en blanco no cambia nada');

    assert.deepEqual(await clavesPdf(pagina), ['pdf-ruta']);
    const confirmar = responder(pagina);
    await pagina.click('#lista .conv.activa .convBorrar');
    assert.equal(await confirmar, '¿Borrar «Asturias en agosto»? No se puede deshacer.');
    assert.deepEqual(await lista(pagina), ['# Hoy', 'Receta de lentejas con chorizo']);
    assert.equal(await pantalla(pagina), 'inicio');
    assert.deepEqual((await conversaciones(pagina)).map((c) => c.id).length, 1);
    await hastaQue(async () => (await clavesPdf(pagina)).length === 0, { que: 'el PDF borrado con su conversación' });
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('dos navegadores con la misma cuenta acaban con la misma lista', async () => {
  e.nube.entrar();
  const a = await abrirChat(e, { antes: sembrar({ ajustes: { modo: 'nube' } }) });
  const otro = await abrirNavegador({ locale: 'es-ES', viewport: { width: 1280, height: 860 } });
  try {
    await enviarTexto(a.pagina, 'Hola desde el portátil');
    await finTurno(a.pagina);
    await e.nube.esperarPeticion((p) => p.nombre === 'historial' && p.metodo === 'POST'
      && p.json.subir?.some((r) => r.mensajes.some((m) => m.visible === 'Hola desde el portátil')));

    // El otro navegador baja el historial al arrancar.
    const b = await otro.newPage();
    await b.addInitScript(() => localStorage.setItem('brisel_ajustes', '{"modo":"nube"}'));
    await b.goto(e.url + '/');
    await arrancada(b);
    await hastaQue(async () => (await lista(b)).includes('Conversación de prueba'), { que: 'la conversación bajada en el otro navegador' });

    // Renombrada allí, llega aquí al volver a la ventana.
    const id = (await conversaciones(b))[0].id;
    await b.click('#lista .conv .convTitulo');
    responder(b, 'Desde el sobremesa');
    await b.click('#lista .conv.activa .convRenombrar');
    await e.nube.esperarPeticion((p) => p.nombre === 'historial' && p.metodo === 'POST' && p.json.subir?.some((r) => r.titulo === 'Desde el sobremesa'));
    await a.pagina.evaluate(() => window.dispatchEvent(new Event('focus')));
    await hastaQue(async () => (await lista(a.pagina)).some((t) => t.endsWith('Desde el sobremesa')), { que: 'el nombre nuevo en el primero' });

    // Borrada aquí, desaparece allí.
    responder(a.pagina);
    await a.pagina.hover(`#lista .conv[data-id="${id}"]`);
    await a.pagina.click(`#lista .conv[data-id="${id}"] .convBorrar`);
    await e.nube.esperarPeticion((p) => p.nombre === 'historial' && p.metodo === 'POST' && p.json.borrar?.includes(id));
    await b.evaluate(() => window.dispatchEvent(new Event('focus')));
    await hastaQue(async () => (await conversaciones(b)).length === 0, { que: 'el borrado en el segundo' });
    assert.deepEqual(a.propios(), []);
  } finally {
    await a.pagina.close();
    await otro.close();
  }
});

test('dos pestañas del mismo navegador no se pierden nada de lo que escribe la otra', async () => {
  const uno = await abrirChat(e, { antes: sembrar({}) });
  const dos = await abrirChat(e);
  try {
    // Las dos se cargaron vacías; cada una escribe la suya.
    await enviarTexto(uno.pagina, 'Primera pestaña');
    await finTurno(uno.pagina);
    await enviarTexto(dos.pagina, 'Segunda pestaña');
    await finTurno(dos.pagina);
    const titulos = async (p) => (await conversaciones(p)).map((c) => c.titulo).sort();
    assert.deepEqual(await titulos(uno.pagina), ['Primera pestaña', 'Segunda pestaña']);
    // La lista de la otra se pone al día sola.
    await hastaQue(async () => (await lista(uno.pagina)).includes('Segunda pestaña'), { que: 'la conversación de la otra pestaña en la lista' });

    // Otro mensaje en la primera (que se cargó sin la segunda) no deshace la segunda.
    await enviarTexto(uno.pagina, 'Y algo más');
    await finTurno(uno.pagina);
    const guardadas = await conversaciones(dos.pagina);
    assert.deepEqual(guardadas.map((c) => [c.titulo, c.mensajes.length]).sort(), [['Primera pestaña', 4], ['Segunda pestaña', 2]]);

    // Lo que una borra desaparece de la otra.
    responder(dos.pagina);
    await dos.pagina.hover('#lista .conv:has-text("Primera pestaña")');
    await dos.pagina.click('#lista .conv:has-text("Primera pestaña") .convBorrar');
    await hastaQue(async () => !(await lista(uno.pagina)).some((t) => t.includes('Primera pestaña')), { que: 'el borrado en la otra pestaña' });
    assert.deepEqual(await titulos(uno.pagina), ['Segunda pestaña']);
    assert.deepEqual([...uno.propios(), ...dos.propios()], []);
  } finally {
    await uno.pagina.close();
    await dos.pagina.close();
  }
});

test('versión web: sin cuenta, la conversación queda "Sin guardar"; al entrar se guarda en la cuenta y sube', async () => {
  const pagina = await e.nav.newPage();
  const errores = [];
  pagina.on('pageerror', (err) => errores.push(err.message));
  // Sin título de la nube: la conversación se llama como la pregunta.
  e.nube.fijar('titulo', { cuerpo: {} });
  try {
    await pagina.goto(e.nube.url + '/app/');
    await arrancada(pagina);
    await enviarTexto(pagina, 'Pregunta sin cuenta');
    await finTurno(pagina);
    const l = await lista(pagina);
    assert.equal(l[0], 'avisoGuardar');
    assert.deepEqual(l.slice(1), ['# Sin guardar', '*Pregunta sin cuenta']);
    assert.match(await pagina.textContent('.avisoGuardar'), /^Sin cuenta, las conversaciones no se guardan\. Si cierras la pestaña, se pierden\./);
    assert.deepEqual((await conversaciones(pagina)).filter((c) => !c.temporal), []);

    // Entrar es una página de la nube que vuelve a la aplicación con la sesión abierta.
    await pagina.goto(e.nube.url + '/nube/entrar?volver=%2Fapp%2F');
    await arrancada(pagina);
    await pagina.waitForSelector('.aviso:has-text("Conversación guardada en tu cuenta")');
    assert.deepEqual(await lista(pagina), ['# Hoy', 'Pregunta sin cuenta']);
    assert.equal(await pagina.evaluate(() => sessionStorage.getItem('brisel_convs_temp')), null);
    await e.nube.esperarPeticion((p) => p.nombre === 'historial' && p.metodo === 'POST'
      && p.json.subir?.some((r) => r.mensajes[0].visible === 'Pregunta sin cuenta'));
    assert.deepEqual(errores, []);
  } finally {
    e.nube.olvidar('titulo');
    await pagina.close();
  }
});
