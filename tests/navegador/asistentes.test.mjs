// Asistentes y pantalla de inicio en Chromium, con el lanzador real, el motor falso y la nube
// falsa: crear, usar y borrar un asistente propio; el saludo y los atajos; el selector de
// archivos acotado que vuelve a su lista aunque se cancele; lo que llega como texto y ?asis=.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, abrirChat, sembrar, enviarTexto, finTurno, hastaQue, conversaciones } from './comun-chat.mjs';

let e;
before(async () => { e = await escenario({ motor: {}, nube: {} }); });
after(async () => { await e?.cerrar(); });
beforeEach(() => {
  e.motor.limpiar();
  e.nube.peticiones.length = 0;
  e.nube.salir();
});

const ACEPTA_DOCS = '.pdf,.docx,.txt,.md,.csv,.xlsx,application/pdf';
const HOSTIL = '<img src=x onerror="window.__xss=1">';
const cuerposNube = (nombre) => e.nube.peticiones.filter((p) => p.nombre === nombre).map((p) => JSON.parse(p.cuerpo.toString('utf8')));
// Los mensajes de sistema de la última petición de chat al motor local.
async function sistemaDelUltimoChat() {
  await hastaQue(() => e.motor.peticiones.some((p) => p.ruta === '/api/chat'), { que: 'una petición de chat' });
  const p = e.motor.peticiones.filter((x) => x.ruta === '/api/chat').at(-1);
  return p.json.messages.filter((m) => m.role === 'system').map((m) => m.content);
}
const chip = (pagina) => pagina.textContent('#btnAsistente .chipNombre');
const texto = (pagina, sel) => pagina.$eval(sel, (n) => n.textContent);
// Los textos con comillas y marcado no caben en un selector: se buscan por su texto exacto.
function pulsarPorTexto(pagina, sel, t) {
  return pagina.evaluate(([sel, t]) => {
    const b = [...document.querySelectorAll(sel)].find((n) => n.textContent === t);
    if (!b) throw new Error('no está: ' + t);
    b.closest('button').click();
  }, [sel, t]);
}
const avisoDice = (pagina, t) => pagina.waitForFunction((t) => [...document.querySelectorAll('.aviso')].some((n) => n.textContent === t), t);
async function menuAsistente(pagina, entrada) {
  await pagina.click('#btnAsistente');
  await pagina.waitForSelector('.menuFlot');
  await pulsarPorTexto(pagina, '.menuFlot .mfTit', entrada);
}
// El almacén se llena solo para la lista de asistentes mientras window.__lleno esté puesto.
function almacenLleno(pagina) {
  return pagina.addInitScript(() => {
    const poner = Storage.prototype.setItem;
    Storage.prototype.setItem = function (k, v) {
      if (window.__lleno && k === 'brisel_asistentes') throw new DOMException('lleno', 'QuotaExceededError');
      return poner.call(this, k, v);
    };
  });
}

test('un asistente propio: se crea, sus instrucciones llegan al motor, se edita y al borrarlo vuelve General', async () => {
  const { pagina, propios } = await abrirChat(e, { antes: async (p) => { await sembrar()(p); await almacenLleno(p); } });
  try {
    await pagina.waitForSelector('main.vacio');
    assert.equal(await chip(pagina), 'General');
    await menuAsistente(pagina, 'Crear asistente…');
    await pagina.waitForSelector('#dlgAsistente[open]');
    assert.equal(await texto(pagina, '#dlgAsistenteT'), 'Crear asistente');
    assert.equal(await pagina.evaluate(() => document.activeElement.id), 'asNombre');
    assert.equal(await pagina.isVisible('#asBorrar'), false);

    // Sin nombre, o con instrucciones de solo espacios, no se guarda nada.
    for (const [nombre, instr] of [['', 'Responde con PATO.'], ['Pato', '   ']]) {
      await pagina.fill('#asNombre', nombre);
      await pagina.fill('#asInstr', instr);
      await pagina.click('#dlgAsistente button[type="submit"]');
      assert.ok(await pagina.$('#dlgAsistente[open]'), `${JSON.stringify(nombre)} / ${JSON.stringify(instr)}`);
    }
    assert.equal(await pagina.evaluate(() => localStorage.getItem('brisel_asistentes')), null);

    const nombre = 'Pato ' + HOSTIL.slice(0, 20);
    await pagina.fill('#asNombre', nombre);
    await pagina.fill('#asDesc', HOSTIL);
    await pagina.fill('#asInstr', '  Responde siempre con la palabra PATO.  ');
    await pagina.fill('#asEjemplo', '¿Qué dice el <b>pato</b>?');
    await pagina.check('#dlgAsistente input[name="asIco"][value="ideas"]');
    // Con el almacén lleno: lo dice y el diálogo sigue abierto.
    await pagina.evaluate(() => { window.__lleno = true; });
    await pagina.click('#dlgAsistente button[type="submit"]');
    await avisoDice(pagina, 'No se ha podido guardar: el almacenamiento está lleno.');
    assert.ok(await pagina.$('#dlgAsistente[open]'));
    await pagina.evaluate(() => { window.__lleno = false; });
    await pagina.click('#dlgAsistente button[type="submit"]');
    await pagina.waitForSelector('#dlgAsistente:not([open])', { state: 'attached' });
    await avisoDice(pagina, `Asistente «${nombre}» creado`);

    const guardados = await pagina.evaluate(() => JSON.parse(localStorage.getItem('brisel_asistentes')));
    assert.equal(guardados.length, 1);
    const [a] = guardados;
    assert.match(a.id, /^p-[a-z0-9]{4,20}$/);
    assert.deepEqual({ ...a, id: 0 }, { id: 0, nombre, desc: HOSTIL, instr: 'Responde siempre con la palabra PATO.', ejemplo: '¿Qué dice el <b>pato</b>?', ico: 'ideas' });

    // Todo lo escrito se ve como texto: ni imágenes ni negritas colgadas del marcado.
    assert.equal(await chip(pagina), nombre);
    assert.ok(await pagina.$eval('#btnAsistente', (b) => b.classList.contains('activo')));
    assert.equal(await pagina.getAttribute('#entrada', 'placeholder'), nombre + ': ¿Qué dice el <b>pato</b>?…');
    const pildora = `#atajos .pildora[data-asis="${a.id}"]`;
    assert.equal(await texto(pagina, pildora), nombre);
    assert.equal(await pagina.getAttribute(pildora, 'aria-pressed'), 'true');
    assert.equal(await pagina.getAttribute(pildora, 'title'), HOSTIL);
    assert.equal(await texto(pagina, '#lineaAsis'), `${nombre}: ${HOSTIL} · Por ejemplo: «¿Qué dice el <b>pato</b>?» · Editar «${nombre}»`);
    assert.equal(await pagina.$$eval('#atajos img, #atajos #lineaAsis b b, .portada img, #btnAsistente img', (l) => l.length), 0);
    await pulsarPorTexto(pagina, '#lineaAsis button', '«¿Qué dice el <b>pato</b>?»');
    assert.equal(await pagina.inputValue('#entrada'), '¿Qué dice el <b>pato</b>?');

    // Lo que recibe el motor: las instrucciones, en un mensaje de sistema tras las de base.
    await pagina.press('#entrada', 'Enter');
    await finTurno(pagina);
    const sistema = await sistemaDelUltimoChat();
    assert.equal(sistema.length, 2);
    assert.equal(sistema[1], 'Responde siempre con la palabra PATO.');
    assert.equal((await conversaciones(pagina))[0].asistente, a.id);

    // Editar desde el menú: el diálogo trae los valores; lo cambiado vale desde el turno siguiente.
    await menuAsistente(pagina, `Editar «${nombre}»`);
    await pagina.waitForSelector('#dlgAsistente[open]');
    assert.equal(await texto(pagina, '#dlgAsistenteT'), 'Editar asistente');
    assert.equal(await pagina.inputValue('#asDesc'), HOSTIL);
    assert.ok(await pagina.isChecked('#dlgAsistente input[name="asIco"][value="ideas"]'));
    await pagina.fill('#asInstr', 'Responde siempre con la palabra GANSO.');
    await pagina.click('#dlgAsistente button[type="submit"]');
    await avisoDice(pagina, 'Asistente actualizado');
    e.motor.limpiar();
    await enviarTexto(pagina, 'otra');
    await finTurno(pagina);
    assert.equal((await sistemaDelUltimoChat())[1], 'Responde siempre con la palabra GANSO.');

    // Borrar con el almacén lleno: no se da por borrado (volvería al recargar); lo dice y sigue ahí.
    await menuAsistente(pagina, `Editar «${nombre}»`);
    await pagina.evaluate(() => { window.__lleno = true; });
    pagina.once('dialog', (d) => d.accept());
    await pagina.click('#asBorrar');
    await avisoDice(pagina, 'No se ha podido borrar: el almacenamiento está lleno.');
    assert.deepEqual(await pagina.$$eval('.aviso', (l) => l.map((n) => n.textContent).filter((t) => t === 'Asistente borrado')), []);
    assert.ok(await pagina.$('#dlgAsistente[open]'));
    assert.equal(await chip(pagina), nombre);
    assert.equal(await pagina.evaluate(() => JSON.parse(localStorage.getItem('brisel_asistentes')).length), 1);
    await pagina.evaluate(() => { window.__lleno = false; });
    await pagina.keyboard.press('Escape');
    await pagina.waitForSelector('#dlgAsistente:not([open])', { state: 'attached' });

    // Borrar: la conversación guarda el id, la atiende General y ya no lleva instrucciones.
    await menuAsistente(pagina, `Editar «${nombre}»`);
    let pregunta = '';
    pagina.once('dialog', (d) => { pregunta = d.message(); d.accept(); });
    await pagina.click('#asBorrar');
    await avisoDice(pagina, 'Asistente borrado');
    assert.equal(pregunta, `¿Borrar el asistente «${nombre}»? Las conversaciones que lo usaban seguirán con el asistente General.`);
    assert.deepEqual(await pagina.evaluate(() => JSON.parse(localStorage.getItem('brisel_asistentes'))), []);
    assert.equal(await chip(pagina), 'General');
    assert.equal(await pagina.$eval('#btnAsistente', (b) => b.classList.contains('activo')), false);
    e.motor.limpiar();
    await enviarTexto(pagina, 'y ahora');
    await finTurno(pagina);
    assert.equal((await sistemaDelUltimoChat()).length, 1);
    assert.equal((await conversaciones(pagina))[0].asistente, a.id);

    // Cambiar de asistente con mensajes: lo dice y el turno siguiente lleva las nuevas instrucciones.
    await menuAsistente(pagina, 'Corrector');
    await avisoDice(pagina, 'A partir de ahora: Corrector');
    e.motor.limpiar();
    await enviarTexto(pagina, 'haber si nos vemos');
    await finTurno(pagina);
    assert.match((await sistemaDelUltimoChat())[1], /^Actúas como corrector de estilo profesional\./);
    assert.equal(await pagina.evaluate(() => window.__xss), undefined);
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('inicio en la Nube con sesión: saludo por la hora, atajos y lo que hace cada uno', async () => {
  e.nube.entrar({ apodo: 'Ana María' });
  const { pagina, propios } = await abrirChat(e, { antes: async (p) => {
    await p.clock.setFixedTime(new Date(2026, 11, 16, 12, 59));
    await sembrar({ ajustes: { modo: 'nube' } })(p);
  } });
  try {
    await pagina.waitForSelector('main.vacio');
    assert.equal(await texto(pagina, '.saludoInicio'), 'Buenos días, Ana.');
    assert.equal(await texto(pagina, '.lineaInicio'), '¿En qué te ayudo hoy?');
    assert.deepEqual(await pagina.$$eval('#atajos .ideasInicio > *', (l) => l.map((n) => n.textContent)), [
      'Preguntar sobre GTA 6', 'Noticias de hoy', 'Crear un recordatorio', 'Hacer una lista', 'Escribir un correo',
      'Resumir un PDF', 'Preguntar por una foto', 'Explícame algo', 'Traducir', 'Dame ideas', 'Jugar a rol']);
    assert.equal(await pagina.getAttribute('#atajos a.atajo', 'href'), 'rol.html');
    assert.equal(await pagina.getAttribute('#atajos .ideasInicio', 'aria-label'), 'Ideas para empezar');
    assert.equal(await pagina.getAttribute('#atajos .filaAsis', 'aria-label'), 'Asistentes');
    assert.equal(await texto(pagina, '#lineaAsis'), 'General: Para cualquier pregunta o tarea');

    // Atajos que ponen texto y, algunos, eligen asistente para la conversación nueva.
    const atajo = (etq) => pagina.click(`#atajos .atajo:text-is("${etq}")`);
    for (const [etq, entrada, asis] of [
      ['Crear un recordatorio', 'Recuérdame ', 'General'],
      ['Hacer una lista', 'Hazme la lista de la compra para ', 'General'],
      ['Explícame algo', 'Explícame como si tuviera 12 años: ', 'General'],
      ['Escribir un correo', 'Escríbeme un correo para ', 'Redactor'],
      ['Traducir', 'Traduce al inglés: ', 'Traductor'],
      ['Preguntar sobre GTA 6', null, 'GTA 6'],
    ]) {
      await pagina.fill('#entrada', '');
      await atajo(etq);
      if (entrada !== null) {
        assert.equal(await pagina.inputValue('#entrada'), entrada, etq);
        assert.deepEqual(await pagina.$eval('#entrada', (t) => [t.selectionStart, document.activeElement === t]), [entrada.length, true], etq);
      }
      assert.equal(await chip(pagina), asis, etq);
      const pulsada = await pagina.$eval('#atajos .pildora[aria-pressed="true"]', (b) => b.textContent);
      assert.equal(pulsada, asis, etq);
    }
    assert.match(await texto(pagina, '#lineaAsis'), /^GTA 6: Misiones, dinero, coches y mapa, sin destripes · Por ejemplo: «/);
    // Una píldora elige el asistente; General vuelve a dejar la línea sin ejemplo.
    await pagina.click('#atajos .pildora[data-asis="general"]');
    assert.equal(await chip(pagina), 'General');
    assert.equal(await texto(pagina, '#lineaAsis'), 'General: Para cualquier pregunta o tarea');

    // «Noticias de hoy» busca una sola vez y envía; «Dame ideas» envía.
    e.nube.fijar('chat', { tipo: 'application/x-ndjson', lineas: [{ texto: 'Vale.' }] });
    await pagina.fill('#entrada', '');
    await atajo('Noticias de hoy');
    await finTurno(pagina);
    await hastaQue(() => cuerposNube('chat').length === 1, { que: 'el chat de las noticias' });
    let [cuerpo] = cuerposNube('chat');
    assert.equal(cuerpo.buscar, true);
    assert.equal(cuerpo.mensajes.at(-1).content, '¿Qué ha pasado hoy? Resume las noticias más importantes con sus fuentes.');
    await pagina.click('#nueva');
    await pagina.waitForSelector('main.vacio');
    await atajo('Dame ideas');
    await finTurno(pagina);
    await hastaQue(() => cuerposNube('chat').length === 2, { que: 'el chat de las ideas' });
    cuerpo = cuerposNube('chat')[1];
    assert.equal(cuerpo.buscar, false);
    assert.equal(cuerpo.mensajes.at(-1).content, 'Dame 10 ideas originales para este fin de semana');
    e.nube.olvidar('chat');
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('los atajos que abren el selector lo acotan y su lista vuelve al elegir, al cancelar y con el foco', async () => {
  const { pagina, propios } = await abrirChat(e, { antes: sembrar({ ajustes: { modo: 'nube' } }) });
  try {
    await pagina.waitForSelector('main.vacio');
    const delModo = await pagina.getAttribute('#archivo', 'accept');
    assert.match(delModo, /^image\/\*,\.pdf,/);
    const PNG = { name: 'foto.png', mimeType: 'image/png', buffer: Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=', 'base64') };
    const TXT = { name: 'notas.txt', mimeType: 'text/plain', buffer: Buffer.from('hola') };
    for (const [etq, acepta, entrada, fin] of [
      ['Resumir un PDF', ACEPTA_DOCS, 'Resúmelo en 5 puntos clave', 'cancel'],
      ['Preguntar por una foto', 'image/*', '¿Qué ves en esta foto? Explícamelo.', 'cancel'],
      ['Resumir un PDF', ACEPTA_DOCS, 'Resúmelo en 5 puntos clave', 'focus'],
      ['Preguntar por una foto', 'image/*', '¿Qué ves en esta foto? Explícamelo.', 'boton'],
      ['Resumir un PDF', ACEPTA_DOCS, 'Resúmelo en 5 puntos clave', TXT],
      ['Preguntar por una foto', 'image/*', '¿Qué ves en esta foto? Explícamelo.', PNG],
    ]) {
      const caso = `${etq} / ${fin.name || fin}`;
      const [selector] = await Promise.all([pagina.waitForEvent('filechooser'), pagina.click(`#atajos .atajo:text-is("${etq}")`)]);
      assert.equal(await pagina.inputValue('#entrada'), entrada, caso);
      assert.equal(await pagina.getAttribute('#archivo', 'accept'), acepta, caso);
      if (fin === 'cancel') await pagina.dispatchEvent('#archivo', 'cancel');
      else if (fin === 'focus') await pagina.evaluate(() => window.dispatchEvent(new Event('focus')));
      else if (fin === 'boton') {
        // Sin cancel ni foco: el botón de adjuntar abre ya con la lista del modo.
        const [otro] = await Promise.all([pagina.waitForEvent('filechooser'), pagina.click('#btnAdjuntar')]);
        assert.equal(await pagina.getAttribute('#archivo', 'accept'), delModo, caso);
        assert.ok(otro);
      } else await selector.setFiles(fin);
      assert.equal(await pagina.getAttribute('#archivo', 'accept'), delModo, caso);
    }
    await hastaQue(() => pagina.$$eval('#adjuntos .adjunto', (l) => l.length === 2), { que: 'los dos adjuntos' });
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('lo que llega de la nube o de lo guardado se ve como texto; 24 propios quitan «Crear» del inicio', async () => {
  e.nube.entrar({ apodo: HOSTIL.replace(/ /g, '') });
  const veinticuatro = Array.from({ length: 24 }, (_, i) => ({ id: 'p-prop' + String(i).padStart(2, '0'), nombre: `<b>N${i}</b>`, instr: 'x' }));
  const { pagina, propios } = await abrirChat(e, { antes: async (p) => {
    await sembrar({ ajustes: { modo: 'nube' } })(p);
    await p.addInitScript((l) => { if (!localStorage.getItem('brisel_asistentes')) localStorage.setItem('brisel_asistentes', JSON.stringify(l)); }, veinticuatro);
  } });
  try {
    await pagina.waitForSelector('main.vacio');
    assert.match(await texto(pagina, '.saludoInicio'), /^(Buenos días|Buenas tardes|Buenas noches), <imgsrc=xonerror="window.__xss=1">\.$/);
    assert.equal(await pagina.$$eval('.portada img, #atajos b', (l) => l.length), 1, 'solo la negrita del nombre en la línea');
    assert.equal(await pagina.$$eval('#atajos .pildora[data-asis^="p-"]', (l) => l.map((b) => b.textContent).join()),
      veinticuatro.map((a) => a.nombre).join());
    assert.equal(await pagina.$('#atajos .pildora.crear'), null);
    await pagina.click('#btnAsistente');
    assert.ok(await pagina.$('.menuFlot button:has(.mfTit:text-is("Crear asistente…"))'));
    assert.equal(await pagina.$$eval('.menuFlot b', (l) => l.length), 0);
    await pagina.keyboard.press('Escape');
    assert.equal(await pagina.evaluate(() => window.__xss), undefined);
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('?asis= elige el asistente de la conversación nueva, también uno propio; un id que no existe no cambia nada', async () => {
  const propio = { id: 'p-revisor1', nombre: 'Revisor', instr: 'Revisa.', ico: 'tramites' };
  for (const [id, esperado] of [['corrector', 'Corrector'], [propio.id, 'Revisor'], ['nadie', 'General']]) {
    const { pagina, propios } = await abrirChat(e, { ruta: '/?asis=' + id, antes: async (p) => {
      await sembrar()(p);
      await p.addInitScript((a) => localStorage.setItem('brisel_asistentes', JSON.stringify([a])), propio);
    } });
    try {
      await pagina.waitForSelector('main.vacio');
      assert.equal(await chip(pagina), esperado, id);
      assert.equal(await pagina.$eval('#atajos .pildora[aria-pressed="true"]', (b) => b.textContent), esperado, id);
      if (esperado !== 'General') {
        assert.equal(new URL(pagina.url()).search, '', id);
        assert.equal(await pagina.evaluate(() => document.activeElement.id), 'entrada', id);
      }
      assert.deepEqual(propios(), []);
    } finally {
      await pagina.close();
    }
  }
});

test('máquina de escribir: con movimiento reducido, ejemplos enteros; se calla al escribir y vuelve al vaciar', async () => {
  const { pagina, propios } = await abrirChat(e, { antes: async (p) => {
    await p.emulateMedia({ reducedMotion: 'reduce' });
    await sembrar()(p);
  } });
  try {
    await pagina.waitForSelector('main.vacio');
    const ejemplo = () => pagina.getAttribute('#entrada', 'placeholder');
    const primero = await hastaQue(async () => { const t = await ejemplo(); return t !== 'Escribe a Brisel…' && t; }, { que: 'el primer ejemplo' });
    assert.match(primero, /^.{10,}…$/);
    const segundo = await hastaQue(async () => { const t = await ejemplo(); return t !== primero && t; }, { que: 'el segundo ejemplo' });
    assert.match(segundo, /^.{10,}…$/);
    await pagina.fill('#entrada', 'hola');
    assert.equal(await ejemplo(), 'Escribe a Brisel…');
    await pagina.fill('#entrada', '');
    await hastaQue(async () => (await ejemplo()) !== 'Escribe a Brisel…', { que: 'la máquina otra vez' });
    // Otro asistente: la máquina para y queda su texto.
    await pagina.click('#atajos .pildora[data-asis="profesor"]');
    assert.equal(await ejemplo(), 'Profesor: Explícame las fracciones como si tuviera 12 años…');
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});
