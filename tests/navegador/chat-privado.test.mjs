// El chat en modo Privado de punta a punta: lanzador real, motor falso y Chromium. Enviar con
// Enter, la respuesta en vivo, parar, otra respuesta, editar, respuestas vacías, el motor que
// se va, recargar; y el teclado, el menú flotante y el cajón lateral.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, abrirChat, enviarTexto, finTurno, sembrar, arrancada, esperarMotor, convVista, conversaciones, pantalla } from './comun-chat.mjs';
import { arrancarMotorFalso } from '../falsos/motor.mjs';
import { cargarModulos } from './modulos-en-pagina.mjs';

let e;
before(async () => { e = await escenario({ motor: {}, nube: false }); });
after(async () => { await e?.cerrar(); });
beforeEach(() => { e.motor.limpiar(); });

const linea = (content, thinking) => ({ message: { role: 'assistant', content, ...(thinking ? { thinking } : {}) }, done: false });
const FIN = { message: { role: 'assistant', content: '' }, done: true, eval_count: 40, eval_duration: 1e9 };
const chats = () => e.motor.peticiones.filter((p) => p.ruta === '/api/chat');

// Una conversación guardada de n mensajes (pregunta, respuesta, …) abierta con ?c=.
function guardada(n, id = 'conv1') {
  const mensajes = [];
  for (let k = 0; k < n; k++) {
    mensajes.push(k % 2 === 0
      ? { role: 'user', content: 'Pregunta ' + k, visible: 'Pregunta ' + k }
      : { role: 'assistant', texto: 'Respuesta ' + k, content: 'Respuesta ' + k, modelo: 'llama3.2:3b', modo: 'privado' });
  }
  return { id, titulo: 'Guardada', mensajes, fecha: Date.now(), asistente: 'general' };
}

// Espera a que la última respuesta diga exactamente esto (o tenga este párrafo).
const respuestaEs = (pagina, t) => pagina.waitForFunction((t) => [...document.querySelectorAll('.msg.ia .respuesta')].at(-1)?.textContent.trim() === t, t);
const parrafo = (pagina, t) => pagina.waitForFunction((t) => [...document.querySelectorAll('.msg.ia .respuesta p')].some((p) => p.textContent === t), t);

// Lo guardado de la conversación a la vista, los mensajes en el hilo y la entrada.
const estadoHilo = async (pagina) => {
  const c = await convVista(pagina);
  return {
    mensajes: c ? c.mensajes.map((m) => [m.role, m.visible ?? m.texto, m.error || '']) : null,
    ...(await pagina.evaluate(() => ({
      nodos: [...document.querySelectorAll('#hilo .msg')].length,
      entrada: document.getElementById('entrada').value,
    }))),
  };
};

// Abre una conversación guardada por la dirección, como un enlace a ella, y espera al arranque.
async function abrirConv(pagina, id) {
  await pagina.goto(`${e.url}/?c=${id}`);
  await arrancada(pagina);
}

// Cambia ajustes guardados, como lo haría Ajustes; la página los lee al cargar.
const cambiarAjustes = (pagina, cambios) => pagina.evaluate((cambios) => {
  localStorage.setItem('brisel_ajustes', JSON.stringify({ ...JSON.parse(localStorage.getItem('brisel_ajustes') || '{}'), ...cambios }));
}, cambios);

test('Enter envía; la respuesta llega en vivo y el razonamiento se pliega al terminar', async () => {
  const { pagina, propios } = await abrirChat(e, { antes: sembrar() });
  try {
    e.motor.responder({ ruta: '/api/chat', pasoAPaso: true, lineas: [linea('', 'Pienso en el saludo.'), linea('Hola'), linea(', ¿qué tal?'), FIN] });
    await pagina.fill('#entrada', 'Hola');
    await pagina.press('#entrada', 'Shift+Enter');
    await pagina.type('#entrada', 'Brisel');
    assert.equal(await pagina.inputValue('#entrada'), 'Hola\nBrisel', 'Shift+Enter hace una línea nueva');
    await pagina.press('#entrada', 'Enter');

    // Razonando: bloque abierto «Pensando», estado y punto que late; el botón para.
    await pagina.waitForSelector('.msg.ia .razon[open] > summary:text-is("Pensando")');
    const vivo = await pagina.evaluate(() => ({
      estado: document.querySelector('.msg.ia .pensando')?.textContent,
      respira: document.querySelector('.msg.ia .punto').classList.contains('respira'),
      boton: [document.getElementById('enviar').getAttribute('aria-label'), document.getElementById('enviar').classList.contains('parar')],
      entrada: document.getElementById('entrada').value,
      burbuja: document.querySelector('.msg.yo .burbuja').innerText,
    }));
    assert.match(vivo.estado, /^(Pensando…|Razonando antes de responder… \d+ s)$/);
    assert.deepEqual([vivo.respira, vivo.boton, vivo.entrada, vivo.burbuja], [true, ['Detener', true], '', 'Hola\nBrisel']);

    e.motor.continuar();
    await pagina.waitForSelector('.msg.ia .respuesta p.cursor:text-is("Hola")');
    assert.equal(await pagina.evaluate(() => {
      const r = document.querySelector('.msg.ia .razon');
      return [r.open, r.querySelector('summary').textContent, !!document.querySelector('.msg.ia .acciones')].join();
    }), 'false,Razonamiento,false', 'con texto, el razonamiento se pliega y aún no hay acciones');

    e.motor.continuar();
    e.motor.continuar();
    await finTurno(pagina);
    const fin = await pagina.evaluate(() => ({
      texto: document.querySelector('.msg.ia .respuesta').textContent,
      razon: [document.querySelector('.msg.ia .razon').open, document.querySelector('.msg.ia .razonTxt').textContent],
      respira: document.querySelector('.msg.ia .punto').classList.contains('respira'),
      cursor: document.querySelectorAll('.cursor').length,
      acciones: [...document.querySelectorAll('.msg.ia .acciones .accion')].map((b) => b.textContent.trim()),
      meta: document.querySelector('.msg.ia .metaMsg').textContent,
      boton: document.getElementById('enviar').getAttribute('aria-label'),
    }));
    fin.guardada = (await conversaciones(pagina))[0];
    assert.equal(fin.texto, 'Hola, ¿qué tal?');
    assert.deepEqual(fin.razon, [false, 'Pienso en el saludo.']);
    assert.deepEqual([fin.respira, fin.cursor, fin.boton], [false, 0, 'Enviar']);
    assert.deepEqual(fin.acciones.slice(0, 2), ['Copiar', 'Otra respuesta']);
    assert.equal(fin.meta, 'llama3.2:3b · 40 palabras/s aprox.');
    assert.equal(fin.guardada.titulo, 'Hola Brisel');
    assert.deepEqual(fin.guardada.mensajes.map((m) => [m.role, m.content, m.razon, m.estado]), [
      ['user', 'Hola\nBrisel', undefined, undefined],
      ['assistant', 'Hola, ¿qué tal?', 'Pienso en el saludo.', undefined],
    ]);
    const cuerpo = chats()[0].json;
    assert.deepEqual(cuerpo.messages.map((m) => m.role), ['system', 'user']);
    assert.match(cuerpo.messages[0].content, /^Eres Brisel[\s\S]*Hoy es \S+, \d+ de \S+ de \d{4}$/);
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('mientras no llega texto, el estado cuenta los segundos', async () => {
  const { pagina } = await abrirChat(e, { antes: sembrar() });
  try {
    e.motor.responder({ ruta: '/api/chat', retraso: 4200, lineas: [linea('Ya.'), FIN] });
    await enviarTexto(pagina, 'hola');
    await pagina.waitForSelector('.msg.ia .pensando:text-is("Pensando…")');
    await pagina.waitForSelector('.msg.ia .pensando:text-matches("^Preparando el modelo en tu equipo… [34] s$")', { timeout: 6000 });
    await finTurno(pagina);
    assert.equal(await pagina.textContent('.msg.ia .respuesta'), 'Ya.');
  } finally {
    await pagina.close();
  }
});

test('como mucho un repintado cada 60 ms, y el estado final siempre se dibuja', async () => {
  const { pagina } = await abrirChat(e, { antes: sembrar() });
  try {
    const trozos = Array.from({ length: 400 }, (_, k) => linea('p' + k + ' '));
    e.motor.responder({ ruta: '/api/chat', lineas: [...trozos, FIN] });
    await pagina.evaluate(() => {
      window.__repintados = 0;
      new MutationObserver((cambios) => {
        if (cambios.some((c) => c.target.classList?.contains('texto'))) window.__repintados++;
      }).observe(document.getElementById('hilo'), { childList: true, subtree: true });
    });
    await enviarTexto(pagina, 'muchos trozos');
    await finTurno(pagina);
    const r = await pagina.evaluate(() => ({ n: window.__repintados, texto: document.querySelector('.msg.ia .respuesta').textContent }));
    assert.equal(r.texto.trim(), trozos.map((t) => t.message.content).join('').trim());
    assert.ok(r.n < 60, `demasiados repintados: ${r.n}`);
  } finally {
    await pagina.close();
  }
});

test('Enter durante la respuesta la detiene: queda lo que llegó, sin error, y la entrada no se envía', async () => {
  const { pagina } = await abrirChat(e, { antes: sembrar() });
  try {
    e.motor.responder({ ruta: '/api/chat', pasoAPaso: true, lineas: [linea('Una respuesta a medias'), linea(' que sigue'), FIN] });
    await enviarTexto(pagina, 'cuéntame algo');
    await respuestaEs(pagina, 'Una respuesta a medias');
    await pagina.fill('#entrada', 'otra cosa');
    await pagina.press('#entrada', 'Enter');
    await finTurno(pagina);
    const peticion = chats()[0];
    assert.equal(await peticion.cerrada, true, 'la petición al motor se corta');
    const r = await estadoHilo(pagina);
    assert.deepEqual(r.mensajes, [['user', 'cuéntame algo', ''], ['assistant', 'Una respuesta a medias', '']]);
    assert.equal(r.entrada, 'otra cosa');
    assert.equal(await pagina.locator('.msg.ia .error').count(), 0);
    assert.equal(await pagina.locator('.msg.ia .acciones').count(), 1);
    const guardada = (await conversaciones(pagina))[0].mensajes[1].content;
    assert.equal(guardada, 'Una respuesta a medias');
    assert.equal(chats().length, 1);
  } finally {
    await pagina.close();
  }
});

test('«Otra respuesta» bajo una respuesta anterior borra lo que sigue y vuelve a preguntar', async () => {
  const { pagina } = await abrirChat(e, { ruta: '/?c=conv1', antes: sembrar({ conversaciones: [guardada(4)] }) });
  try {
    assert.equal((await estadoHilo(pagina)).nodos, 4);
    let preguntado = false;
    pagina.on('dialog', (d) => { preguntado = true; d.dismiss(); });
    await pagina.click('.msg.ia[data-i="1"] [data-accion="otra"]');
    await finTurno(pagina);
    assert.equal(preguntado, false, 'sin pedir confirmación');
    const r = await estadoHilo(pagina);
    assert.deepEqual(r.mensajes, [['user', 'Pregunta 0', ''], ['assistant', 'Hola, soy llama3.2:3b. Me has escrito: «Pregunta 0».', '']]);
    assert.equal(r.nodos, 2);
    assert.deepEqual(chats()[0].json.messages.slice(1), [{ role: 'user', content: 'Pregunta 0' }]);
  } finally {
    await pagina.close();
  }
});

test('editar la penúltima pregunta pide confirmación; cancelar no cambia nada; dejar la edición no pierde nada; la última no pregunta', async () => {
  const { pagina } = await abrirChat(e, { ruta: '/?c=conv1', antes: sembrar({ conversaciones: [guardada(6)] }) });
  try {
    const preguntas = [];
    let respuesta = 'cancelar';
    pagina.on('dialog', (d) => {
      preguntas.push([d.type(), d.message()]);
      if (respuesta === 'cancelar') d.dismiss(); else d.accept();
    });
    await pagina.hover('.msg.yo[data-i="2"] .burbuja');
    await pagina.waitForFunction(() => getComputedStyle(document.querySelector('.msg.yo[data-i="2"] .editarMsg')).opacity === '1');
    await pagina.click('.msg.yo[data-i="2"] .editarMsg');
    assert.deepEqual(preguntas, [['confirm', 'Se borrarán los mensajes posteriores de esta conversación. ¿Editar y volver a enviar?']]);
    let r = await estadoHilo(pagina);
    assert.equal(r.mensajes.length, 6);
    assert.equal(r.entrada, '');

    respuesta = 'aceptar';
    const guardados = async () => (await conversaciones(pagina))[0].mensajes.length;
    const editarPregunta2 = async () => {
      await pagina.click('.msg.yo[data-i="2"] .editarMsg');
      r = await estadoHilo(pagina);
      assert.equal(r.nodos, 2, 'a la vista, solo lo anterior');
      assert.equal(r.entrada, 'Pregunta 2');
      assert.equal(await pagina.evaluate(() => document.activeElement.id), 'entrada');
      // Lo de después sigue guardado mientras no salga el mensaje editado.
      assert.equal(r.mensajes.length, 6);
      assert.equal(await guardados(), 6);
    };
    await editarPregunta2();

    // Dejar la edición con «Nueva conversación» y volver: todo sigue ahí. Sin la lista de
    // conversaciones en la página, se vuelve por su dirección.
    await pagina.click('#nueva');
    assert.equal(await pantalla(pagina), 'inicio');
    assert.equal(await guardados(), 6);
    await abrirConv(pagina, 'conv1');
    assert.equal((await estadoHilo(pagina)).nodos, 6);
    // Dejarla cerrando la pestaña (o recargando): también.
    await editarPregunta2();
    await pagina.reload();
    await arrancada(pagina);
    await esperarMotor(pagina, 'escritorio', true);
    await abrirConv(pagina, 'conv1');
    assert.equal((await estadoHilo(pagina)).nodos, 6);

    // La pregunta editada se envía como una nueva: ahora sí se va lo de después.
    await editarPregunta2();
    await pagina.press('#entrada', 'Enter');
    await finTurno(pagina);
    assert.equal((await estadoHilo(pagina)).mensajes.length, 4);

    // La última pregunta, con solo su respuesta detrás, se edita sin preguntar.
    const antes = preguntas.length;
    await pagina.click('.msg.yo[data-i="2"] .editarMsg');
    assert.equal(preguntas.length, antes);
    assert.equal((await estadoHilo(pagina)).nodos, 2);
  } finally {
    await pagina.close();
  }
});

test('una respuesta vacía se pide otra vez sin razonar; si vuelve vacía, se dice', async () => {
  const ajustes = { razonar: true, modelo: 'qwen3:4b' };
  const { pagina } = await abrirChat(e, { antes: sembrar({ ajustes }) });
  try {
    // Vacía y luego buena: una sola respuesta, sin rastro del intento.
    e.motor.responder({ ruta: '/api/chat', lineas: [linea('  '), FIN] });
    await enviarTexto(pagina, 'hola');
    await finTurno(pagina);
    assert.deepEqual(chats().map((p) => p.json.think), [true, false]);
    let r = await estadoHilo(pagina);
    assert.equal(r.mensajes.length, 2);
    assert.equal(r.nodos, 2);
    assert.match(r.mensajes[1][1], /^Hola, soy qwen3:4b/);
    // El ajuste vuelve a su valor: sigue guardado y la próxima petición vuelve a razonar (abajo).
    assert.equal(await pagina.evaluate(() => JSON.parse(localStorage.getItem('brisel_ajustes')).razonar), true);

    // Vacía dos veces: el mensaje de respuesta vacía, con «Otra respuesta».
    e.motor.limpiar();
    e.motor.responder({ ruta: '/api/chat', lineas: [FIN] });
    e.motor.responder({ ruta: '/api/chat', lineas: [linea('<think>solo pienso</think>'), FIN] });
    await enviarTexto(pagina, 'otra');
    await finTurno(pagina);
    assert.deepEqual(chats().map((p) => p.json.think), [true, false]);
    r = await estadoHilo(pagina);
    assert.equal(r.mensajes.length, 4);
    assert.equal(r.mensajes[3][2], 'El modelo no ha devuelto ninguna respuesta. Pulsa «Otra respuesta» o prueba con otro modelo en Modelos.');
    assert.equal(await pagina.textContent('.msg.ia[data-i="3"] .error'), r.mensajes[3][2]);
    assert.equal('_reintento' in (await convVista(pagina)), false, 'sin rastro del intento');
    // «Otra respuesta» funciona bajo el error, y vuelve a razonar.
    e.motor.limpiar();
    await pagina.click('.msg.ia[data-i="3"] [data-accion="otra"]');
    await finTurno(pagina);
    r = await estadoHilo(pagina);
    assert.deepEqual([r.mensajes.length, r.mensajes[3][2]], [4, '']);
    assert.deepEqual(chats().map((p) => p.json.think), [true], 'el ajuste volvió a su valor');
  } finally {
    await pagina.close();
  }
});

test('un modelo que no acepta razonar contesta igual', async () => {
  const { pagina } = await abrirChat(e, { antes: sembrar({ ajustes: { razonar: true, modelo: 'llama3.2:3b' } }) });
  try {
    await enviarTexto(pagina, 'hola');
    await finTurno(pagina);
    assert.deepEqual(chats().map((p) => p.json.think), [true, undefined]);
    assert.equal(await pagina.textContent('.msg.ia .respuesta'), 'Hola, soy llama3.2:3b. Me has escrito: «hola».');
    assert.equal(await pagina.locator('.msg.ia .error').count(), 0);
  } finally {
    await pagina.close();
  }
});

test('sin mostrar el razonamiento, la respuesta se ve igual y el razonamiento no aparece', async () => {
  const c = guardada(2, 'piensa');
  Object.assign(c.mensajes[1], { texto: '<think>Calculo 2 + 2.</think>Son 4.', content: 'Son 4.', razon: 'Y compruebo.' });
  const { pagina } = await abrirChat(e, { ruta: '/?c=piensa', antes: sembrar({ ajustes: { pensar: false }, conversaciones: [c] }) });
  try {
    await respuestaEs(pagina, 'Son 4.');
    assert.equal(await pagina.locator('.razon').count(), 0);
    await cambiarAjustes(pagina, { pensar: true });
    await abrirConv(pagina, 'piensa');
    assert.equal(await pagina.textContent('.razon .razonTxt'), 'Y compruebo.Calculo 2 + 2.');
    assert.equal(await pagina.textContent('.msg.ia .respuesta'), 'Son 4.');
  } finally {
    await pagina.close();
  }
});

test('sin modelos no se envía nada: aviso y diálogo de modelos, con la entrada intacta', async () => {
  const modelos = e.motor.modelos;
  e.motor.modelos = [];
  // Sin modelos, una conversación nueva enseña la primera vez, sin compositor: se escribe en una
  // guardada de antes de borrarlos.
  const { pagina } = await abrirChat(e, { ruta: '/?c=conv1', antes: sembrar({ conversaciones: [guardada(2)] }) });
  try {
    const guardadas = async () => JSON.stringify(await conversaciones(pagina));
    const antes = await guardadas();
    await enviarTexto(pagina, 'hola');
    assert.equal(await pagina.textContent('.aviso'), 'Primero descarga un modelo');
    await pagina.waitForFunction(() => document.getElementById('dlgModelos').open);
    const [entrada, temporales, mensajes] = await pagina.evaluate(() => [document.getElementById('entrada').value,
      sessionStorage.getItem('brisel_convs_temp'), document.querySelectorAll('#hilo .msg').length]);
    assert.deepEqual([entrada, await guardadas(), temporales, mensajes], ['hola', antes, null, 2]);
    assert.equal(chats().length, 0);
  } finally {
    e.motor.modelos = modelos;
    await pagina.close();
  }
});

test('errores del motor en español: modelo que falta y motor apagado', async () => {
  const { pagina } = await abrirChat(e, { antes: sembrar() });
  try {
    e.motor.responder({ ruta: '/api/chat', estado: 404, json: { error: 'model "llama3.2:3b" not found, try pulling it first' } });
    await enviarTexto(pagina, 'hola');
    await finTurno(pagina);
    assert.equal(await pagina.textContent('.msg.ia .error'), 'Este modelo no está instalado. Descárgalo en Modelos.');
  } finally {
    await pagina.close();
  }
});

test('el motor se para a media respuesta: se dice que se perdió la conexión', async () => {
  const { pagina } = await abrirChat(e, { antes: sembrar() });
  let parado = false;
  try {
    e.motor.responder({ ruta: '/api/chat', pasoAPaso: true, lineas: [linea('Empiezo a contestar'), linea(' y me corto'), FIN] });
    await enviarTexto(pagina, 'hola');
    await respuestaEs(pagina, 'Empiezo a contestar');
    await e.motor.cerrar();
    parado = true;
    await finTurno(pagina);
    assert.equal(await pagina.evaluate(() => document.querySelector('.msg.ia .error')?.textContent), 'Se ha perdido la conexión con Brisel. Si cerraste la app, vuelve a abrirla.');
  } finally {
    if (parado) e.motor = await arrancarMotorFalso();
    await pagina.close();
  }
});

test('la conversación sigue ahí tras recargar la página', async () => {
  const { pagina } = await abrirChat(e, { antes: sembrar() });
  try {
    await enviarTexto(pagina, 'Recuérdame');
    await finTurno(pagina);
    const { id } = await convVista(pagina);
    await abrirConv(pagina, id);
    await pagina.waitForFunction(() => document.querySelectorAll('#hilo .msg').length === 2);
    assert.equal((await convVista(pagina)).id, id);
    const r = await estadoHilo(pagina);
    assert.deepEqual(r.mensajes.map((m) => m[1]), ['Recuérdame', 'Hola, soy llama3.2:3b. Me has escrito: «Recuérdame».']);
    assert.equal(await pagina.textContent('.msg.ia .respuesta'), r.mensajes[1][1]);
  } finally {
    await pagina.close();
  }
});

test('el hilo sigue al texto solo si el lector está al final; el botón lleva al final', async () => {
  const { pagina } = await abrirChat(e, { antes: sembrar() });
  try {
    await pagina.setViewportSize({ width: 1000, height: 600 });
    const parrafos = Array.from({ length: 30 }, (_, k) => linea(`Párrafo ${k} con bastante texto para ocupar su línea.\n\n`));
    e.motor.responder({ ruta: '/api/chat', pasoAPaso: true, lineas: [...parrafos.slice(0, 20), linea('Cola 1.\n\n'), linea('Cola 2.\n\n'), FIN] });
    await enviarTexto(pagina, 'escribe mucho');
    for (let k = 1; k < 20; k++) e.motor.continuar();
    await parrafo(pagina, 'Párrafo 19 con bastante texto para ocupar su línea.');
    const distancia = () => pagina.evaluate(() => { const c = document.getElementById('chat'); return c.scrollHeight - c.scrollTop - c.clientHeight; });
    await pagina.waitForFunction(() => { const c = document.getElementById('chat'); return c.scrollHeight - c.scrollTop - c.clientHeight < 5; });

    // Al final: sigue el texto nuevo.
    e.motor.continuar();
    await parrafo(pagina, 'Cola 1.');
    await pagina.waitForFunction(() => { const c = document.getElementById('chat'); return c.scrollHeight - c.scrollTop - c.clientHeight < 5; });

    // Subido a releer: no lo arrastra y aparece el botón de ir al final.
    await pagina.evaluate(() => { const c = document.getElementById('chat'); c.scrollTo({ top: c.scrollHeight - c.clientHeight - 400, behavior: 'instant' }); });
    await pagina.waitForFunction(() => !document.getElementById('irAbajo').classList.contains('oculto'));
    const antes = await pagina.evaluate(() => document.getElementById('chat').scrollTop);
    e.motor.continuar();
    await parrafo(pagina, 'Cola 2.');
    await pagina.waitForTimeout(150);
    assert.equal(await pagina.evaluate(() => document.getElementById('chat').scrollTop), antes);
    assert.ok(await distancia() > 400);

    await pagina.click('#irAbajo');
    await pagina.waitForFunction(() => { const c = document.getElementById('chat'); return c.scrollHeight - c.scrollTop - c.clientHeight < 5; });
    await pagina.waitForFunction(() => document.getElementById('irAbajo').classList.contains('oculto'));
    e.motor.continuar();
    await finTurno(pagina);
  } finally {
    await pagina.close();
  }
});

test('teclado: Escape con un diálogo abierto solo lo cierra; sin diálogo detiene; Ctrl+K y «/»', async () => {
  const { pagina } = await abrirChat(e, { antes: sembrar() });
  try {
    e.motor.responder({ ruta: '/api/chat', pasoAPaso: true, lineas: [linea('Sigo aquí'), linea(' y termino.'), FIN] });
    await enviarTexto(pagina, 'hola');
    await respuestaEs(pagina, 'Sigo aquí');
    await pagina.click('#btnModelos');
    await pagina.waitForFunction(() => document.getElementById('dlgModelos').open);
    await pagina.keyboard.press('Escape');
    await pagina.waitForFunction(() => !document.getElementById('dlgModelos').open);
    assert.equal(await pagina.evaluate(() => document.getElementById('enviar').classList.contains('parar')), true, 'la respuesta sigue');
    e.motor.continuar();
    await respuestaEs(pagina, 'Sigo aquí y termino.');
    await pagina.locator('body').press('Escape');
    await finTurno(pagina);
    assert.equal(await pagina.locator('.msg.ia .error').count(), 0);

    // «/» escrito en la entrada se escribe; fuera de ella, lleva a la entrada.
    await pagina.fill('#entrada', '');
    await pagina.type('#entrada', 'a/b');
    assert.equal(await pagina.inputValue('#entrada'), 'a/b');
    await pagina.fill('#entrada', '');
    await pagina.locator('.msg.ia .respuesta').click();
    await pagina.keyboard.press('/');
    assert.deepEqual(await pagina.evaluate(() => [document.activeElement.id, document.getElementById('entrada').value]), ['entrada', '']);

    // Enter durante una composición (IME) confirma el texto; no envía.
    await pagina.fill('#entrada', 'にほん');
    await pagina.evaluate(() => document.getElementById('entrada').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', keyCode: 229, isComposing: true, bubbles: true, cancelable: true })));
    assert.deepEqual([await pagina.inputValue('#entrada'), (await convVista(pagina)).mensajes.length], ['にほん', 2]);
    await pagina.fill('#entrada', '');

    // Ctrl+K: conversación nueva.
    await pagina.locator('.msg.ia .respuesta').click();
    await pagina.keyboard.press('Control+k');
    assert.deepEqual([await pantalla(pagina), ...await pagina.evaluate(() => [document.querySelectorAll('#hilo .msg').length, document.activeElement.id])], ['inicio', 0, 'entrada']);
  } finally {
    await pagina.close();
  }
});

test('«Nueva conversación» y el logotipo detienen la respuesta y dejan la pantalla de inicio', async () => {
  const { pagina } = await abrirChat(e, { antes: sembrar() });
  try {
    for (const boton of ['#nueva', '#logo']) {
      e.motor.responder({ ruta: '/api/chat', pasoAPaso: true, lineas: [linea('A medias'), linea(' nunca'), FIN] });
      await enviarTexto(pagina, 'empieza ' + boton);
      await respuestaEs(pagina, 'A medias');
      const { id } = await convVista(pagina);
      await pagina.click(boton);
      await finTurno(pagina);
      const r = await pagina.evaluate((id) => ({
        mensajes: document.querySelectorAll('#hilo .msg').length, foco: document.activeElement.id,
        url: location.pathname,
      }), id);
      r.guardada = (await conversaciones(pagina)).find((c) => c.id === id).mensajes[1];
      assert.deepEqual([await pantalla(pagina), r.mensajes, r.foco, r.url], ['inicio', 0, 'entrada', '/'], boton);
      assert.deepEqual([r.guardada.content, r.guardada.error], ['A medias', undefined]);
    }
    // La conversación que empieza después de cada botón es del asistente general.
    await enviarTexto(pagina, 'después');
    await finTurno(pagina);
    const asistentes = Object.fromEntries((await conversaciones(pagina)).map((c) => [c.titulo, c.asistente]));
    assert.deepEqual([asistentes['empieza #logo'], asistentes['después']], ['general', 'general']);
  } finally {
    await pagina.close();
  }
});

test('menú flotante: cerca del fondo se abre hacia arriba; teclado, Escape y pulsar fuera', async () => {
  const { pagina } = await abrirChat(e, { antes: sembrar() });
  try {
    // Aún no lo abre ningún botón de la página: se prueba el módulo cargado aparte.
    await cargarModulos(pagina, { menuFlotante: 'chat/hilo/menu.js' });
    const abrir = (n) => pagina.evaluate((n) => {
      window.__elegido = null;
      const ancla = document.getElementById('btnAdjuntar');
      const opciones = Array.from({ length: n }, (_, k) => ({ texto: 'Opción ' + k, desc: k === 0 ? 'La primera' : '', marcado: k === 1 ? true : k === 2 ? false : undefined, accion: () => { window.__elegido = k; } }));
      const m = modulos.menuFlotante(ancla, opciones);
      const a = ancla.getBoundingClientRect();
      const r = m.getBoundingClientRect();
      return { anclaArriba: a.top, anclaIzq: a.left, top: r.top, bottom: r.bottom, left: r.left, alto: r.height,
        desborda: m.scrollHeight > m.clientHeight, foco: document.activeElement.textContent,
        roles: [...m.children].slice(0, 4).map((b) => [b.getAttribute('role'), b.getAttribute('aria-checked')]) };
    }, n);

    let r = await abrir(4);
    assert.ok(r.bottom <= r.anclaArriba - 8 + 0.5, 'encima del ancla');
    assert.equal(Math.round(r.left), Math.round(r.anclaIzq));
    assert.equal(r.desborda, false);
    assert.deepEqual(r.roles, [['menuitem', null], ['menuitemradio', 'true'], ['menuitemradio', 'false'], ['menuitem', null]]);
    assert.equal(r.foco, 'Opción 0La primera');
    await pagina.keyboard.press('ArrowUp');
    assert.equal(await pagina.evaluate(() => document.activeElement.textContent), 'Opción 3', 'sube dando la vuelta');
    await pagina.keyboard.press('ArrowDown');
    await pagina.keyboard.press('ArrowDown');
    await pagina.keyboard.press('Enter');
    assert.deepEqual(await pagina.evaluate(() => [window.__elegido, document.querySelectorAll('.menuFlot').length]), [1, 0]);

    // Más alto que el sitio de arriba y de abajo: al menos 160 px y con desplazamiento.
    r = await abrir(60);
    assert.ok(r.alto >= 160 && r.desborda && r.top >= 8, JSON.stringify(r));
    await pagina.keyboard.press('Escape');
    assert.deepEqual(await pagina.evaluate(() => [document.querySelectorAll('.menuFlot').length, document.activeElement.id]), [0, 'btnAdjuntar']);

    await abrir(3);
    // La pulsación que abre el menú no lo cierra: solo cuentan las del momento siguiente.
    await pagina.evaluate(() => new Promise((r) => setTimeout(r, 0)));
    await pagina.mouse.click(600, 100);
    assert.equal(await pagina.locator('.menuFlot').count(), 0, 'una pulsación fuera lo cierra');
    await abrir(3);
    await pagina.setViewportSize({ width: 1000, height: 700 });
    await pagina.waitForFunction(() => !document.querySelector('.menuFlot'));
  } finally {
    await pagina.close();
  }
});

test('a 800 px el lateral es un cajón: el botón lo abre y el velo, Escape o «Nueva conversación» lo cierran', async () => {
  const { pagina } = await abrirChat(e, { antes: sembrar() });
  try {
    await pagina.setViewportSize({ width: 800, height: 760 });
    const lateral = () => pagina.evaluate(() => ({
      abierta: document.getElementById('lateral').classList.contains('abierta'),
      velo: !document.getElementById('velo').classList.contains('oculto'),
      menu: getComputedStyle(document.getElementById('menuMovil')).display !== 'none',
    }));
    assert.deepEqual(await lateral(), { abierta: false, velo: false, menu: true });
    await pagina.click('#menuMovil');
    assert.deepEqual(await lateral(), { abierta: true, velo: true, menu: true });
    await pagina.waitForFunction(() => document.getElementById('lateral').getBoundingClientRect().left >= 0);
    await pagina.screenshot({ path: '/tmp/brisel-estrecho.png' });
    await pagina.mouse.click(780, 400);
    assert.deepEqual(await lateral(), { abierta: false, velo: false, menu: true });
    await pagina.click('#menuMovil');
    await pagina.keyboard.press('Escape');
    assert.deepEqual(await lateral(), { abierta: false, velo: false, menu: true });
    await pagina.click('#menuMovil');
    await pagina.waitForFunction(() => document.getElementById('lateral').getBoundingClientRect().left >= 0);
    await pagina.click('#nueva');
    assert.deepEqual(await lateral(), { abierta: false, velo: false, menu: true });
  } finally {
    await pagina.close();
  }
});

test('capturas: respuesta en vivo, tema oscuro y pantalla estrecha; «Copiado», tablas anchas y avisos en el móvil', async () => {
  const rica = guardada(2, 'rica');
  rica.mensajes[1] = {
    role: 'assistant', modelo: 'qwen3:4b', modo: 'privado', velocidad: 23.4,
    razon: 'El usuario quiere una función y un ejemplo; conviene una tabla con los casos.',
    texto: '## Validar un DNI\n\nLa letra sale del **resto** de dividir entre 23:\n\n```python\ndef letra(n):\n    return "TRWAGMYFPDXBNJZSQVHLCKE"[n % 23]\n```\n\n| Número | Letra | Comprobación | Observaciones |\n|---|---|---|---|\n| 12345678 | Z | Correspondiente | Documentación |\n\n- Comprueba la longitud.\n- Pasa a mayúsculas.',
  };
  rica.mensajes[1].content = rica.mensajes[1].texto;
  rica.mensajes.push({ role: 'user', content: 'Y en JavaScript', visible: 'Y en JavaScript' },
    { role: 'assistant', texto: '', content: '', error: 'No hay memoria suficiente para este modelo. Prueba con uno más pequeño en Modelos.', modelo: 'qwen3:4b', modo: 'privado' });
  const { pagina } = await abrirChat(e, { ruta: '/?c=rica', antes: sembrar({ ajustes: { tema: 'oscuro' }, conversaciones: [rica] }) });
  try {
    await pagina.waitForSelector('.msg.ia .codigo');
    await pagina.screenshot({ path: '/tmp/brisel-oscuro.png' });
    e.motor.responder({ ruta: '/api/chat', pasoAPaso: true, lineas: [linea('', 'Pienso cómo contarlo.'), linea('Primero, **define** la tabla de letras.\n\n'), linea('Después, calcula el resto'), FIN] });
    await enviarTexto(pagina, 'Explícalo paso a paso');
    e.motor.continuar();
    e.motor.continuar();
    await parrafo(pagina, 'Después, calcula el resto');
    await pagina.screenshot({ path: '/tmp/brisel-en-vivo.png' });
    e.motor.continuar();
    await finTurno(pagina);
    await e.nav.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: e.url });
    const copiar = pagina.locator('.msg.ia [data-accion="copiar"]').last();
    await copiar.click();
    await pagina.waitForFunction(() => [...document.querySelectorAll('.msg.ia [data-accion="copiar"]')].at(-1).textContent === 'Copiado');
    assert.equal(await pagina.evaluate(() => navigator.clipboard.readText()), 'Primero, **define** la tabla de letras.\n\nDespués, calcula el resto');
    await pagina.waitForFunction(() => [...document.querySelectorAll('.msg.ia [data-accion="copiar"]')].at(-1).textContent === 'Copiar', null, { timeout: 3000 });

    await pagina.setViewportSize({ width: 390, height: 800 });
    await cambiarAjustes(pagina, { tema: 'claro' });
    await abrirConv(pagina, 'rica');
    await pagina.waitForSelector('.msg.ia table');
    await pagina.waitForTimeout(300);
    await pagina.screenshot({ path: '/tmp/brisel-movil.png' });
    // La tabla ancha se desplaza de lado; sus palabras no se parten.
    assert.deepEqual(await pagina.$eval('.msg.ia table', (t) => {
      const celdas = [...t.querySelectorAll('th, td')];
      return [t.scrollWidth > t.clientWidth, celdas.every((c) => c.getClientRects().length === 1 && c.offsetHeight < 40)];
    }), [true, true]);
    // Un aviso queda por encima del compositor, sin tapar sus botones: el de un archivo que no se
    // puede leer.
    await pagina.setInputFiles('#archivo', { name: 'datos.bin', mimeType: 'application/octet-stream', buffer: Buffer.from([0, 1, 2]) });
    await pagina.waitForSelector('.aviso');
    const [abajo, arriba] = await pagina.evaluate(() => [document.querySelector('.aviso').getBoundingClientRect().bottom,
      document.querySelector('.compositor').getBoundingClientRect().top]);
    assert.ok(abajo <= arriba, `${abajo} > ${arriba}`);
  } finally {
    await pagina.close();
  }
});
