// Compartir conversaciones de punta a punta: lanzador real, motor y nube falsos y Chromium.
// Crear, actualizar y quitar el enlace; el aviso del modo Privado; abrir una compartida desde su
// página pública en la versión web y seguirla; lo publicado nunca se pinta como HTML; borrar una
// compartida pregunta por su enlace.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, abrirChat, arrancada, enviarTexto, finTurno, sembrar, hastaQue, conversaciones, erroresPropios, apuntarAvisos, hastaAviso } from './comun-chat.mjs';

let e;
before(async () => { e = await escenario({ motor: {}, nube: {} }); });
after(async () => { await e?.cerrar(); });
beforeEach(() => {
  e.nube.salir();
  e.nube.peticiones.length = 0;
  e.nube.datos.compartidos.clear();
  e.nube.olvidar('compartir');
});

const HOSTIL = '<img src=x onerror="window.__colado=(window.__colado||0)+1">';

async function abrir(conversacionesSembradas, opciones = {}) {
  return abrirChat(e, {
    ...opciones,
    antes: async (p) => {
      await sembrar({ ajustes: { modo: 'nube' }, conversaciones: conversacionesSembradas })(p);
      await p.addInitScript(apuntarAvisos);
    },
  });
}
// Respuestas en orden a los confirm() de la página; apunta sus preguntas.
function contestar(pagina, aceptar) {
  const cola = [...aceptar];
  const preguntas = [];
  pagina.on('dialog', async (d) => {
    preguntas.push(d.message());
    if (cola.shift()) await d.accept();
    else await d.dismiss();
  });
  return preguntas;
}

const DIA = 86400000;
const yo = (t) => ({ role: 'user', content: t, visible: t });
const ia = (t, extra = {}) => ({ role: 'assistant', texto: t, content: t, modo: 'nube', ...extra });
const guardada = (id, titulo, mensajes, extra = {}) => ({ id, titulo, fecha: Date.now() - DIA, asistente: 'general', mensajes, ...extra });

// Lo que enseña el diálogo abierto.
const dialogo = (pagina) => pagina.$eval('#dlgCompartir', (d) => {
  const pieza = (s) => d.querySelector(s);
  const visible = (s) => !pieza(s).classList.contains('oculto');
  return {
    abierto: d.open,
    boton: pieza('[data-publicar]').textContent,
    activo: !pieza('[data-publicar]').disabled,
    enlace: visible('.compEnlace'),
    retirar: visible('[data-retirar]'),
    privado: visible('.compPrivado'),
    direccion: pieza('.compDir').value,
    nota: pieza('.compNota').textContent,
    redes: Object.fromEntries([...d.querySelectorAll('[data-red]')].map((a) => [a.dataset.red, a.getAttribute('href')])),
  };
});
async function guardadaAbierta(pagina) {
  const id = await pagina.$eval('#lista .conv.activa', (f) => f.dataset.id);
  return (await conversaciones(pagina)).find((c) => c.id === id);
}

test('crear, actualizar y quitar el enlace de una conversación', async () => {
  await e.nav.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: e.url });
  const { pagina, propios } = await abrir();
  try {
    assert.equal(await pagina.isVisible('#btnCompartir'), false);
    await enviarTexto(pagina, 'Receta de pan');
    await finTurno(pagina);
    await pagina.click('#btnCompartir');
    let d = await dialogo(pagina);
    assert.deepEqual([d.abierto, d.boton, d.activo, d.enlace, d.retirar, d.privado], [true, 'Crear enlace', true, false, false, false]);

    // Una dirección que no es web no se acepta: falla y no queda enlace.
    e.nube.responder('compartir', { cuerpo: { ok: true, id: 'Malo1234', url: 'javascript:alert(1)', clave: 'k' } });
    await pagina.click('#dlgCompartir [data-publicar]');
    await hastaAviso(pagina, 'No se ha podido crear el enlace. Inténtalo de nuevo.');
    d = await dialogo(pagina);
    assert.deepEqual([d.boton, d.activo, d.enlace], ['Crear enlace', true, false]);
    assert.equal((await guardadaAbierta(pagina)).compartido, undefined);

    await pagina.click('#dlgCompartir [data-publicar]');
    await hastaAviso(pagina, 'Enlace copiado');
    const [, crear] = e.nube.cuerpos('compartir');
    const titulo = (await guardadaAbierta(pagina)).titulo;
    assert.deepEqual(crear, { tipo: 'chat', titulo, lang: 'es',
      mensajes: [{ r: 'yo', t: 'Receta de pan' }, { r: 'ia', t: 'Hola, soy Brisel Nube (de pruebas).', fuentes: [] }] });
    const [id] = [...e.nube.datos.compartidos.keys()];
    const url = `${e.nube.url}/c/${id}`;
    d = await dialogo(pagina);
    assert.deepEqual([d.boton, d.activo, d.enlace, d.retirar, d.direccion, d.nota], ['Enlace al día', false, true, true, url, '']);
    assert.equal(new URL(d.redes.telegram).searchParams.get('url'), url);
    assert.equal(new URL(d.redes.x).searchParams.get('text'), titulo + ' · una conversación con Brisel');
    assert.equal(await pagina.evaluate(() => navigator.clipboard.readText()), url);
    // «Copiar» la vuelve a copiar.
    await pagina.evaluate(() => navigator.clipboard.writeText('otra cosa'));
    await pagina.click('#dlgCompartir [data-copiar]');
    await hastaQue(async () => (await pagina.evaluate(() => navigator.clipboard.readText())) === url, { que: 'la dirección copiada' });
    const clave = e.nube.datos.compartidos.get(id).clave;
    assert.deepEqual((await guardadaAbierta(pagina)).compartido, { id, url, clave, n: 2 });

    // Un intercambio más: el enlace se queda atrás hasta actualizarlo.
    await pagina.click('#dlgCompartir [data-cerrar]');
    await enviarTexto(pagina, '¿Y sin horno?');
    await finTurno(pagina);
    await pagina.click('#btnCompartir');
    d = await dialogo(pagina);
    assert.deepEqual([d.boton, d.activo, d.nota], ['Actualizar enlace', true,
      'El enlace muestra la conversación hasta que la compartiste. Actualízalo para incluir los mensajes nuevos.']);
    await pagina.click('#dlgCompartir [data-publicar]');
    await hastaQue(async () => (await dialogo(pagina)).boton === 'Enlace al día', { que: 'el enlace al día' });
    const actualizar = e.nube.cuerpos('compartir').at(-1);
    assert.deepEqual([actualizar.accion, actualizar.id, actualizar.clave, actualizar.mensajes.length], ['actualizar', id, clave, 4]);
    d = await dialogo(pagina);
    assert.deepEqual([d.activo, d.nota], [false, '']);
    assert.deepEqual((await guardadaAbierta(pagina)).compartido, { id, url, clave, n: 4 });

    // Quitarlo: un fallo no cambia nada; luego sí.
    e.nube.responder('compartir', { estado: 500, cuerpo: { error: 'roto' } });
    await pagina.click('#dlgCompartir [data-retirar]');
    await hastaAviso(pagina, 'No se ha podido. Inténtalo de nuevo.');
    assert.equal((await dialogo(pagina)).enlace, true);
    await pagina.click('#dlgCompartir [data-retirar]');
    await hastaAviso(pagina, 'El enlace ya no funciona');
    assert.deepEqual(e.nube.cuerpos('compartir').at(-1), { accion: 'borrar', id, clave });
    assert.equal(e.nube.datos.compartidos.size, 0);
    d = await dialogo(pagina);
    assert.deepEqual([d.boton, d.activo, d.enlace, d.retirar], ['Crear enlace', true, false, false]);
    assert.equal((await guardadaAbierta(pagina)).compartido, undefined);
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('el botón y el aviso del modo Privado según las respuestas de la conversación', async () => {
  const convs = [
    guardada('privada', 'Con Privado', [yo('Hola'), ia('Local', { modo: 'privado' })]),
    guardada('fallida', 'Sin respuesta', [yo('Hola'), ia('', { error: 'No hay conexión con Brisel. Comprueba tu internet.' })]),
    guardada('nube', 'De la nube', [yo('Hola'), ia('Remota')]),
  ];
  const { pagina, propios } = await abrir(convs);
  try {
    for (const [id, boton, privado] of [['privada', true, true], ['fallida', false, null], ['nube', true, false]]) {
      await pagina.click(`#lista .conv[data-id="${id}"] .convTitulo`);
      assert.equal(await pagina.isVisible('#btnCompartir'), boton, id);
      if (!boton) continue;
      await pagina.click('#btnCompartir');
      const d = await dialogo(pagina);
      assert.deepEqual([d.abierto, d.privado, d.activo], [true, privado, true], id);
      await pagina.click('#dlgCompartir [data-cerrar]');
    }
    // El aviso no impide compartir: lo de Privado también se publica.
    await pagina.click('#lista .conv[data-id="privada"] .convTitulo');
    await pagina.click('#btnCompartir');
    await pagina.click('#dlgCompartir [data-publicar]');
    await hastaQue(async () => (await dialogo(pagina)).boton === 'Enlace al día', { que: 'el enlace creado' });
    assert.deepEqual(e.nube.cuerpos('compartir')[0].mensajes, [{ r: 'yo', t: 'Hola' }, { r: 'ia', t: 'Local', fuentes: [] }]);
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('versión web: una compartida se abre desde su página, se ve como texto y se sigue', async () => {
  e.nube.datos.compartidos.set('Ver12345', { id: 'Ver12345', clave: 'k', tipo: 'chat', titulo: 'Título ' + HOSTIL, lang: 'es', mensajes: [
    { r: 'yo', t: 'Pregunta ' + HOSTIL },
    { r: 'ia', t: 'Respuesta **negrita** ' + HOSTIL + '\n\n<script>window.__colado=99</script>', fuentes: [{ url: 'https://a.es/fuente', t: 'Fuente A' }] },
  ] });
  const pagina = await e.nav.newPage();
  const errores = [];
  const consola = [];
  pagina.on('pageerror', (err) => errores.push(err.message));
  pagina.on('console', (m) => { if (m.type() === 'error') consola.push({ texto: m.text(), url: m.location().url }); });
  await pagina.addInitScript(apuntarAvisos);
  try {
    // La página pública de la nube: lo publicado, como texto.
    await pagina.goto(`${e.nube.url}/c/Ver12345`);
    assert.equal(await pagina.textContent('h1'), 'Título ' + HOSTIL);
    assert.equal(await pagina.$$eval('img', (l) => l.length), 0);
    await pagina.click('text=Seguir la conversación');
    await arrancada(pagina);
    await hastaAviso(pagina, 'Puedes seguir la conversación desde aquí');
    assert.equal(new URL(pagina.url()).search, '');
    assert.deepEqual(await pagina.$$eval('#lista .conv .convTitulo', (l) => l.map((t) => t.textContent)), ['Título ' + HOSTIL]);
    assert.equal(await pagina.textContent('#hilo .msg.yo .textoYo'), 'Pregunta ' + HOSTIL);
    assert.match(await pagina.textContent('#hilo .msg.ia .respuesta'), /Respuesta negrita <img src=x onerror=.*<script>window\.__colado=99<\/script>/s);
    assert.equal(await pagina.textContent('#hilo .msg.ia .respuesta strong'), 'negrita');
    assert.deepEqual(await pagina.$$eval('#hilo .msg.ia .fuentes a', (l) => l.map((a) => a.getAttribute('href'))), ['https://a.es/fuente']);
    assert.equal(await pagina.$$eval('#hilo img, #lista img, #hilo script', (l) => l.length), 0);
    // Sin cuenta en la web queda en la pestaña; sus preguntas no traen `visible`.
    const [importada] = await conversaciones(pagina);
    assert.equal(importada.temporal, true);
    assert.deepEqual(importada.mensajes.map((m) => [m.role, m.visible, m.modo]), [['user', undefined, undefined], ['assistant', undefined, 'nube']]);

    await enviarTexto(pagina, 'Y ahora, ¿qué?');
    await finTurno(pagina);
    assert.match(await pagina.textContent('#hilo .msg.ia:last-child .respuesta'), /soy Brisel Nube \(de pruebas\)/);
    const chat = e.nube.cuerpos('chat').at(-1);
    assert.ok(JSON.stringify(chat.mensajes).includes('Pregunta <img src=x'), 'el modelo recibe lo importado');
    assert.equal((await conversaciones(pagina))[0].mensajes.length, 4);
    assert.equal(await pagina.evaluate(() => window.__colado), undefined);
    // En la web "/app/info" no existe: así sabe la página que no la sirve el lanzador.
    assert.deepEqual(erroresPropios(errores, consola).filter((t) => !t.includes('/app/info')), []);
  } finally {
    await pagina.close();
  }
});

test('versión web: una compartida sin ningún mensaje que enseñar no crea nada y lo dice', async () => {
  e.nube.datos.compartidos.set('Vacia123', { id: 'Vacia123', clave: 'k', tipo: 'chat', titulo: 'Vacía', lang: 'es',
    mensajes: [{ r: 'evento', t: 'Tiras el dado' }, { r: 'yo', t: '   ' }] });
  const pagina = await e.nav.newPage();
  await pagina.addInitScript(apuntarAvisos);
  try {
    await pagina.goto(`${e.nube.url}/app/?ver=Vacia123`);
    await arrancada(pagina);
    await hastaAviso(pagina, 'No se ha podido abrir la conversación compartida');
    assert.deepEqual(await conversaciones(pagina), []);
    assert.equal(await pagina.$$eval('#lista .conv', (l) => l.length), 0);
  } finally {
    await pagina.close();
  }
});

test('en el escritorio, ?ver= no puede abrir nada y lo dice', async () => {
  e.nube.datos.compartidos.set('Ver12345', { id: 'Ver12345', clave: 'k', tipo: 'chat', titulo: 'T', mensajes: [{ r: 'yo', t: 'a' }] });
  const { pagina, propios } = await abrir(undefined, { ruta: '/?ver=Ver12345' });
  try {
    await hastaAviso(pagina, 'No se ha podido abrir la conversación compartida');
    assert.deepEqual(await conversaciones(pagina), []);
    assert.equal(e.nube.peticiones.some((p) => p.nombre.startsWith('compartido/')), false);
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('borrar una compartida pregunta si quitar también su enlace', async () => {
  const PREGUNTA = 'Esta conversación está compartida con un enlace. ¿Quitar también el enlace? Si no lo quitas, quien lo tenga podrá seguir leyéndola y ya no podrás quitarlo.';
  // [caso, respuestas a los dos confirm, sigue en la nube, respuesta preparada de la nube, se borra, enlace vivo, aviso]
  for (const [caso, respuestas, enNube, nube, borrada, viva, aviso] of [
    ['quitándolo', [true, true], true, null, true, false, null],
    ['ya no existía en la nube (404)', [true, true], false, null, true, false, null],
    ['la nube falla: no se borra', [true, true], true, { estado: 500, cuerpo: { error: 'roto' } }, false, true,
      'No se ha podido quitar el enlace, así que la conversación no se ha borrado. Inténtalo de nuevo.'],
    ['dejándolo', [true, false], true, null, true, true, null],
  ]) {
    e.nube.datos.compartidos.clear();
    e.nube.peticiones.length = 0;
    if (enNube) e.nube.datos.compartidos.set('Borra123', { id: 'Borra123', clave: 'k1', tipo: 'chat', titulo: 'Compartida', mensajes: [{ r: 'yo', t: 'a' }] });
    if (nube) e.nube.responder('compartir', nube);
    const c = guardada('comp', 'Compartida', [yo('a'), ia('b')], { compartido: { id: 'Borra123', url: `${e.nube.url}/c/Borra123`, clave: 'k1', n: 2 } });
    const { pagina, propios } = await abrir([c, guardada('otra', 'Otra', [yo('x'), ia('y')])]);
    try {
      const preguntas = contestar(pagina, respuestas);
      await pagina.click('#lista .conv[data-id="comp"] .convTitulo');
      await pagina.click('#lista .conv[data-id="comp"] .convBorrar');
      if (aviso) await hastaAviso(pagina, aviso);
      else await hastaQue(async () => !(await pagina.$('#lista .conv[data-id="comp"]')), { que: 'la fila borrada' });
      assert.equal(preguntas.length, 2, caso);
      assert.equal(preguntas[1], PREGUNTA, caso);
      assert.equal((await conversaciones(pagina)).some((x) => x.id === 'comp'), !borrada, caso);
      assert.equal(e.nube.datos.compartidos.has('Borra123'), viva, caso);
      assert.deepEqual(e.nube.cuerpos('compartir'), respuestas[1] ? [{ accion: 'borrar', id: 'Borra123', clave: 'k1' }] : [], caso);
      assert.deepEqual(propios(), [], caso);
    } finally {
      await pagina.close();
    }
  }
  // Sin enlace, una sola pregunta, como siempre.
  const { pagina } = await abrir([guardada('sola', 'Sola', [yo('a'), ia('b')])]);
  try {
    const preguntas = contestar(pagina, [true]);
    await pagina.click('#lista .conv[data-id="sola"] .convTitulo');
    await pagina.click('#lista .conv[data-id="sola"] .convBorrar');
    await hastaQue(async () => !(await pagina.$('#lista .conv[data-id="sola"]')), { que: 'la fila borrada' });
    assert.equal(preguntas.length, 1);
  } finally {
    await pagina.close();
  }
});

test('«Borrar todas» con compartidas pregunta una vez y no borra nada si algún enlace se queda', async () => {
  const enlace = (id, clave) => ({ compartido: { id, url: `${e.nube.url}/c/${id}`, clave, n: 2 } });
  for (const [id, clave] of [['Todas001', 'k1'], ['Todas002', 'k2']]) {
    e.nube.datos.compartidos.set(id, { id, clave, tipo: 'chat', titulo: id, mensajes: [{ r: 'yo', t: 'a' }] });
  }
  const normal = e.nube.manejadores.get('compartir');
  const { pagina, propios } = await abrir([
    guardada('c1', 'Uno', [yo('a'), ia('b')], enlace('Todas001', 'k1')),
    guardada('c2', 'Dos', [yo('a'), ia('b')], enlace('Todas002', 'k2')),
    guardada('c3', 'Tres', [yo('a'), ia('b')]),
  ]);
  try {
    const preguntas = contestar(pagina, [true, true, true, true]);
    const borrarTodas = async () => {
      await pagina.click('#btnAjustes');
      await pagina.click('#btnBorrarTodas');
    };
    // El segundo enlace no se puede quitar la primera vez: no se borra nada, y el primero, ya
    // quitado, no se vuelve a pedir.
    let fallado = false;
    e.nube.manejadores.set('compartir', (p, c) => {
      if (p.json.id !== 'Todas002' || fallado) return normal(p, c);
      fallado = true;
      return { estado: 500, cuerpo: {} };
    });
    await borrarTodas();
    await hastaAviso(pagina, 'No se han podido quitar todos los enlaces, así que no se ha borrado nada. Inténtalo de nuevo.');
    assert.equal(preguntas.length, 2);
    assert.match(preguntas[1], /^Algunas de tus conversaciones están compartidas con un enlace/);
    const quedan = await conversaciones(pagina);
    assert.deepEqual(quedan.map((c) => [c.id, !!c.compartido]), [['c1', false], ['c2', true], ['c3', false]]);
    assert.deepEqual([...e.nube.datos.compartidos.keys()], ['Todas002']);

    await pagina.click('#dlgAjustes [data-cerrar]');
    await borrarTodas();
    await hastaQue(async () => (await conversaciones(pagina)).length === 0, { que: 'todas borradas' });
    assert.equal(preguntas.length, 4);
    assert.equal(e.nube.datos.compartidos.size, 0);
    assert.deepEqual(e.nube.cuerpos('compartir').map((b) => b.id).sort(), ['Todas001', 'Todas002', 'Todas002']);
    assert.deepEqual(propios(), []);
  } finally {
    e.nube.manejadores.set('compartir', normal);
    await pagina.close();
  }
});
