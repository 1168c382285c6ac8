// Varias pestañas sobre la misma cuenta: lo que manda es lo guardado, no lo que cada una tiene en
// memoria. Apagar la sincronización, borrar la nube o cambiar de cuenta en una pestaña detiene las
// subidas de la otra; los asistentes creados en dos pestañas se quedan los dos; el texto de
// «Borrar todas» sigue al ajuste. Con todos los núcleos ocupados y repetido, para que las
// carreras se vean.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, abrirChat, sembrar, hastaQue, hastaAviso, apuntarAvisos, renombrarAbierta } from './comun-chat.mjs';
import { ocuparNucleos } from '../comun/carga.mjs';

const ANA = 'ana@ejemplo.es';
const BETO = 'beto@ejemplo.es';
const VUELTAS = 2;

let e;
let soltarNucleos;
before(async () => {
  e = await escenario({ motor: {}, nube: {} });
  soltarNucleos = ocuparNucleos();
});
after(async () => {
  await soltarNucleos?.();
  await e?.cerrar();
});
beforeEach(() => {
  e.nube.olvidar('historial');
  e.nube.datos.historial.cuentas.clear();
  e.nube.peticiones.length = 0;
});

const guardada = (id, titulo) => ({ id, titulo, fecha: Date.now(), asistente: 'general',
  mensajes: [{ role: 'user', content: titulo, visible: titulo }, { role: 'assistant', texto: 'ok', content: 'ok', modo: 'nube' }] });
// Apunta cada subida que la página intenta (antes de que salga hacia la nube).
function apuntarSubidas() {
  window.__subidas = [];
  const original = window.fetch;
  window.fetch = function (ruta, op) {
    if (String(ruta).includes('/nube/historial') && op && op.method === 'POST') window.__subidas.push(JSON.parse(op.body));
    return original.apply(this, arguments);
  };
}
const subidasDe = (pagina) => pagina.evaluate(() => window.__subidas.filter((b) => (b.subir || []).length));
const leerGuardado = (pagina, clave) => pagina.evaluate((k) => localStorage.getItem(k), clave);
const enLaNube = (correo) => e.nube.datos.historial.cuentas.get(correo)?.entradas ?? new Map();

// Dos pestañas con la cuenta de Ana; la primera sincroniza (ya subió la conversación sembrada).
async function dosPestanas() {
  e.nube.entrar();
  const conv = guardada('c1', 'Presupuesto');
  const uno = await abrirChat(e, { antes: async (p) => { await sembrar({ ajustes: { modo: 'nube' }, conversaciones: [conv] })(p); await p.addInitScript(apuntarSubidas); } });
  await e.nube.esperarPeticion((p) => p.nombre === 'historial' && p.metodo === 'POST' && p.json.subir?.some((r) => r.id === 'c1'));
  const dos = await abrirChat(e, { antes: async (p) => { await p.addInitScript(apuntarAvisos); await p.addInitScript(apuntarSubidas); } });
  return { uno, dos };
}
// Y además la primera tiene un cambio por subir que la nube no aceptó aún (un 500: queda en la
// cola para reintentar).
async function dosPestanasConPendiente() {
  const { uno, dos } = await dosPestanas();
  e.nube.fijar('historial', { estado: 500, cuerpo: { error: 'caída' } });
  const desde = e.nube.peticiones.length;
  await uno.pagina.click('#lista .conv[data-id="c1"] .convTitulo');
  await renombrarAbierta(uno.pagina, 'Presupuesto 2027');
  await e.nube.esperarPeticion((p) => p.nombre === 'historial' && p.metodo === 'POST' && p.json.subir?.some((r) => r.titulo === 'Presupuesto 2027'), { desde });
  e.nube.olvidar('historial');
  assert.deepEqual(JSON.parse(await leerGuardado(uno.pagina, 'brisel_sync_' + ANA + '_pend')).cola, ['c1'], 'el cambio queda pendiente');
  return { uno, dos };
}

async function abrirAjustes(pagina) {
  await pagina.click('#btnAjustes');
  await pagina.waitForSelector('#dlgAjustes[open]');
}

// Lo que hace cada pestaña «dos» y lo que la primera debe ver guardado antes de su próxima subida.
const CAMBIOS = [
  ['apagar la sincronización', async (dos) => {
    await abrirAjustes(dos);
    await dos.setChecked('#ajSync', false);
    await dos.click('#btnGuardarAjustes');
    await hastaAviso(dos, 'Ajustes guardados');
  }, ['brisel_ajustes', (v) => JSON.parse(v).sincronizar === false]],
  ['borrar el historial de la nube', async (dos) => {
    await abrirAjustes(dos);
    dos.once('dialog', (d) => d.accept());
    await dos.click('#btnBorrarNube');
    await hastaAviso(dos, 'Historial borrado de la nube. La sincronización queda desactivada en este equipo.');
  }, ['brisel_ajustes', (v) => JSON.parse(v).sincronizar === false]],
  ['cambiar de cuenta', async (dos) => {
    e.nube.entrar({}, BETO);
    await dos.reload();
    await dos.waitForSelector('main:not([aria-busy])', { state: 'attached' });
  }, ['brisel_sync_cuenta', (v) => JSON.parse(v) === BETO]],
];

test('apagar, borrar la nube o cambiar de cuenta en una pestaña detiene la subida pendiente de la otra', async () => {
  for (let vuelta = 0; vuelta < VUELTAS; vuelta++) {
    for (const [caso, hacer, [clave, visto]] of CAMBIOS) {
      const que = `${caso} (vuelta ${vuelta + 1})`;
      e.nube.datos.historial.cuentas.clear();
      const { uno, dos } = await dosPestanasConPendiente();
      try {
        await hacer(dos.pagina);
        const desde = e.nube.peticiones.length;
        // La primera pestaña ya ve guardado el cambio de la otra.
        await hastaQue(async () => { const v = await leerGuardado(uno.pagina, clave); return v && visto(v); }, { que: 'el cambio en la primera: ' + que });
        const antes = (await subidasDe(uno.pagina)).length;
        // Al ocultarse, la pestaña que sincroniza sube lo pendiente al momento.
        await uno.pagina.evaluate(() => {
          Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
          document.dispatchEvent(new Event('visibilitychange'));
        });
        assert.equal((await subidasDe(uno.pagina)).length, antes, 'la primera no intenta subir: ' + que);
        // Una petición de la misma pestaña después: cuando llega, la nube ya habría visto cualquier subida.
        await uno.pagina.evaluate(() => fetch('/nube/info', { cache: 'no-store' }));
        await e.nube.esperarPeticion((p) => p.nombre === 'info', { desde });
        const tras = e.nube.peticiones.slice(desde).filter((p) => p.nombre === 'historial' && p.metodo === 'POST' && p.json.subir?.some((r) => r.id === 'c1'));
        assert.deepEqual(tras.map((p) => p.json.subir.map((r) => r.titulo)), [], 'nada llega a la nube: ' + que);
        assert.equal(enLaNube(BETO).has('c1'), false, 'nada de Ana en la cuenta de Beto: ' + que);
        assert.deepEqual([...uno.propios(), ...dos.propios()].filter((t) => !/status of 500/.test(t)), [], que);
      } finally {
        await uno.pagina.close();
        await dos.pagina.close();
      }
    }
  }
});

test('el texto de «Borrar todas», el tema y el perfil siguen a lo guardado por la otra pestaña', async () => {
  const CON_NUBE = '¿Borrar todas tus conversaciones? Se borrarán también de tu cuenta y de tus otros dispositivos. No se puede deshacer.';
  const AQUI = '¿Borrar todas las conversaciones de este equipo? No se puede deshacer.';
  const pregunta = async (pagina) => {
    await abrirAjustes(pagina);
    const texto = new Promise((ok) => pagina.once('dialog', async (d) => { ok(d.message()); await d.dismiss(); }));
    await pagina.click('#btnBorrarTodas');
    const t = await texto;
    await pagina.keyboard.press('Escape');
    return t;
  };
  for (let vuelta = 0; vuelta < VUELTAS; vuelta++) {
    const { uno, dos } = await dosPestanas();
    try {
      assert.equal(await pregunta(dos.pagina), CON_NUBE, 'la segunda, con la sincronización encendida');
      await abrirAjustes(uno.pagina);
      await uno.pagina.setChecked('#ajSync', false);
      await uno.pagina.click('#segTema [data-v="oscuro"]');
      await uno.pagina.fill('#pfApodo', 'Lucía');
      await uno.pagina.click('#btnGuardarAjustes');
      await hastaQue(async () => JSON.parse(await leerGuardado(dos.pagina, 'brisel_ajustes')).sincronizar === false, { que: 'el ajuste en la segunda' });
      // Su pantalla sigue a lo guardado por la otra.
      await hastaQue(() => dos.pagina.evaluate(() => document.documentElement.getAttribute('data-tema') === 'oscuro'), { que: 'el tema en la segunda' });
      for (const p of [uno.pagina, dos.pagina]) assert.equal(await pregunta(p), AQUI, 'apagada en la primera');
      assert.equal(await dos.pagina.isChecked('#ajSync'), false, 'la casilla de la segunda sigue a lo guardado');
      assert.equal(await dos.pagina.inputValue('#pfApodo'), 'Lucía', 'el perfil guardado por la otra');
    } finally {
      await uno.pagina.close();
      await dos.pagina.close();
    }
  }
});

test('asistentes creados en dos pestañas: se quedan los dos tras recargar y cada pestaña ve el de la otra', async () => {
  const crear = async (pagina, nombre) => {
    await pagina.click('#btnAsistente');
    await pagina.waitForSelector('.menuFlot');
    await pagina.click('.menuFlot button:has(.mfTit:text-is("Crear asistente…"))');
    await pagina.waitForSelector('#dlgAsistente[open]');
    await pagina.fill('#asNombre', nombre);
    await pagina.fill('#asInstr', 'Responde como ' + nombre + '.');
    await pagina.click('#dlgAsistente button[type="submit"]');
    await pagina.waitForSelector('#dlgAsistente:not([open])', { state: 'attached' });
  };
  const enMenu = async (pagina) => {
    await pagina.click('#btnAsistente');
    await pagina.waitForSelector('.menuFlot');
    const nombres = await pagina.$$eval('.menuFlot .mfTit', (l) => l.map((n) => n.textContent));
    await pagina.keyboard.press('Escape');
    return nombres;
  };
  const guardados = (pagina) => pagina.evaluate(() => JSON.parse(localStorage.getItem('brisel_asistentes') || '[]').map((a) => a.nombre));
  for (let vuelta = 0; vuelta < VUELTAS + 1; vuelta++) {
    const uno = await abrirChat(e, { antes: sembrar({}) });
    const dos = await abrirChat(e);
    try {
      // Las dos se cargaron sin asistentes propios; cada una crea el suyo.
      await crear(uno.pagina, 'Uno');
      await crear(dos.pagina, 'Dos');
      assert.deepEqual(await guardados(uno.pagina), ['Uno', 'Dos']);
      await hastaQue(async () => (await enMenu(uno.pagina)).includes('Dos'), { que: 'el asistente de la otra pestaña en el menú' });
      await uno.pagina.reload();
      await uno.pagina.waitForSelector('main:not([aria-busy])', { state: 'attached' });
      const menu = await enMenu(uno.pagina);
      assert.ok(menu.includes('Uno') && menu.includes('Dos'), JSON.stringify(menu));
      assert.deepEqual([...uno.propios(), ...dos.propios()], []);
    } finally {
      await uno.pagina.close();
      await dos.pagina.close();
    }
  }
});

test('una conversación que la nube no aceptó se enseña sobre el hilo con su razón, y al recargar se vuelve a intentar', async () => {
  e.nube.entrar();
  const conv = guardada('c9', 'Contrato');
  const pend = { cola: [], borrar: [], apartadas: { c9: 'Demasiados mensajes en una conversación.' } };
  e.nube.fijar('historial', { estado: 409, cuerpo: { error: 'Demasiados mensajes en una conversación.' } });
  const { pagina, propios } = await abrirChat(e, { antes: async (p) => {
    await sembrar({ ajustes: { modo: 'nube' }, conversaciones: [conv] })(p);
    await p.addInitScript((pend) => {
      if (!localStorage.getItem('brisel_sync_ana@ejemplo.es')) {
        localStorage.setItem('brisel_sync_ana@ejemplo.es', JSON.stringify({ subido: 1 }));
        localStorage.setItem('brisel_sync_ana@ejemplo.es_pend', JSON.stringify(pend));
      }
    }, pend);
  } });
  try {
    await pagina.click('#lista .conv[data-id="c9"] .convTitulo');
    await pagina.waitForSelector('#notaSync');
    assert.equal(await pagina.textContent('#notaSync'), 'Esta conversación no se ha guardado en tu cuenta. Demasiados mensajes en una conversación.');
    // Se vuelve a intentar al cargar (la nube aún la rechaza: sigue la nota).
    await e.nube.esperarPeticion((p) => p.nombre === 'historial' && p.metodo === 'POST' && p.json.subir?.some((r) => r.id === 'c9'));
    // Solo sobre su conversación: fuera de ella no está, y vuelve al abrirla.
    await pagina.click('#nueva');
    assert.equal(await pagina.$('#notaSync'), null);
    await pagina.click('#lista .conv[data-id="c9"] .convTitulo');
    assert.equal(await pagina.textContent('#notaSync'), 'Esta conversación no se ha guardado en tu cuenta. Demasiados mensajes en una conversación.');
    e.nube.olvidar('historial');
    await pagina.reload();
    await pagina.waitForSelector('main:not([aria-busy])', { state: 'attached' });
    await hastaQue(() => enLaNube(ANA).has('c9'), { que: 'la conversación subida tras recargar' });
    await pagina.click('#lista .conv[data-id="c9"] .convTitulo');
    await hastaQue(async () => !(await pagina.$('#notaSync')), { que: 'la nota quitada' });
    assert.deepEqual(propios().filter((t) => !/status of 409/.test(t)), []);
  } finally {
    await pagina.close();
  }
});
