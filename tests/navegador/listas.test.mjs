// Listas y recordatorios de punta a punta en la versión web (la que sirve la nube en /app/), con
// la sesión abierta: guardar una lista de una respuesta, el editor, renombrar, compartir, borrar,
// los recordatorios y lo ajeno pintado como texto. En el escritorio, que no reenvía estas
// peticiones, los diálogos acaban en su error.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, abrirChat, arrancada, sembrar, hastaQue, enviarTexto, finTurno, apuntarAvisos, hastaAviso } from './comun-chat.mjs';
import { listasDe, anadirDeFuera } from '../falsos/nube-listas.mjs';

let e;
before(async () => { e = await escenario({ motor: {}, nube: {} }); });
after(async () => { await e?.cerrar(); });
// Cada prueba empieza con la muestra de la nube y la sesión de la cuenta de prueba.
beforeEach(() => {
  e.nube.datos.listasCuentas = new Map();
  e.nube.entrar();
});

const CORREO = 'ana@ejemplo.es';
const mias = () => listasDe(e.nube.datos, CORREO);
const listaNube = (id) => mias().listas.find((l) => l.id === id);

// La versión web en modo Nube; `antes(pagina)` corre antes de cargarla.
async function web(ruta = '/app/', antes) {
  const pagina = await e.nav.newPage();
  const errores = [];
  pagina.on('pageerror', (err) => errores.push(err.message));
  await sembrar({ ajustes: { modo: 'nube' } })(pagina);
  await pagina.addInitScript(apuntarAvisos);
  if (antes) await antes(pagina);
  await pagina.goto(e.nube.url + ruta);
  await arrancada(pagina);
  pagina.errores = errores;
  return pagina;
}

// Las peticiones POST de `nombre` desde `desde`, con su cuerpo.
const posts = (pred, desde = 0) => e.nube.peticiones.slice(desde).filter((p) => p.metodo === 'POST' && pred(p.nombre)).map((p) => p.json);
const renombres = (desde) => posts((n) => n === 'listas', desde).filter((b) => b.accion === 'guardar');
const esperarPost = (nombre, pred = () => true) => e.nube.esperarPeticion((p) => p.metodo === 'POST' && p.nombre === nombre && pred(p.json), { desde: e.nube.peticiones.length });

// Lo que enseña el diálogo de listas: la vista de listas o el editor.
function vistaListas(pagina) {
  return pagina.evaluate(() => {
    const c = document.querySelector('#dlgListas .dlgCuerpo');
    const editor = c.querySelector('.lsTitulo');
    if (editor) {
      return {
        titulo: editor.value,
        items: [...c.querySelectorAll('.lsElem')].map((li) => [li.querySelector('.lsTexto').textContent,
          li.querySelector('input').checked, li.querySelector('.lsTexto').classList.contains('hecho')]),
        compartir: [...c.querySelectorAll('.lsInterruptor')].map((s) => [s.textContent, s.querySelector('input').checked]),
        enlace: c.querySelector('.lsEnlace')?.value ?? null,
      };
    }
    return {
      filas: [...c.querySelectorAll('.lsFila')].map((f) => [f.querySelector('b').textContent, f.querySelector('.lsLinea').textContent]),
      vacia: c.querySelector('.lsVacia')?.textContent ?? null,
      error: c.querySelector('.lsError')?.textContent ?? null,
    };
  });
}
const enEditor = (pagina, titulo) => hastaQue(async () => (await vistaListas(pagina)).titulo === titulo, { que: `el editor de «${titulo}»` });
const enListas = (pagina) => pagina.waitForSelector('#dlgListas[open] .lsNueva');
async function abrirLista(pagina, titulo) {
  await pagina.click(`#dlgListas .lsFila:has(b:text-is("${titulo}")) button`);
  await enEditor(pagina, titulo);
}

const BLOQUE = 'Aquí la tienes:\n\n```lista\n# Compra del lunes\n- Pan\n- [x] Leche\n3. Huevos\n```\n';

test('sin cuenta, guardar una lista de una respuesta abre «Crea tu cuenta» y no pide nada', async () => {
  e.nube.salir();
  e.nube.fijar('chat', { lineas: [{ texto: BLOQUE }, { id: 'r-lista' }] });
  const pagina = await web();
  try {
    await enviarTexto(pagina, 'hazme la lista de la compra');
    await finTurno(pagina);
    const desde = e.nube.peticiones.length;
    await pagina.click('.listaBloque [data-lista-guardar]');
    await pagina.waitForSelector('#dlgCrearCuenta[open]');
    assert.equal(await pagina.evaluate(() => document.getElementById('dlgListas').open), false);
    assert.deepEqual(e.nube.peticiones.slice(desde).filter((p) => /^listas?(\/|$)/.test(p.nombre)), []);
    assert.deepEqual(pagina.errores, []);
  } finally {
    e.nube.olvidar('chat');
    await pagina.close();
  }
});

test('guardar una lista de una respuesta abre su editor; marcar, añadir y quitar van a la nube', async () => {
  e.nube.fijar('chat', { lineas: [{ texto: BLOQUE }, { id: 'r-lista' }] });
  const pagina = await web();
  try {
    await enviarTexto(pagina, 'hazme la lista de la compra');
    await finTurno(pagina);
    await pagina.click('.listaBloque [data-lista-guardar]');
    await enEditor(pagina, 'Compra del lunes');
    const [crear] = posts((n) => n === 'listas').filter((b) => b.accion === 'crear');
    assert.deepEqual(crear, { accion: 'crear', titulo: 'Compra del lunes', items: ['Pan', 'Leche', 'Huevos'] });
    const id = mias().listas.at(-1).id;
    assert.deepEqual((await vistaListas(pagina)).items, [['Pan', false, false], ['Leche', false, false], ['Huevos', false, false]]);
    assert.deepEqual(await pagina.$eval('.listaBloque [data-lista-guardar]', (b) => [b.textContent, b.disabled]), ['Guardada ✓', true]);

    // Marcar: tachado al momento y a la ruta de la propia lista, con el i como texto.
    const marcar = esperarPost(`lista/${id}`);
    await pagina.click('#dlgListas .lsElem:has-text("Leche") input');
    assert.equal(await pagina.$eval('#dlgListas .lsElem:has-text("Leche") .lsTexto', (s) => s.classList.contains('hecho')), true);
    assert.deepEqual((await marcar).json, { accion: 'marcar', i: '2', h: true });

    // Añadir: el campo se vacía y sigue con el foco; en blanco no se manda nada.
    const anadir = esperarPost(`lista/${id}`);
    await pagina.fill('#dlgListas .lsAnadir input', '  Azúcar moreno ');
    await pagina.press('#dlgListas .lsAnadir input', 'Enter');
    assert.deepEqual((await anadir).json, { accion: 'anadir', t: 'Azúcar moreno' });
    await hastaQue(async () => (await vistaListas(pagina)).items.length === 4, { que: 'el elemento añadido' });
    assert.deepEqual(await pagina.evaluate(() => [document.activeElement.matches('.lsAnadir input'), document.activeElement.value]), [true, '']);
    const antes = e.nube.peticiones.length;
    await pagina.fill('#dlgListas .lsAnadir input', '   ');
    await pagina.press('#dlgListas .lsAnadir input', 'Enter');

    const quitar = esperarPost(`lista/${id}`);
    await pagina.click('#dlgListas .lsElem:has-text("Pan") .lsQuitar');
    assert.deepEqual((await quitar).json, { accion: 'quitar', i: '1' });
    assert.deepEqual(posts((n) => n.startsWith('lista/'), antes).map((b) => b.accion), ['quitar'], 'el añadido en blanco no se mandó');
    await hastaQue(async () => (await vistaListas(pagina)).items.length === 3, { que: 'el elemento quitado' });
    assert.deepEqual((await vistaListas(pagina)).items, [['Leche', true, true], ['Huevos', false, false], ['Azúcar moreno', false, false]]);
    assert.deepEqual(listaNube(id).items.map((x) => [x.t, x.h]), [['Leche', true], ['Huevos', false], ['Azúcar moreno', false]]);

    // Un fallo de la nube se avisa y la casilla vuelve a como estaba.
    e.nube.responder(`lista/${id}`, { estado: 404, cuerpo: { error: 'Esa lista ya no existe.' } });
    await pagina.click('#dlgListas .lsElem:has-text("Huevos") input');
    await hastaAviso(pagina, 'Esa lista ya no existe.');
    await hastaQue(async () => (await vistaListas(pagina)).items[1][1] === false, { que: 'la casilla desmarcada' });

    await pagina.click('#dlgListas .lsAtras');
    await enListas(pagina);
    assert.deepEqual((await vistaListas(pagina)).filas.at(-1), ['Compra del lunes', '1 / 3']);
    assert.deepEqual(pagina.errores, []);
  } finally {
    e.nube.olvidar('chat');
    await pagina.close();
  }
});

test('renombrar: uno solo a los 600 ms de la última tecla, al momento al salir del campo o al volver, y nunca a otra lista', async () => {
  e.nube.fijar('chat', { lineas: [{ texto: BLOQUE }, { id: 'r-lista' }] });
  const pagina = await web('/app/', (p) => p.clock.install());
  try {
    await enviarTexto(pagina, 'hazme la lista de la compra');
    await finTurno(pagina);
    await pagina.click('#zonaCuenta .cuenta');
    await pagina.click('#dlgMiCuenta button:text-is("Mis listas")');
    await enListas(pagina);
    assert.deepEqual((await vistaListas(pagina)).filas, [['Compra del sábado', '2 / 5 · compartida'], ['Maleta para Soria', '0 / 2']]);
    await abrirLista(pagina, 'Maleta para Soria');
    // El reloj de la página, quieto: solo avanza cuando la prueba lo dice.
    await pagina.clock.pauseAt(Date.now() + 1000);
    const desde = e.nube.peticiones.length;
    await pagina.fill('#dlgListas .lsTitulo', '');
    await pagina.type('#dlgListas .lsTitulo', 'Maleta para Teruel');
    await pagina.clock.runFor(599);
    assert.deepEqual(renombres(desde), []);
    const enviado = esperarPost('listas', (b) => b.accion === 'guardar');
    await pagina.clock.runFor(1);
    assert.deepEqual((await enviado).json, { accion: 'guardar', id: 'l-maleta', titulo: 'Maleta para Teruel' });
    await pagina.clock.runFor(5000);
    assert.equal(renombres(desde).length, 1);

    // Salir del campo lo manda sin esperar.
    const alSalir = esperarPost('listas', (b) => b.accion === 'guardar');
    await pagina.type('#dlgListas .lsTitulo', ' y Cuenca');
    await pagina.press('#dlgListas .lsTitulo', 'Tab');
    assert.equal((await alSalir).json.titulo, 'Maleta para Teruel y Cuenca');

    // Volver con uno pendiente: primero el renombre, luego las listas, ya con el título nuevo.
    const marca = e.nube.peticiones.length;
    await pagina.fill('#dlgListas .lsTitulo', 'Maleta');
    await pagina.click('#dlgListas .lsAtras');
    await enListas(pagina);
    const orden = e.nube.peticiones.slice(marca).filter((p) => p.nombre === 'listas').map((p) => p.metodo + ' ' + (p.json.accion ?? ''));
    assert.deepEqual(orden, ['POST guardar', 'GET ']);
    assert.deepEqual((await vistaListas(pagina)).filas[1], ['Maleta', '0 / 2']);

    // Uno pendiente de A y, sin salir del campo, se guarda una lista de una respuesta, que abre
    // su editor (B): el renombre pendiente va con A y B no se toca.
    await abrirLista(pagina, 'Maleta');
    const haciaB = e.nube.peticiones.length;
    await pagina.fill('#dlgListas .lsTitulo', 'Solo para A');
    await pagina.evaluate(() => document.querySelector('.listaBloque [data-lista-guardar]').click());
    await enEditor(pagina, 'Compra del lunes');
    const idB = mias().listas.at(-1).id;
    await pagina.clock.runFor(5000);
    assert.deepEqual(renombres(haciaB), [{ accion: 'guardar', id: 'l-maleta', titulo: 'Solo para A' }]);
    assert.deepEqual([listaNube('l-maleta').titulo, listaNube(idB).titulo], ['Solo para A', 'Compra del lunes']);
    assert.equal((await vistaListas(pagina)).titulo, 'Compra del lunes');
    assert.deepEqual(pagina.errores, []);
  } finally {
    e.nube.olvidar('chat');
    await pagina.close();
  }
});

test('compartir: apagar esconde el interruptor de editar y el enlace; solo enlaces http(s); borrar con confirmación', async () => {
  await e.nav.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: e.nube.url });
  const pagina = await web('/app/?listas=1');
  try {
    await enListas(pagina);
    await abrirLista(pagina, 'Compra del sábado');
    const enlace = `${e.nube.url}/l/l-compra`;
    assert.deepEqual((await vistaListas(pagina)).compartir,
      [['Compartir con un enlace', true], ['Quien tenga el enlace puede marcar y añadir', true]]);
    assert.equal((await vistaListas(pagina)).enlace, enlace);
    await pagina.click('#dlgListas .lsFilaEnlace button');
    assert.equal(await pagina.evaluate(() => navigator.clipboard.readText()), enlace);

    // Editar: manda compartida true y el nuevo valor, sin repintar nada más.
    const editar = esperarPost('listas', (b) => b.accion === 'compartir');
    await pagina.click('#dlgListas .lsInterruptor:has-text("Quien tenga") input');
    assert.deepEqual((await editar).json, { accion: 'compartir', id: 'l-compra', compartida: true, editable: false });
    await hastaQue(async () => listaNube('l-compra').editable === false);

    const apagar = esperarPost('listas', (b) => b.accion === 'compartir');
    await pagina.click('#dlgListas .lsInterruptor:has-text("Compartir con") input');
    assert.deepEqual((await apagar).json, { accion: 'compartir', id: 'l-compra', compartida: false, editable: false });
    await hastaQue(async () => (await vistaListas(pagina)).compartir.length === 1, { que: 'el interruptor de editar escondido' });
    assert.deepEqual(await vistaListas(pagina).then((v) => [v.compartir, v.enlace]), [[['Compartir con un enlace', false]], null]);

    // Un enlace que no es http(s) no llega a la página.
    e.nube.responder('listas', { cuerpo: { lista: { id: 'l-compra', compartida: true, editable: false, url: 'javascript:alert(1)' } } });
    await pagina.click('#dlgListas .lsInterruptor:has-text("Compartir con") input');
    await hastaQue(async () => (await vistaListas(pagina)).compartir.length === 2, { que: 'compartida otra vez' });
    assert.equal((await vistaListas(pagina)).enlace, null);

    // Borrar: cancelar no manda nada; aceptar la borra y vuelve a las listas.
    const mensajes = [];
    const desde = e.nube.peticiones.length;
    pagina.once('dialog', (d) => { mensajes.push(d.message()); d.dismiss(); });
    await pagina.click('#dlgListas .lsBorrar');
    assert.deepEqual(posts((n) => n === 'listas', desde), []);
    pagina.once('dialog', (d) => { mensajes.push(d.message()); d.accept(); });
    await pagina.click('#dlgListas .lsBorrar');
    await enListas(pagina);
    assert.deepEqual(mensajes, ['¿Borrar esta lista? No se puede deshacer.', '¿Borrar esta lista? No se puede deshacer.']);
    assert.deepEqual(posts((n) => n === 'listas', desde), [{ accion: 'borrar', id: 'l-compra' }]);
    assert.deepEqual((await vistaListas(pagina)).filas, [['Maleta para Soria', '0 / 2']]);
    assert.deepEqual(pagina.errores, []);
  } finally {
    await pagina.close();
  }
});

// Lo que se ve de cada recordatorio: [texto, línea].
const filasRecordatorios = (pagina) => pagina.$$eval('#dlgRecordatorios .lsFila', (l) => l.map((f) => [f.querySelector('b').textContent, f.querySelector('.lsLinea').textContent]));
const cuentaActivos = (pagina) => pagina.textContent('#dlgRecordatorios .rcCuenta');
// La fecha, " · " y la repetición.
const LINEA = (repetir) => new RegExp('^\\p{L}{3,4}\\.?, \\d{1,2} \\p{L}{3,4}\\.?(?: \\d{4})?, \\d\\d:\\d\\d · ' + repetir + '$', 'u');

test('recordatorios: añadir con su fecha y repetición, borrar, la cuenta de activos, el rechazo de la nube y sin red', async () => {
  const pagina = await web('/app/?recordatorios=1');
  try {
    await pagina.waitForSelector('#dlgRecordatorios[open] .rcForm');
    let filas = await filasRecordatorios(pagina);
    assert.equal(filas.length, 1);
    assert.match(filas[0][1], LINEA('Cada mes'));
    assert.equal(await cuentaActivos(pagina), '1 / 10 activos');
    assert.deepEqual(await pagina.$$eval('#dlgRecordatorios select option', (l) => l.map((o) => [o.value, o.textContent])),
      [['', 'Una vez'], ['diario', 'Cada día'], ['semanal', 'Cada semana'], ['mensual', 'Cada mes'], ['anual', 'Cada año']]);
    const propuesta = await pagina.inputValue('#dlgRecordatorios input[type="datetime-local"]');
    assert.match(propuesta, /^\d{4}-\d\d-\d\dT09:00$/);

    const crear = esperarPost('recordatorios');
    await pagina.fill('#rcTexto', 'Llamar al dentista');
    await pagina.selectOption('#dlgRecordatorios select', 'semanal');
    await pagina.click('#dlgRecordatorios .rcForm button[type="submit"]');
    const zona = await pagina.evaluate(() => Intl.DateTimeFormat().resolvedOptions().timeZone);
    assert.deepEqual((await crear).json, { accion: 'crear', texto: 'Llamar al dentista', local: propuesta, repetir: 'semanal', zona, idioma: 'es' });
    await hastaAviso(pagina, 'Recordatorio guardado');
    await hastaQue(async () => (await filasRecordatorios(pagina)).length === 2, { que: 'el recordatorio nuevo' });
    // Van por fecha: el nuevo, mañana, antes que el de dentro de cinco días.
    filas = await filasRecordatorios(pagina);
    assert.deepEqual(filas.map((f) => f[0]), ['Llamar al dentista', 'Pagar el alquiler']);
    assert.match(filas[0][1], LINEA('Cada semana'));
    assert.equal(await cuentaActivos(pagina), '2 / 10 activos');

    const borrar = esperarPost('recordatorios');
    await pagina.click('#dlgRecordatorios button[aria-label="Borrar: Pagar el alquiler"]');
    assert.deepEqual((await borrar).json, { accion: 'borrar', id: 1 });
    await hastaQue(async () => (await cuentaActivos(pagina)) === '1 / 10 activos', { que: 'la cuenta tras borrar' });
    assert.deepEqual((await filasRecordatorios(pagina)).map((f) => f[0]), ['Llamar al dentista']);

    // En el máximo el formulario sigue ahí; el rechazo de la nube sale en su línea de error.
    for (let n = 0; n < 9; n++) mias().recordatorios.push({ id: 100 + n, texto: `Tarea ${n}`, cuando: Math.floor(Date.now() / 1000) + 86400 * (n + 2), repetir: '' });
    await pagina.keyboard.press('Escape');
    await pagina.click('#zonaCuenta .cuenta');
    await pagina.click('#dlgMiCuenta button:text-is("Recordatorios")');
    await hastaQue(async () => (await pagina.$('#dlgRecordatorios[open] .rcCuenta')) && (await cuentaActivos(pagina)) === '10 / 10 activos');
    assert.equal(await pagina.isVisible('#dlgRecordatorios .lsError'), false);
    await pagina.fill('#rcTexto', 'Uno más');
    await pagina.click('#dlgRecordatorios .rcForm button[type="submit"]');
    await pagina.waitForSelector('#dlgRecordatorios .rcForm .lsError:not(.oculto)');
    assert.equal(await pagina.textContent('#dlgRecordatorios .rcForm .lsError'), 'Ya tienes 10 recordatorios activos, el máximo de tu plan.');
    assert.equal(mias().recordatorios.length, 10);

    // Sin red al añadir: la línea de error dice que no se guardó y lo escrito sigue ahí.
    await pagina.route('**/nube/recordatorios', (r) => (r.request().method() === 'POST' ? r.abort() : r.continue()));
    await pagina.fill('#rcTexto', 'Sin red');
    await pagina.click('#dlgRecordatorios .rcForm button[type="submit"]');
    await hastaQue(async () => (await pagina.textContent('#dlgRecordatorios .rcForm .lsError')) === 'Sin conexión. El recordatorio no se ha guardado.',
      { que: 'el aviso de que no se guardó' });
    assert.equal(await pagina.inputValue('#rcTexto'), 'Sin red');
    assert.equal(await pagina.isEnabled('#dlgRecordatorios .rcForm button[type="submit"]'), true);
    assert.equal(mias().recordatorios.length, 10);
    assert.deepEqual(pagina.errores, []);
  } finally {
    await pagina.close();
  }
});

test('lo que escriben la nube y otras personas se pinta como texto', async () => {
  const HOSTIL = '<img src=x onerror="window.__inyectado=1"><b>negrita</b>';
  const l = listaNube('l-compra');
  l.titulo = HOSTIL;
  anadirDeFuera(mias(), 'l-compra', HOSTIL);
  mias().recordatorios[0].texto = HOSTIL;
  const pagina = await web('/app/?listas=1');
  try {
    await enListas(pagina);
    assert.deepEqual((await vistaListas(pagina)).filas[0], [HOSTIL, '2 / 6 · compartida']);
    await pagina.click('#dlgListas .lsFila button');
    await enEditor(pagina, HOSTIL);
    assert.deepEqual((await vistaListas(pagina)).items.at(-1), [HOSTIL, false, false]);
    await pagina.keyboard.press('Escape');
    await pagina.click('#zonaCuenta .cuenta');
    await pagina.click('#dlgMiCuenta button:text-is("Recordatorios")');
    await pagina.waitForSelector('#dlgRecordatorios[open] .lsFila');
    assert.equal((await filasRecordatorios(pagina))[0][0], HOSTIL);
    assert.deepEqual(await pagina.evaluate(() => [document.querySelectorAll(':is(#dlgListas, #dlgRecordatorios) :is(img, b b, .lsTexto *)').length, window.__inyectado]),
      [0, undefined]);
    assert.deepEqual(pagina.errores, []);
  } finally {
    await pagina.close();
  }
});

test('escritorio: el lanzador no reenvía listas ni recordatorios; «Mis listas» y guardar dicen "Error", los recordatorios "Sin conexión."', async () => {
  e.nube.fijar('chat', { lineas: [{ texto: BLOQUE }, { id: 'r-lista' }] });
  const antes = async (p) => {
    await sembrar({ ajustes: { modo: 'nube' } })(p);
    await p.addInitScript(apuntarAvisos);
  };
  const { pagina, propios } = await abrirChat(e, { ruta: '/?listas=1', antes });
  try {
    await hastaQue(async () => (await pagina.$('#dlgListas[open] .lsError')) !== null, { que: 'el error de las listas' });
    assert.deepEqual(await vistaListas(pagina), { filas: [], vacia: null, error: 'Error' });
    await pagina.keyboard.press('Escape');

    await enviarTexto(pagina, 'hazme la lista de la compra');
    await finTurno(pagina);
    await pagina.click('.listaBloque [data-lista-guardar]');
    await hastaAviso(pagina, 'Error');
    await pagina.waitForSelector('.listaBloque [data-lista-guardar]:not([disabled])');
    assert.equal(await pagina.textContent('.listaBloque [data-lista-guardar]'), 'Guardar en mis listas');

    await pagina.goto(e.url + '/?recordatorios=1');
    await arrancada(pagina);
    await pagina.waitForSelector('#dlgRecordatorios[open] .lsError');
    assert.equal(await pagina.textContent('#dlgRecordatorios .dlgCuerpo'), 'Sin conexión.');
    assert.deepEqual(propios(), []);
  } finally {
    e.nube.olvidar('chat');
    await pagina.close();
  }
});
