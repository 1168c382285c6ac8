// Privado de verdad: una sesión entera en modo Privado (primera vez, descarga del modelo, un
// mensaje escrito con una imagen pegada y un documento adjunto, otra respuesta, editar y
// exportar) contra el lanzador real, el motor falso y la nube falsa, con el equipo vinculado a una
// cuenta y desvinculado al final para que la sincronización y la vinculación también trabajen. Se
// apunta todo lo que pide el navegador y todo lo que el lanzador manda fuera. Lo escrito, lo
// adjuntado y lo que contesta el modelo solo llegan al motor local; lo que sale del equipo son
// exactamente las llamadas que el README nombra en «Privacidad».
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { RAIZ } from '../comun/lanzador.mjs';
import { historialDe } from '../falsos/nube-datos.mjs';
import { escenario, abrirChat, arrancada, pantalla, hastaQue, finTurno, fichas, esperarMotor, renombrarAbierta } from './comun-chat.mjs';

// Marcas que no pueden salir de casualidad en ninguna otra parte.
const MARCA = {
  escrito: 'MARCA-ESCRITO-7f3a9c51',
  imagen: 'MARCA-IMAGEN-2b8e41d0',
  documento: 'MARCA-DOCUMENTO-c05d17aa',
  respuesta: 'MARCA-RESPUESTA-91e6fa3b',
  otra: 'MARCA-OTRA-5a0c2e99',
  editado: 'MARCA-EDITADO-4d2b7e16',
};
const PNG = readFileSync(path.join(RAIZ, 'web/iconos/apple-180.png'));

// Las llamadas que salen del equipo en Privado, tal como las lista el README bajo «Privacidad»:
// una línea «- `MÉTODO /ruta`: por qué» por llamada. Es la única lista: la prueba la lee de ahí.
export function llamadasPermitidas(readme = readFileSync(path.join(RAIZ, 'README.md'), 'utf8')) {
  const seccion = /^## Privacidad\n([\s\S]*?)(?=^## |(?![\s\S]))/m.exec(readme);
  assert.ok(seccion, 'el README tiene la sección «Privacidad»');
  const lista = [];
  for (const l of seccion[1].split('\n')) {
    const m = /^- `([A-Z]+) (\/[^`\s?]*|\{[^}`]+\})`: (.+)$/.exec(l);
    if (m) lista.push({ metodo: m[1], ruta: m[2], porque: m[3].trim() });
  }
  assert.ok(lista.length > 0, 'la sección lista alguna llamada');
  return lista;
}
const clave = (metodo, ruta) => `${metodo} ${ruta}`;

// Llamadas cuya dirección no es fija y la lista nombra entre llaves: cómo reconocerlas.
const VARIABLES = {
  // La foto de perfil de la cuenta: el navegador la pide a la dirección que da la nube.
  '{foto de la cuenta}': (url) => {
    const u = e.nube.datos.usuario ?? {};
    return [u.foto, ...Object.values(u.fotos ?? {})].filter(Boolean).some((f) => new URL(f).href === url.href);
  },
};
// La clave de la lista para una petición a `url`: la variable que la reconoce o su ruta.
const claveDe = (metodo, url, ruta = url.pathname) =>
  clave(metodo, Object.keys(VARIABLES).find((v) => VARIABLES[v](url)) ?? ruta);

// Las formas en que una marca podría viajar: tal cual y en base64 (con cualquier alineación; se
// quitan los caracteres de los bordes, que dependen de los bytes vecinos).
function formas(marca) {
  const f = [marca];
  for (let relleno = 0; relleno < 3; relleno++) {
    const b64 = Buffer.concat([Buffer.alloc(relleno, 0x20), Buffer.from(marca)]).toString('base64');
    f.push(b64.slice(4, -4));
  }
  return f;
}

// Lo que contiene de la conversación un trozo de bytes: [nombre de la marca o del dato, ...].
function fugas(bytes, datos) {
  const b = Buffer.isBuffer(bytes) ? bytes : Buffer.from(String(bytes ?? ''));
  const crudo = b.toString('latin1');
  // También descodificado de una dirección o un formulario (el base64 lleva «+» y «/»).
  let descodificado = crudo;
  try { descodificado = decodeURIComponent(crudo.replace(/\+/g, ' ')); } catch { /* no lo era */ }
  let sinMas = crudo;
  try { sinMas = decodeURIComponent(crudo); } catch { /* no lo era */ }
  const textos = [crudo, descodificado, sinMas];
  const halladas = [];
  for (const [nombre, valores] of Object.entries(datos)) {
    if (valores.some((v) => (Buffer.isBuffer(v) ? b.indexOf(v) >= 0 : textos.some((t) => t.includes(v))))) halladas.push(nombre);
  }
  return halladas;
}

let e;
const delNavegador = []; // { metodo, url, cabeceras, cuerpo }
before(async () => {
  // Motor en marcha sin ningún modelo: la primera vez pide descargar uno.
  let n = 0;
  const respuesta = () => (n++ === 0
    ? `Leído. ${MARCA.respuesta}: la imagen y el documento están bien.`
    : `Otra versión. ${MARCA.otra} y, tras editar, lo mismo.`);
  e = await escenario({ motor: { modelos: [], respuesta } });
  // La cuenta ya tiene una conversación de Nube de otro equipo: la sincronización la traerá.
  const h = historialDe(e.nube.datos, e.nube.datos.usuario.email);
  const deNube = { id: 'nube-otro-equipo', titulo: 'Receta de otro equipo', fecha: Date.now(), asistente: 'general',
    mensajes: [{ role: 'user', content: 'Una receta', visible: 'Una receta' },
      { role: 'assistant', content: 'Tortilla.', texto: 'Tortilla.', modelo: 'brisel-nube', modo: 'nube' }] };
  h.entradas.set(deNube.id, { id: deNube.id, act: Date.now(), c: deNube, seq: ++h.secuencia });
  const apuntar = (req) => delNavegador.push({ metodo: req.method(), url: req.url(), cabeceras: req.headers(), cuerpo: req.postDataBuffer() });
  e.nav.on('request', apuntar);
});
after(async () => { await e?.cerrar(); });

// Pega una imagen en la entrada, como tras copiarla en otro programa.
function pegarImagen(pagina, buffer, nombre) {
  return pagina.evaluate(({ b64, nombre }) => {
    const bin = atob(b64);
    const bytes = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
    const dt = new DataTransfer();
    dt.items.add(new File([bytes], nombre, { type: 'image/png' }));
    const entrada = document.getElementById('entrada');
    entrada.focus();
    entrada.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
  }, { b64: buffer.toString('base64'), nombre });
}

const ultimaRespuesta = (pagina) => pagina.evaluate(() => [...document.querySelectorAll('.msg.ia .respuesta')].at(-1)?.textContent ?? '');

test('una sesión entera en Privado: nada de la conversación sale del equipo y lo que sale está en la lista del README', async () => {
  const permitidas = llamadasPermitidas();
  const { pagina, propios } = await abrirChat(e);

  // Primera vez: el motor está, falta el modelo; se descarga el recomendado.
  assert.equal(await pantalla(pagina), 'primera-vez');
  await pagina.click('#btnDescargarSugerido');
  await hastaQue(async () => (await pantalla(pagina)) === 'inicio', { ms: 30000, que: 'la pantalla de inicio tras descargar' });
  assert.ok(e.motor.peticiones.some((p) => p.ruta === '/api/pull'), 'el modelo se pidió al motor local');
  await esperarMotor(pagina, 'escritorio', true);
  assert.equal(await pagina.isVisible('#modos'), true, 'la nube está disponible: el modo Privado es una elección');

  // Vincular el equipo a la cuenta con el código, sin salir de Privado.
  await pagina.click('#zonaCuenta [data-vincular]');
  await hastaQue(() => e.nube.codigos.length === 1, { que: 'el código de vinculación' });
  e.nube.confirmar();
  await pagina.waitForSelector('#zonaCuenta .cuenta', { timeout: 15000 });
  // Al volver a abrir la página con la cuenta vinculada, la sincronización arranca y la baja.
  await pagina.reload();
  await arrancada(pagina);
  await hastaQue(() => pagina.evaluate(() => document.getElementById('lista').textContent.includes('Receta de otro equipo')),
    { que: 'la conversación de Nube bajada del historial' });
  await esperarMotor(pagina, 'escritorio', true); // con la cuenta vinculada, sigue en Privado

  // Un mensaje escrito, con una imagen pegada y un documento adjunto.
  await pegarImagen(pagina, PNG, `captura-${MARCA.imagen}.png`);
  await pagina.setInputFiles('#archivo', { name: `notas-${MARCA.documento}.txt`, mimeType: 'text/plain',
    buffer: Buffer.from(`Acta de la reunión.\nDato confidencial: ${MARCA.documento}\n`) });
  await hastaQue(async () => (await fichas(pagina)).length === 2, { que: 'las dos fichas de adjuntos' });
  await pagina.fill('#entrada', `Resume esto, por favor. ${MARCA.escrito}`);
  await pagina.press('#entrada', 'Enter');
  await finTurno(pagina);
  assert.match(await ultimaRespuesta(pagina), new RegExp(MARCA.respuesta));

  // Otra respuesta a la misma pregunta.
  await pagina.click('.msg.ia [data-accion="otra"]');
  await hastaQue(async () => (await ultimaRespuesta(pagina)).includes(MARCA.otra), { que: 'la otra respuesta' });
  await finTurno(pagina);

  // Editar la pregunta y mandarla de nuevo.
  await pagina.click('.msg.yo .editarMsg');
  await hastaQue(() => pagina.inputValue('#entrada'), { que: 'la pregunta en la entrada' });
  await pagina.fill('#entrada', `Resume esto, mejor en una línea. ${MARCA.editado}`);
  await pagina.press('#entrada', 'Enter');
  await finTurno(pagina);
  // Y una pregunta más: la respuesta anterior vuelve al motor como parte de la conversación.
  await pagina.fill('#entrada', 'Gracias. ¿Algo más?');
  await pagina.press('#entrada', 'Enter');
  await finTurno(pagina);

  // Exportar la conversación como Markdown: se hace en la página.
  await pagina.click('#btnExportar');
  const [descarga] = await Promise.all([pagina.waitForEvent('download'), pagina.locator('.menuFlot button').first().click()]);
  const exportado = readFileSync(await descarga.path(), 'utf8');
  assert.ok(exportado.includes(MARCA.editado) && exportado.includes(MARCA.otra), 'lo exportado tiene la conversación');

  // Renombrar la conversación de Nube la sube con lo que haya en la cola: si la de Privado
  // estuviera en ella, iría en esa misma subida.
  const desde = e.nube.peticiones.length;
  await pagina.click('#lista .conv:has-text("Receta de otro equipo") .convTitulo');
  await renombrarAbierta(pagina, 'Receta renombrada');
  const subida = await e.nube.esperarPeticion((p) => p.nombre === 'historial' && p.metodo === 'POST', { desde });
  assert.deepEqual(subida.json.subir.map((c) => c.id), ['nube-otro-equipo']);

  // Otro arranque con todo guardado, y desvincular el equipo al final.
  await pagina.reload();
  await arrancada(pagina);
  await pagina.click('#zonaCuenta .cuenta');
  await pagina.waitForSelector('#dlgMiCuenta[open]');
  await pagina.click('#lnkSalir');
  await hastaQue(() => e.nube.revocados.length === 1, { que: 'el token revocado' });

  // Lo que vio el motor local: todo, incluida la imagen tal como la mandó la página.
  const chats = e.motor.peticiones.filter((p) => p.ruta === '/api/chat').map((p) => p.json);
  assert.ok(chats.length >= 4, `cuatro turnos en el motor local: ${chats.length}`);
  const alMotor = JSON.stringify(chats);
  for (const m of ['escrito', 'documento', 'editado', 'otra']) assert.ok(alMotor.includes(MARCA[m]), `el motor recibió ${m}`);
  const imagenes = chats.flatMap((c) => c.messages.flatMap((m) => m.images ?? []));
  assert.ok(imagenes.length > 0, 'la imagen llegó al motor');

  // Todo lo que identifica la conversación: las marcas en sus formas, la imagen original y la que
  // recibió el motor (en base64 y en bytes, un trozo del medio basta).
  const datos = Object.fromEntries(Object.entries(MARCA).map(([k, v]) => [k, formas(v)]));
  const medio = (b) => b.subarray(Math.floor(b.length / 2) - 32, Math.floor(b.length / 2) + 32);
  datos.pixeles = [medio(PNG), ...new Set(imagenes)].flatMap((x) => (Buffer.isBuffer(x) ? [x] : [x.slice(100, 164), medio(Buffer.from(x, 'base64'))]));

  // El navegador: solo el lanzador en 127.0.0.1; y solo "/api/" (el motor local) lleva la conversación.
  const origen = new URL(e.url).origin;
  const fuera = [];
  for (const r of delNavegador) {
    const u = new URL(r.url);
    if (u.protocol === 'blob:' || u.protocol === 'data:') continue; // hechos en la propia página
    const todo = Buffer.concat([Buffer.from(r.url + JSON.stringify(r.cabeceras)), r.cuerpo ?? Buffer.alloc(0)]);
    if (u.origin !== origen) { fuera.push({ donde: 'navegador', llamada: claveDe(r.metodo, u, u.href), fugas: fugas(todo, datos) }); continue; }
    if (u.pathname.startsWith('/api/')) continue;
    const f = fugas(todo, datos);
    if (u.pathname.startsWith('/nube/')) fuera.push({ donde: 'navegador', llamada: clave(r.metodo, u.pathname), fugas: f });
    else assert.deepEqual(f, [], `${r.metodo} ${u.pathname} (al lanzador) lleva la conversación`);
  }
  // La nube: todo lo que recibió salió del equipo, por el lanzador (que se presenta como
  // Brisel-Escritorio) o pedido por el navegador directamente.
  for (const p of e.nube.peticiones) {
    const todo = Buffer.concat([Buffer.from(p.ruta + '?' + p.consultaCruda + JSON.stringify(p.cabeceras)), p.cuerpo]);
    const donde = /^Brisel-Escritorio\//.test(p.cabeceras['user-agent'] ?? '') ? 'lanzador' : 'navegador';
    fuera.push({ donde, llamada: claveDe(p.metodo, new URL(p.ruta + (p.consultaCruda ? '?' + p.consultaCruda : ''), e.nube.url)), fugas: fugas(todo, datos) });
  }

  // Nada de la conversación fuera, y ninguna llamada que la lista no nombre.
  assert.deepEqual(fuera.filter((f) => f.fugas.length), [], 'llamadas fuera del equipo con algo de la conversación');
  const nombradas = new Set(permitidas.map((l) => clave(l.metodo, l.ruta)));
  assert.deepEqual([...new Set(fuera.map((f) => f.llamada))].filter((k) => !nombradas.has(k)), [],
    'llamadas fuera del equipo que el README no nombra en «Privacidad»');
  // La página en el escritorio mira la nube (por eso se ofrece el modo Nube) y la prueba lo ve.
  // Y la sesión ha hecho todas las que la lista nombra: la lista no guarda llamadas que ya no existen.
  assert.deepEqual([...nombradas].filter((k) => !fuera.some((f) => f.llamada === k)), [], 'llamadas de la lista que la sesión no hizo');
  assert.ok(fuera.some((f) => f.donde === 'navegador' && f.llamada === 'GET /nube/info'));

  // Ningún trabajador de servicio en el escritorio: nada que pida por su cuenta.
  assert.equal(e.nav.serviceWorkers().length, 0);
  assert.deepEqual(await pagina.evaluate(async () => (await navigator.serviceWorker.getRegistrations()).length), 0);
  assert.deepEqual(propios(), []);
});

test('la lista del README: una línea por llamada, con su porqué, sin repetidas y nada de "/api/"', () => {
  const lista = llamadasPermitidas();
  const claves = lista.map((l) => clave(l.metodo, l.ruta));
  assert.equal(new Set(claves).size, claves.length, 'sin repetidas');
  for (const l of lista) {
    assert.ok(l.porque.length >= 20, `${clave(l.metodo, l.ruta)} dice por qué existe`);
    assert.ok(l.ruta.startsWith('/nube/') || l.ruta in VARIABLES, `${l.ruta}: una ruta de la nube o una dirección que la prueba sabe reconocer`);
  }
  // Una llamada nueva no nombrada se nota: la lectura no acepta cualquier cosa.
  assert.deepEqual(llamadasPermitidas('## Privacidad\n\n- `GET /nube/info`: saber si la nube está disponible.\n\n## Otra\n- `POST /nube/chat`: no cuenta\n')
    .map((l) => clave(l.metodo, l.ruta)), ['GET /nube/info']);
});
