// La página del chat servida por el lanzador: esqueleto, disposición, tema, diálogos,
// almacenes y el motor local a través del proxy "/api/" hasta un motor falso.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { arrancarLanzador } from '../comun/lanzador.mjs';
import { abrirNavegador } from '../comun/navegador.mjs';
import { arrancarMotorFalso } from '../falsos/motor.mjs';
import { arrancada, pantalla, finTurno, convVista, conversaciones } from './comun-chat.mjs';
import { cargarModulos } from './modulos-en-pagina.mjs';

const IDS = [
  'lateral', 'logo', 'nueva', 'buscar', 'lista', 'zonaCuenta', 'estado', 'enlaceRol', 'enlaceDev', 'enlaceTelegram',
  'enlaceApp', 'btnInstalar', 'txtInstalar', 'btnModelos', 'btnAjustes', 'btnIdioma', 'btnSalir', 'menuMovil',
  'selector', 'selPunto', 'selNombre', 'modos', 'btnQueModo', 'btnCompartir', 'btnExportar', 'zonaBanner', 'banner',
  'bannerTxt', 'cerrarBanner', 'chat', 'tituloImpresion', 'hilo', 'irAbajo', 'caja', 'adjuntos', 'entrada',
  'btnAdjuntar', 'archivo', 'btnAsistente', 'btnBuscar', 'btnDictar', 'enviar', 'icoEnviar', 'nota', 'atajos', 'velo',
];
// En el escritorio el botón de salir y el enlace al juego se ven; sin nube alcanzable, los modos no.
const OCULTOS = ['enlaceDev', 'enlaceTelegram', 'enlaceApp', 'btnInstalar', 'modos',
  'btnCompartir', 'banner', 'irAbajo', 'btnBuscar', 'btnDictar', 'velo'];
const DIALOGOS = ['dlgModelos', 'dlgCrearCuenta', 'dlgPlanes', 'dlgMiCuenta', 'dlgListas', 'dlgRecordatorios',
  'dlgComprar', 'dlgCodigo', 'dlgInvitar', 'dlgFacturas', 'dlgAnuncio', 'dlgVincular', 'dlgAsistente', 'dlgModos',
  'dlgInstalar', 'dlgSinPrivado', 'dlgCompartir', 'dlgAjustes'];
// Archivos de otras partes del árbol que la cabeza pide; mientras falten, su 404 no es un fallo de esta página.
const RECURSOS_AJENOS = ['/marca.css', '/banner.js', '/i18n.js', '/manifest.webmanifest', '/logo.svg',
  '/iconos/apple-180.png', '/fuentes/sora-latin-wght-normal.woff2', '/favicon.ico'];

let motor;
let lanzador;
let nav;

before(async () => {
  motor = await arrancarMotorFalso();
  lanzador = await arrancarLanzador();
  nav = await abrirNavegador({ locale: 'es-ES', viewport: { width: 1200, height: 800 } });
});

after(async () => {
  await nav?.close();
  await lanzador?.parar();
  await motor?.cerrar();
});

// Abre "/" y apunta los errores sin capturar y los mensajes de error de la consola.
async function abrir({ antes } = {}) {
  const pagina = await nav.newPage();
  const errores = [];
  const consola = [];
  pagina.on('pageerror', (e) => errores.push(e.message));
  pagina.on('console', (m) => {
    if (m.type() === 'error') consola.push({ texto: m.text(), url: m.location().url });
  });
  if (antes) await antes(pagina);
  await pagina.goto(lanzador.url + '/');
  // El arranque de la página termina cuando sabe si el motor está; hasta entonces aún guarda ajustes.
  await arrancada(pagina);
  return { pagina, errores, consola };
}

// La página abierta, más una copia de los módulos cuya interfaz se prueba aquí contra el
// lanzador y el motor falso (window.modulos).
const MODULOS = {
  MotorEscritorio: 'chat/motores/escritorio.js', MotorNavegador: 'chat/motores/navegador.js', MotorNube: 'chat/motores/nube.js',
  aj: 'chat/nucleo/ajustes.js', ponerAj: 'chat/nucleo/ajustes.js', aviso: 'chat/nucleo/aviso.js', idb: 'comun/idb.js', nuevaId: 'comun/ids.js',
};
async function abrirConModulos(opciones) {
  const abierta = await abrir(opciones);
  await cargarModulos(abierta.pagina, MODULOS);
  return abierta;
}

// Un 404 de texto plano con nosniff da dos mensajes: el fallo de carga y el rechazo del tipo.
function erroresPropios({ errores, consola }) {
  const propios = consola.filter((m) => {
    const rechazo = /Refused to (?:execute script|apply style) from '([^']+)'/.exec(m.texto);
    const url = rechazo ? rechazo[1] : /Failed to load resource/.test(m.texto) ? m.url : null;
    return !url || !RECURSOS_AJENOS.includes(new URL(url).pathname);
  });
  return [...errores, ...propios.map((m) => `${m.texto} (${m.url})`)];
}

test('la página carga con todos los elementos y diálogos, y sin errores', async () => {
  const abierta = await abrir();
  const { pagina } = abierta;
  try {
    await pagina.waitForLoadState('load');
    const datos = await pagina.evaluate(({ IDS, DIALOGOS, OCULTOS }) => {
      const cabeza = [...document.head.querySelectorAll('link[rel=stylesheet], script, style')]
        .map((e) => e.getAttribute('href') || e.getAttribute('src') || e.tagName.toLowerCase());
      return {
        faltan: IDS.filter((id) => !document.getElementById(id)),
        repetidos: [...document.querySelectorAll('[id]')].map((e) => e.id).filter((id, i, t) => t.indexOf(id) !== i),
        dialogos: DIALOGOS.filter((id) => document.getElementById(id)?.tagName !== 'DIALOG'),
        visibles: OCULTOS.filter((id) => getComputedStyle(document.getElementById(id)).display !== 'none'),
        cabeza,
        scripts: [...document.querySelectorAll('script')].map((s) => s.getAttribute('src') || 'en línea'),
        estilos: document.querySelectorAll('style').length,
        titulo: document.title,
        lang: document.documentElement.lang,
        tema: document.querySelector('meta[name="theme-color"]')?.content,
        enlaces: Object.fromEntries(['manifest', 'apple-touch-icon', 'icon', 'preload']
          .map((r) => [r, document.querySelector(`link[rel="${r}"]`)?.getAttribute('href')])),
        lateral: document.getElementById('lateral').tagName + '.' + document.getElementById('lateral').className,
        lista: document.getElementById('lista').tagName,
        entrada: [document.getElementById('entrada').tagName, document.getElementById('entrada').placeholder],
        archivo: [document.getElementById('archivo').type, document.getElementById('archivo').multiple],
        enviar: document.getElementById('enviar').disabled,
        modos: [...document.querySelectorAll('#modos [data-modo]')].map((b) => b.dataset.modo),
        salir: document.getElementById('btnSalir').title,
        deEscritorio: ['btnSalir', 'enlaceRol'].filter((id) => getComputedStyle(document.getElementById(id)).display !== 'none'),
        enlacesLat: ['enlaceRol', 'enlaceDev', 'enlaceApp'].map((id) => document.getElementById(id).getAttribute('href')),
        telegram: document.getElementById('enlaceTelegram').target,
        hiloEnChat: document.getElementById('hilo').parentElement.id + '/' + document.getElementById('tituloImpresion').parentElement.id,
        // El botón de idioma ofrece el otro: «EN» mientras la página está en español.
        idioma: document.getElementById('btnIdioma').textContent === 'EN' ? 'es' : 'en',
      };
    }, { IDS, DIALOGOS, OCULTOS });
    assert.deepEqual(datos.faltan, []);
    assert.deepEqual(datos.repetidos, []);
    assert.deepEqual(datos.dialogos, []);
    assert.deepEqual(datos.visibles, []);
    assert.deepEqual(datos.deEscritorio, ['btnSalir', 'enlaceRol']);
    assert.deepEqual(datos.cabeza, ['marca.css?v=__VERSION__', 'banner.js?v=__VERSION__', 'i18n.js?v=__VERSION__', 'style']);
    assert.deepEqual(datos.scripts, ['banner.js?v=__VERSION__', 'i18n.js?v=__VERSION__', 'en línea']);
    assert.equal(datos.estilos, 1);
    assert.equal(datos.lang, 'es');
    assert.equal(datos.tema, '#f1f6f4');
    assert.deepEqual(datos.enlaces, { manifest: 'manifest.webmanifest', 'apple-touch-icon': 'iconos/apple-180.png', icon: 'logo.svg', preload: 'fuentes/sora-latin-wght-normal.woff2' });
    assert.equal(datos.lateral, 'ASIDE.lateral');
    assert.equal(datos.lista, 'NAV');
    assert.equal(datos.entrada[0], 'TEXTAREA');
    assert.deepEqual(datos.archivo, ['file', true]);
    assert.equal(datos.enviar, true);
    assert.deepEqual(datos.modos, ['nube', 'privado']);
    assert.deepEqual(datos.enlacesLat, ['rol.html', 'desarrolladores.html', '/#descargar']);
    assert.equal(datos.telegram, '_blank');
    assert.equal(datos.hiloEnChat, 'chat/chat');
    // El título inicial lo sustituye el arranque: en el escritorio, el nombre del programa.
    const html = await (await pagina.request.get(lanzador.url + '/')).text();
    assert.match(html, /<title>Brisel IA · Chat de inteligencia artificial gratis<\/title>/);
    assert.equal(datos.titulo, 'Brisel');
    // El marcado trae el texto de ejemplo de siempre; en la pantalla de inicio lo va cambiando la
    // máquina de escribir.
    assert.match(html, /<textarea id="entrada"[^>]*placeholder="Escribe a Brisel…"/);
    if (datos.idioma === 'es') assert.equal(datos.salir, 'Cerrar Brisel');
    // Sin i18n.js, o con él, la página sigue funcionando: nada sin capturar.
    await pagina.waitForTimeout(300);
    assert.deepEqual(erroresPropios(abierta), []);
  } finally {
    await pagina.close();
  }
});

test('sin i18n.js (404) la página funciona en español', async () => {
  const abierta = await abrirConModulos({ antes: (p) => p.route('**/i18n.js*', (r) => r.fulfill({ status: 404, body: '404 page not found\n' })) });
  const { pagina } = abierta;
  try {
    await pagina.waitForLoadState('load');
    assert.deepEqual(await pagina.evaluate(() => [typeof window.IDIOMA, document.getElementById('btnIdioma').textContent,
      document.getElementById('btnIdioma').title, document.documentElement.lang]), ['undefined', 'EN', 'Switch to English', 'es']);
    assert.equal(await pagina.evaluate(() => modulos.MotorNube.listo()), false, 'sin nube alcanzable: no disponible y sin error');
    assert.deepEqual(erroresPropios({ ...abierta, consola: abierta.consola.filter((m) => !m.url.includes('i18n.js')) }), []);
  } finally {
    await pagina.close();
  }
});

test('disposición: cajón en estrecho, estados preparando y vacío, impresión y "oculto"', async () => {
  const { pagina } = await abrir();
  try {
    const medir = () => pagina.evaluate(() => {
      const caja = (s) => document.querySelector(s).getBoundingClientRect();
      const vis = (s) => getComputedStyle(document.querySelector(s)).display !== 'none';
      return {
        lateral: Math.round(caja('#lateral').width),
        posicion: getComputedStyle(document.querySelector('#lateral')).position,
        // El texto de los modos en estrecho no se ve pero sigue dando nombre a sus botones.
        menu: vis('#menuMovil'), etq: caja('#modos .etq').width > 1 && vis('#modos .etq'), compositor: vis('.compositor'), atajos: vis('#atajos'),
        atajosY: caja('#atajos').top, cajaY: caja('#caja').top,
      };
    });
    // Se parte de la disposición de una conversación abierta, sin la pantalla de inicio.
    await pagina.evaluate(() => {
      document.getElementById('modos').classList.remove('oculto');
      document.querySelector('main').classList.remove('vacio', 'preparando');
    });
    let m = await medir();
    assert.deepEqual([m.lateral, m.posicion, m.menu, m.etq, m.compositor, m.atajos], [288, 'static', false, true, true, false]);

    await pagina.evaluate(() => document.querySelector('main').classList.add('vacio'));
    m = await medir();
    assert.equal(m.atajos, true);
    assert.ok(m.atajosY > m.cajaY, 'en ancho, los atajos van debajo del compositor');

    await pagina.setViewportSize({ width: 700, height: 800 });
    m = await medir();
    assert.ok(m.atajosY < m.cajaY, 'a 720 px o menos, los atajos van entre el saludo y el compositor');
    assert.deepEqual([m.posicion, m.menu, m.etq], ['fixed', true, false]);
    await pagina.waitForFunction(() => document.getElementById('lateral').getBoundingClientRect().right <= 0);
    assert.equal(m.lateral, Math.min(320, Math.round(700 * 0.86)));
    await pagina.evaluate(() => document.getElementById('lateral').classList.add('abierta'));
    await pagina.waitForFunction(() => document.getElementById('lateral').getBoundingClientRect().left >= 0);

    await pagina.setViewportSize({ width: 1200, height: 800 });
    await pagina.evaluate(() => {
      const main = document.querySelector('main');
      main.classList.remove('vacio');
      main.classList.add('preparando');
    });
    m = await medir();
    assert.deepEqual([m.compositor, m.atajos], [false, false]);

    // "oculto" gana a cualquier regla de display.
    assert.equal(await pagina.evaluate(() => {
      const caja = document.getElementById('caja');
      caja.classList.add('oculto');
      return getComputedStyle(caja).display;
    }), 'none');

    await pagina.emulateMedia({ media: 'print' });
    const impresion = await pagina.evaluate(() => Object.fromEntries(['#lateral', '.barra', '.compositor', '#tituloImpresion']
      .map((s) => [s, getComputedStyle(document.querySelector(s)).display])));
    assert.deepEqual(impresion, { '#lateral': 'none', '.barra': 'none', '.compositor': 'none', '#tituloImpresion': 'block' });
  } finally {
    await pagina.close();
  }
});

test('el tema sigue al sistema al momento; "claro" y "oscuro" mandan sobre él', async () => {
  const { pagina } = await abrir();
  try {
    const estado = () => pagina.evaluate(() => ({
      atributo: document.documentElement.getAttribute('data-tema'),
      meta: document.querySelector('meta[name="theme-color"]').content,
      codigo: getComputedStyle(document.documentElement).getPropertyValue('--fondo-codigo').trim(),
    }));
    // El cambio del sistema llega como evento en el siguiente fotograma.
    const meta = (color) => pagina.waitForFunction((c) => document.querySelector('meta[name="theme-color"]').content === c, color);
    await pagina.emulateMedia({ colorScheme: 'light' });
    await meta('#f1f6f4');
    assert.deepEqual(await estado(), { atributo: null, meta: '#f1f6f4', codigo: '#0d1f1a' });
    await pagina.emulateMedia({ colorScheme: 'dark' });
    await meta('#0d1f1a');
    assert.deepEqual(await estado(), { atributo: null, meta: '#0d1f1a', codigo: '#07130f' });
    await pagina.emulateMedia({ colorScheme: 'light' });
    await meta('#f1f6f4');
    assert.deepEqual(await estado(), { atributo: null, meta: '#f1f6f4', codigo: '#0d1f1a' });

    // Tras recargar se espera al arranque, que aún guarda ajustes (el modelo elegido).
    const recargar = async () => {
      await pagina.reload();
      await arrancada(pagina);
    };
    await pagina.evaluate(() => localStorage.setItem('brisel_ajustes', '{"tema":"claro"}'));
    await pagina.emulateMedia({ colorScheme: 'dark' });
    await recargar();
    assert.deepEqual(await estado(), { atributo: 'claro', meta: '#f1f6f4', codigo: '#0d1f1a' });

    await pagina.evaluate(() => localStorage.setItem('brisel_ajustes', '{"tema":"oscuro"}'));
    await pagina.emulateMedia({ colorScheme: 'light' });
    await recargar();
    assert.deepEqual(await estado(), { atributo: 'oscuro', meta: '#0d1f1a', codigo: '#07130f' });
    // De vuelta a "auto": el atributo se va y manda el sistema.
    await pagina.evaluate(() => localStorage.setItem('brisel_ajustes', '{"tema":"auto"}'));
    await recargar();
    assert.deepEqual(await estado(), { atributo: null, meta: '#f1f6f4', codigo: '#0d1f1a' });
    await pagina.evaluate(() => localStorage.clear());
  } finally {
    await pagina.close();
  }
});

test('al cargar: ajustes con sus valores por defecto y conversaciones temporales primero, sin repetir', async () => {
  const { pagina } = await abrir();
  try {
    const pregunta = (t) => [{ role: 'user', content: t, visible: t }];
    await pagina.evaluate((p) => {
      localStorage.setItem('brisel_ajustes', '{"ctx":"16384"}');
      localStorage.setItem('brisel_convs', JSON.stringify([{ id: 'b', titulo: 'B', mensajes: p.b }, { id: 'a', titulo: 'vieja', mensajes: p.vieja }]));
      sessionStorage.setItem('brisel_convs_temp', JSON.stringify([{ id: 'a', titulo: 'A', mensajes: p.a }]));
    }, { b: pregunta('de b'), vieja: pregunta('de la vieja'), a: pregunta('de la temporal') });
    await pagina.reload();
    await arrancada(pagina);
    // Ninguna abierta; el tema por defecto ("auto") no pone atributo.
    assert.equal(await pantalla(pagina), 'inicio');
    assert.equal(await pagina.evaluate(() => document.documentElement.hasAttribute('data-tema')), false);

    // Con la misma id, la de la pestaña va delante: es la que se abre.
    await pagina.goto(lanzador.url + '/?c=a');
    await arrancada(pagina);
    assert.deepEqual(await pagina.$$eval('#hilo .msg.yo .textoYo', (l) => l.map((x) => x.textContent)), ['de la temporal']);

    // En el escritorio nada es temporal: al arrancar, la de la pestaña pasa a guardarse en lugar
    // de la repetida, y la otra se queda; lo que llega al motor lleva el contexto guardado y la
    // temperatura por defecto.
    motor.limpiar();
    await pagina.fill('#entrada', 'hola');
    await pagina.press('#entrada', 'Enter');
    await finTurno(pagina);
    const r = await pagina.evaluate(() => ({ temporales: sessionStorage.getItem('brisel_convs_temp') }));
    r.guardadas = (await conversaciones(pagina)).map((c) => [c.id, c.titulo, !!c.temporal]);
    assert.deepEqual(r, { temporales: null, guardadas: [['a', 'A', false], ['b', 'B', false]] });
    assert.equal((await convVista(pagina))?.id, 'a');
    const { options } = (await motor.esperarPeticion('/api/chat')).json;
    assert.equal(options.num_ctx, 16384);
    assert.equal(options.temperature, 0.7);
    await pagina.evaluate(() => { localStorage.clear(); sessionStorage.clear(); });
  } finally {
    await pagina.close();
  }
});

test('diálogos: [data-cerrar] y un clic en el fondo los cierran; un clic dentro no', async () => {
  const { pagina } = await abrir();
  try {
    const abierto = () => pagina.evaluate(() => document.getElementById('dlgAjustes').open);
    const abrirDlg = () => pagina.evaluate(() => document.getElementById('dlgAjustes').showModal());
    await abrirDlg();
    await pagina.click('#dlgAjustes h2');
    assert.equal(await abierto(), true);
    await pagina.click('#dlgAjustes [data-cerrar]');
    assert.equal(await abierto(), false);
    await abrirDlg();
    await pagina.mouse.click(8, 8);
    assert.equal(await abierto(), false);
    // Un botón añadido después también cierra.
    await abrirDlg();
    await pagina.evaluate(() => {
      document.querySelector('#dlgAjustes .dlgCuerpo').innerHTML = '<button type="button" id="cancelarPrueba" data-cerrar><span>Cancelar</span></button>';
    });
    await pagina.click('#cancelarPrueba span');
    assert.equal(await abierto(), false);
  } finally {
    await pagina.close();
  }
});

test('avisos: abajo en el centro, con role status, 3,2 s', async () => {
  const inicio = new Date('2026-03-01T10:00:00Z');
  const { pagina } = await abrirConModulos({ antes: (p) => p.clock.install({ time: inicio }) });
  try {
    await pagina.clock.pauseAt(new Date(inicio.getTime() + 60000));
    await pagina.evaluate(() => { modulos.aviso('Primero'); modulos.aviso('Segundo'); });
    const avisos = await pagina.evaluate(() => [...document.querySelectorAll('.aviso')].map((a) => [a.textContent, a.getAttribute('role'), getComputedStyle(a).position]));
    assert.deepEqual(avisos, [['Primero', 'status', 'fixed'], ['Segundo', 'status', 'fixed']]);
    await pagina.clock.runFor(3100);
    assert.equal(await pagina.locator('.aviso').count(), 2);
    await pagina.clock.runFor(200);
    assert.equal(await pagina.locator('.aviso').count(), 0);
  } finally {
    await pagina.close();
  }
});

test('almacén de adjuntos en IndexedDB: poner, leer y borrar', async () => {
  const { pagina } = await abrirConModulos();
  try {
    const r = await pagina.evaluate(async () => {
      const id = 'pdf-' + modulos.nuevaId();
      await modulos.idb.poner(id, 'JVBERi0xLjQ=');
      const leido = await modulos.idb.leer(id);
      await modulos.idb.borrar(id);
      const borrado = await modulos.idb.leer(id);
      const bases = (await indexedDB.databases()).map((d) => [d.name, d.version]);
      return { leido, borrado, bases };
    });
    assert.equal(r.leido, 'JVBERi0xLjQ=');
    assert.equal(r.borrado, undefined);
    assert.deepEqual(r.bases, [['brisel', 2]]);
  } finally {
    await pagina.close();
  }
});

test('MotorEscritorio contra el motor falso: listo, instalados, descarga, borrado y precarga', async () => {
  const { pagina } = await abrirConModulos();
  try {
    assert.equal(await pagina.evaluate(() => modulos.MotorEscritorio.listo()), true);
    assert.deepEqual(await pagina.evaluate(() => modulos.MotorEscritorio.instalados()),
      motor.modelos.map((m) => ({ id: m.name, bytes: m.size })));

    const informes = await pagina.evaluate(async () => {
      const vistos = [];
      await modulos.MotorEscritorio.descargar('qwen3.5:0.8b', (p, t) => vistos.push([p, t]));
      return vistos;
    });
    assert.deepEqual(informes.at(-1), [100, 'Listo']);
    const porcentajes = informes.slice(0, -1).map(([p]) => p).filter((p) => p !== null);
    assert.ok(porcentajes.length > 2 && porcentajes.every((p, i) => p < 100 && (i === 0 || p >= porcentajes[i - 1])),
      'la barra avanza y no llega a 100 antes de "success": ' + JSON.stringify(informes));

    // Primera parte de 1 GB a medias de un modelo de "3,4 GB": la barra va por el 14,7 %.
    motor.responder({ ruta: '/api/pull', lineas: [
      { status: 'pulling manifest' },
      { status: 'pulling 1', digest: 'sha256:1', total: 1e9, completed: 5e8 },
    ] });
    const parcial = await pagina.evaluate(async () => {
      const vistos = [];
      await modulos.MotorEscritorio.descargar('qwen3.5:4b', (p, t) => vistos.push([p, t]));
      return vistos;
    });
    assert.equal(parcial.length, 2);
    assert.ok(Math.abs(parcial[1][0] - 14.7) < 0.1);
    assert.equal(parcial[1][1], '0,5 GB de 3,4 GB');
    // Una descarga que falla rechaza con el texto del motor.
    motor.responder({ ruta: '/api/pull', lineas: [{ status: 'pulling manifest' }, { error: 'pull model manifest: file does not exist' }] });
    await assert.rejects(pagina.evaluate(() => modulos.MotorEscritorio.descargar('mal:escrito', () => {})), /pull model manifest: file does not exist/);
    await pagina.evaluate(() => modulos.MotorEscritorio.borrar('qwen3:4b'));
    assert.ok(!motor.modelos.some((m) => m.name === 'qwen3:4b'));
    const borrado = motor.peticiones.find((p) => p.ruta === '/api/delete');
    assert.deepEqual([borrado.metodo, borrado.json], ['DELETE', { model: 'qwen3:4b' }]);
    await assert.rejects(pagina.evaluate(() => modulos.MotorEscritorio.borrar('no-existe')), /model 'no-existe' not found/);

    await pagina.evaluate(() => modulos.MotorEscritorio.precargar('llama3.2:3b'));
    const p = await motor.esperarPeticion('/api/generate');
    assert.deepEqual(p.json, { model: 'llama3.2:3b', prompt: '', keep_alive: '30m' });
  } finally {
    await pagina.close();
  }
});

test('MotorEscritorio.chat recibe la respuesta en flujo, línea a línea, y se puede cortar', async () => {
  const { pagina } = await abrirConModulos();
  try {
    motor.limpiar();
    motor.responder({ ruta: '/api/chat', pasoAPaso: true, lineas: [
      { message: { role: 'assistant', content: '', thinking: 'Pienso' }, done: false },
      { message: { role: 'assistant', content: 'Hola' }, done: false },
      '{"message":{"role":"assistant","content":", qué tal"},"done":false}\n{"message":{"role":"assistant","content":""},',
      '"done":true,"eval_count":50,"eval_duration":2000000000}',
    ] });
    await pagina.evaluate(() => {
      window.recibidos = [];
      window.finChat = (async () => {
        try {
          for await (const x of modulos.MotorEscritorio.chat('llama3.2:3b', [{ role: 'user', content: 'hola' }], undefined)) window.recibidos.push(x);
          return 'ok';
        } catch (e) {
          return 'error: ' + e.message;
        }
      })();
    });
    const recibidos = (n) => pagina.waitForFunction((n) => window.recibidos.length >= n, n).then(() => pagina.evaluate(() => window.recibidos));
    assert.deepEqual(await recibidos(1), [{ texto: '', razon: 'Pienso', velocidad: null }]);
    motor.continuar();
    assert.equal((await recibidos(2)).length, 2);
    motor.continuar();
    assert.equal((await recibidos(3)).length, 3, 'la línea completa llega sin esperar a la partida');
    motor.continuar();
    assert.equal(await pagina.evaluate(() => window.finChat), 'ok');
    assert.deepEqual(await pagina.evaluate(() => window.recibidos), [
      { texto: '', razon: 'Pienso', velocidad: null },
      { texto: 'Hola', razon: '', velocidad: null },
      { texto: ', qué tal', razon: '', velocidad: null },
      { texto: '', razon: '', velocidad: 25 },
    ]);
    const p = await motor.esperarPeticion('/api/chat');
    assert.equal(p.cabeceras['content-type'], 'application/json');
    assert.deepEqual(p.json, {
      model: 'llama3.2:3b', messages: [{ role: 'user', content: 'hola' }], stream: true, keep_alive: '30m',
      options: { temperature: 0.7, num_ctx: 8192 }, think: false,
    });

    // Cortar con la señal termina la lectura en el navegador.
    motor.responder({ ruta: '/api/chat', pasoAPaso: true, lineas: [{ message: { content: 'a' } }, { message: { content: 'b' } }] });
    const cortado = await pagina.evaluate(async () => {
      const ctl = new AbortController();
      const vistos = [];
      try {
        for await (const x of modulos.MotorEscritorio.chat('llama3.2:3b', [], ctl.signal)) { vistos.push(x.texto); ctl.abort(); }
        return vistos.join() + ': sin error';
      } catch (e) {
        return vistos.join() + ': ' + e.name;
      }
    });
    assert.equal(cortado, 'a: AbortError');
  } finally {
    await pagina.close();
  }
});

test('MotorEscritorio.chat repite sin "think" cuando el modelo no razona', async () => {
  const { pagina } = await abrirConModulos();
  try {
    motor.limpiar();
    const texto = await pagina.evaluate(async () => {
      modulos.ponerAj({ ...modulos.aj, razonar: true });
      let t = '';
      for await (const x of modulos.MotorEscritorio.chat('llama3.2:3b', [{ role: 'user', content: 'hola' }], undefined)) t += x.texto;
      return t;
    });
    assert.equal(texto, 'Hola, soy llama3.2:3b. Me has escrito: «hola».');
    const chats = motor.peticiones.filter((p) => p.ruta === '/api/chat');
    assert.deepEqual(chats.map((p) => p.json.think), [true, undefined]);
  } finally {
    await pagina.close();
  }
});

test('el motor del navegador falta en el escritorio y la página sigue funcionando', async () => {
  const abierta = await abrirConModulos();
  const { pagina } = abierta;
  try {
    const r = await pagina.evaluate(async () => {
      let lib;
      try { await modulos.MotorNavegador.cargarLib(); lib = 'cargada'; } catch { lib = 'no está'; }
      const compatible = await modulos.MotorNavegador.compatible();
      return { lib, compatible, motivo: modulos.MotorNavegador.motivo };
    });
    assert.equal(r.lib, 'no está');
    if (!r.compatible) {
      assert.ok(['Este navegador no tiene WebGPU.', 'No se encuentra una tarjeta gráfica compatible.',
        'No se pudo acceder a la tarjeta gráfica.'].includes(r.motivo), r.motivo);
    }
    assert.deepEqual(abierta.errores, []);
    assert.equal(await pagina.evaluate(() => modulos.MotorEscritorio.listo()), true);
  } finally {
    await pagina.close();
  }
});

test('MotorEscritorio.listo es falso cuando el motor no está', async () => {
  const { pagina } = await abrirConModulos();
  try {
    await motor.cerrar();
    assert.equal(await pagina.evaluate(() => modulos.MotorEscritorio.listo()), false);
    await assert.rejects(pagina.evaluate(() => modulos.MotorEscritorio.instalados()), /Error|motor/);
  } finally {
    motor = await arrancarMotorFalso();
    await pagina.close();
  }
});
