// Arranque de la página del chat contra el lanzador real, el motor falso y la nube falsa:
// escritorio o web, modo inicial, salida, acciones de la dirección, modos, aviso de la
// nube y la vigilancia del motor local.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { esperar, esperarFin } from '../comun/lanzador.mjs';
import { arrancarMotorFalso } from '../falsos/motor.mjs';
import { escenario, abrirChat, pantalla, hastaQue, arrancada, estadoMotor, esperarMotor, convVista, finTurno } from './comun-chat.mjs';

const MODELO_LIGERO = [{ name: 'qwen3.5:2b', size: 2700000000 }];

// Guarda ajustes en el origen del lanzador antes de la carga que cuenta.
async function conAjustes(e, ajustes) {
  const p = await e.nav.newPage();
  await p.goto(e.url + '/logo.svg');
  await p.evaluate((a) => localStorage.setItem('brisel_ajustes', JSON.stringify(a)), ajustes);
  await p.close();
}

// Lo que enseña la página al arrancar. El motor privado se ve en el enlace de descarga de la
// app, que solo sale fuera del escritorio (en un ordenador); el motor en uso, en la línea de estado.
async function estadoArranque(pagina) {
  const s = await pagina.evaluate(() => ({
    privado: document.getElementById('enlaceApp').classList.contains('oculto') ? 'escritorio' : 'navegador',
    modos: !document.getElementById('modos').classList.contains('oculto'),
    pulsado: document.querySelector('#modos [aria-pressed="true"]')?.dataset.modo,
    salir: !document.getElementById('btnSalir').classList.contains('oculto'),
    titulo: document.title,
    estado: document.querySelector('#estado .estadoTxt').textContent,
    modoGuardado: JSON.parse(localStorage.getItem('brisel_ajustes') || '{}').modo,
    acepta: document.getElementById('archivo').accept,
  }));
  return { ...s, motor: (await estadoMotor(pagina)).motor };
}

test('escritorio: motor local, botón de cerrar, título del lanzador y selector de archivos con imágenes', async () => {
  const e = await escenario({ motor: { modelos: MODELO_LIGERO } });
  try {
    const { pagina, propios } = await abrirChat(e);
    const s = await estadoArranque(pagina);
    assert.deepEqual([s.privado, s.motor, s.salir, s.titulo, s.modos, s.pulsado],
      ['escritorio', 'escritorio', true, 'Brisel', true, 'privado'], 'sin modo guardado, el escritorio empieza en Privado');
    assert.equal(s.estado, 'Funcionando en este equipo');
    assert.ok(s.acepta.startsWith('image/*,.pdf,.docx,.xlsx,.pptx,') && s.acepta.endsWith(',.log,.ini,text/*'), s.acepta);
    assert.equal(await pagina.textContent('#nota'), 'Modo Privado: Brisel funciona en tu equipo y lo que escribes no se envía a ningún servidor.');
    assert.deepEqual(await pagina.evaluate(() => ['enlaceRol', 'enlaceDev', 'enlaceApp']
      .map((id) => !document.getElementById(id).classList.contains('oculto'))), [true, false, false]);
    assert.deepEqual(propios(), []);
  } finally {
    await e.cerrar();
  }
});

test('"/app/info" de otra aplicación: motor del navegador, sin latido ni botón de cerrar; la primera visita web va a la Nube', async () => {
  const e = await escenario({ motor: { modelos: MODELO_LIGERO } });
  try {
    const latidos = [];
    const alMotor = [];
    const { pagina } = await abrirChat(e, {
      antes: async (p) => {
        await p.route('**/app/info', (r) => r.fulfill({ contentType: 'application/json', body: '{"app":"otra","nombre":"Otra","so":"linux"}' }));
        p.on('request', (r) => {
          const ruta = new URL(r.url()).pathname;
          if (ruta === '/app/latido') latidos.push(ruta);
          if (ruta.startsWith('/api/')) alMotor.push(ruta);
        });
      },
    });
    const s = await estadoArranque(pagina);
    // La dirección de la web que apunta la página no se enseña ni se manda: queda lo que la
    // delata como web, el enlace de la app y el título.
    assert.deepEqual([s.privado, s.motor, s.salir, s.titulo, s.modos, s.pulsado],
      ['navegador', 'nube', false, 'Brisel IA', true, 'nube']);
    await pagina.click('#modos [data-modo="privado"]');
    await esperarMotor(pagina, 'navegador');
    assert.equal(await pagina.evaluate(() => document.getElementById('archivo').accept.startsWith('.pdf,')), true,
      'el motor del navegador no lee imágenes');
    assert.equal(await pagina.textContent('#nota'), 'Modo Privado: Brisel funciona dentro de tu navegador y lo que escribes no sale de tu equipo.');
    await esperar(300);
    assert.deepEqual(latidos, []);
    assert.deepEqual(alMotor, [], 'la web no pregunta al motor local');
  } finally {
    await e.cerrar();
  }
});

test('último modo Nube: con la nube empieza en Nube; con la nube caída, en Privado y sin selector de modo', async () => {
  for (const conNube of [true, false]) {
    const e = await escenario({ motor: { modelos: MODELO_LIGERO }, nube: conNube ? {} : false });
    try {
      await conAjustes(e, { modo: 'nube' });
      const { pagina, propios } = await abrirChat(e);
      const s = await estadoArranque(pagina);
      if (conNube) {
        assert.deepEqual([s.motor, s.modos, s.pulsado, s.estado], ['nube', true, 'nube', 'Brisel Nube conectado']);
        assert.equal(await pagina.isVisible('#btnBuscar'), true, 'la nube falsa ofrece búsqueda');
      } else {
        assert.deepEqual([s.motor, s.modos, s.estado], ['escritorio', false, 'Funcionando en este equipo']);
        assert.equal(await pagina.isVisible('#btnBuscar'), false);
      }
      assert.equal(s.modoGuardado, 'nube', 'el modo guardado no cambia por arrancar sin nube');
      assert.deepEqual(propios(), []);
    } finally {
      await e.cerrar();
    }
  }
});

test('cerrar Brisel: pide confirmación, termina el lanzador y deja la página de cierre', async () => {
  const e = await escenario({ motor: { modelos: MODELO_LIGERO } });
  try {
    const { pagina } = await abrirChat(e);
    const preguntas = [];
    pagina.once('dialog', (d) => { preguntas.push(d.message()); d.dismiss(); });
    await pagina.click('#btnSalir');
    await esperar(600);
    assert.equal(e.lanzador.codigo, undefined, 'cancelado: el lanzador sigue');
    assert.equal(await pagina.isVisible('#btnSalir'), true);

    pagina.once('dialog', (d) => { preguntas.push(d.message()); d.accept(); });
    await pagina.click('#btnSalir');
    await pagina.waitForSelector('.cerrado');
    assert.deepEqual(preguntas, ['¿Cerrar Brisel?', '¿Cerrar Brisel?']);
    assert.deepEqual(await pagina.evaluate(() => [document.querySelector('.cerrado .marca')?.textContent, document.querySelector('.cerrado p')?.textContent,
      document.querySelectorAll('body > *').length]), ['brisel', 'Brisel se ha cerrado. Ya puedes cerrar esta pestaña.', 1]);
    const fin = await esperarFin(e.lanzador, 5000);
    assert.deepEqual(fin, { codigo: 0, senal: null });
    await pagina.screenshot({ path: '/tmp/brisel-cierre.png' });
  } finally {
    await e.cerrar();
  }
});

test('acciones de la dirección: q con asis y enviar desde otro sitio no envía; ver corto, c desconocida y q larga', async (t) => {
  const e = await escenario({ motor: { modelos: MODELO_LIGERO } });
  try {
    const { pagina, propios } = await abrirChat(e, {
      ruta: '/?q=Revisa%20esto%3A%20haber%20si%20vienes&asis=corrector&enviar=1',
      referer: 'https://otro.ejemplo/pagina',
    });
    await esperarMotor(pagina, 'nube', true);
    assert.equal(await pagina.inputValue('#entrada'), 'Revisa esto: haber si vienes');
    assert.equal(await pagina.evaluate(() => location.pathname + location.search), '/');
    assert.equal(await pantalla(pagina), 'inicio', 'una conversación nueva, sin ninguna abierta');
    await esperar(800);
    assert.equal(e.nube.peticiones.some((p) => p.nombre === 'chat'), false, 'desde otro sitio no se envía');
    // El asistente elegido viaja con la pregunta: se envía a mano y se mira qué recibe la nube.
    // Sin los asistentes de serie en la página, "corrector" aún no se puede elegir: queda a la
    // vista como pendiente, no como pasada.
    await pagina.press('#entrada', 'Enter');
    const pedida = await e.nube.esperarPeticion((p) => p.nombre === 'chat', { ms: 10000 });
    const asistente = JSON.parse(pedida.cuerpo.toString()).asistente;
    await t.test('asis elige el asistente corrector', { todo: 'los asistentes de serie aún no están en la página' }, () => {
      assert.equal(asistente, 'corrector');
    });
    await finTurno(pagina);
    assert.deepEqual(propios(), []);
    await pagina.close();

    // Desde una página del mismo sitio, sí.
    const desde = e.nube.peticiones.length;
    const mismo = await abrirChat(e, { ruta: '/?q=Hola&enviar=1', referer: e.url + '/rol.html' });
    const chat = await e.nube.esperarPeticion((p) => p.nombre === 'chat', { desde, ms: 10000 });
    assert.equal(JSON.parse(chat.cuerpo.toString()).mensajes.at(-1).content, 'Hola');
    await mismo.pagina.close();

    await conAjustes(e, { modo: 'privado' });
    for (const ruta of ['/?ver=abc', '/?c=noexiste', '/?ver=abc%2F1234']) {
      const { pagina: p } = await abrirChat(e, { ruta });
      await esperar(200);
      assert.equal(await p.evaluate(() => location.pathname + location.search), ruta, `${ruta} se ignora`);
      assert.equal((await estadoMotor(p)).motor, 'escritorio');
      await p.close();
    }

    const { pagina: larga } = await abrirChat(e, { ruta: '/?q=' + 'a'.repeat(9000) });
    await larga.waitForFunction(() => document.getElementById('entrada').value.length > 0);
    assert.equal((await larga.inputValue('#entrada')).length, 8000);
    await larga.close();

    const { pagina: pago } = await abrirChat(e, { ruta: '/?pago=cancelado&nueva=1' });
    await pago.waitForSelector('.aviso');
    assert.equal(await pago.textContent('.aviso'), 'Pago cancelado. No se ha cobrado nada');
    assert.equal(await pago.evaluate(() => location.pathname + location.search), '/');
    await pago.close();
  } finally {
    await e.cerrar();
  }
});

test('una conversación que existe se abre con c y la dirección queda limpia', async () => {
  const e = await escenario({ motor: { modelos: MODELO_LIGERO } });
  try {
    const prep = await e.nav.newPage();
    await prep.goto(e.url + '/logo.svg');
    await prep.evaluate(() => localStorage.setItem('brisel_convs', JSON.stringify([{ id: 'abc123', titulo: 'Guardada', fecha: 1,
      mensajes: [{ role: 'user', content: 'hola', visible: 'hola' }, { role: 'assistant', content: 'Buenas', texto: 'Buenas', modelo: 'qwen3.5:2b', modo: 'privado' }] }])));
    await prep.close();
    const { pagina } = await abrirChat(e, { ruta: '/?c=abc123' });
    await hastaQue(async () => (await convVista(pagina))?.id === 'abc123', { que: 'la conversación abc123 a la vista' });
    assert.equal(await pagina.evaluate(() => location.pathname + location.search), '/');
    assert.equal((await estadoMotor(pagina)).motor, 'nube', 'abrir desde un enlace pasa a la Nube');
    await pagina.waitForFunction(() => document.querySelectorAll('#hilo .msg').length === 2);
  } finally {
    await e.cerrar();
  }
});

test('inicio de sesión silencioso en la web: solo sin las claves que lo impiden y sin automatización', async () => {
  const e = await escenario({ motor: { modelos: MODELO_LIGERO } });
  try {
    e.nube.fijar('info', { cuerpo: { disponible: true, modelos: [{ id: 'brisel-estandar', nombre: 'Estándar' }], sso: true } });
    const web = async (p) => {
      await p.route('**/app/info', (r) => r.fulfill({ status: 404, body: '404 page not found\n' }));
      await p.route('**/nube/entrar*', (r) => r.fulfill({ contentType: 'text/html', body: '<p>entrar</p>' }));
    };
    const sinAutomatizar = async (p) => {
      await web(p);
      await p.addInitScript(() => Object.defineProperty(Navigator.prototype, 'webdriver', { get: () => false }));
    };
    const p1 = await e.nav.newPage();
    await sinAutomatizar(p1);
    await p1.goto(e.url + '/?nueva=1');
    await p1.waitForURL((u) => u.pathname === '/nube/entrar');
    assert.equal(new URL(p1.url()).search, '?con=astrel&silencioso=1&volver=' + encodeURIComponent('/?nueva=1'));
    await p1.close();

    for (const [ruta, antes] of [['/?c=x1', sinAutomatizar], ['/', web]]) {
      const { pagina } = await abrirChat(e, { ruta, antes });
      await esperar(300);
      assert.equal(new URL(pagina.url()).pathname, '/', `${ruta}: sin redirección`);
      await pagina.close();
    }
  } finally {
    await e.cerrar();
  }
});

test('modos: avisos al cambiar, nota bajo el compositor, búsqueda, comparación y aviso de la nube', async () => {
  const e = await escenario({ motor: { modelos: MODELO_LIGERO } });
  try {
    const info = { disponible: true, modelos: [{ id: 'brisel-estandar', nombre: 'Estándar' }], busqueda: true, cuentas: true,
      restantes: 1, sinCuenta: 10, privacidad: { guarda: true, dias: 45 }, aviso: 'Mantenimiento el lunes', telegram: 'brisel_bot' };
    e.nube.fijar('info', { cuerpo: info });
    const { pagina, propios } = await abrirChat(e);
    assert.equal(await pagina.textContent('#bannerTxt'), 'Mantenimiento el lunes');
    assert.equal(await pagina.getAttribute('#enlaceTelegram', 'href'), 'https://t.me/brisel_bot');

    await pagina.click('#modos [data-modo="nube"]');
    await pagina.waitForSelector('.aviso');
    assert.equal(await pagina.textContent('.aviso'), 'Brisel Nube: más potente, con búsqueda en internet y PDF');
    assert.equal(await pagina.textContent('#nota'), 'Prueba sin cuenta: te quedan 1 mensaje. Brisel Nube procesa tus mensajes en sus servidores y los guarda cifrados y sin tu nombre 45 días por seguridad.');
    await pagina.setViewportSize({ width: 700, height: 800 });
    await pagina.waitForFunction(() => document.getElementById('nota').textContent === 'Quedan 1 mensaje de prueba · Cifrado 45 días');
    await pagina.setViewportSize({ width: 1280, height: 860 });
    assert.equal(await pagina.evaluate(() => JSON.parse(localStorage.getItem('brisel_ajustes')).modo), 'nube');

    assert.equal(await pagina.getAttribute('#btnBuscar', 'aria-pressed'), 'false');
    await pagina.evaluate(() => document.querySelectorAll('.aviso').forEach((a) => a.remove()));
    await pagina.click('#btnBuscar');
    assert.equal(await pagina.getAttribute('#btnBuscar', 'aria-pressed'), 'true');
    assert.equal(await pagina.textContent('.aviso'), 'Brisel buscará en internet antes de responder y citará las fuentes');
    assert.equal(await pagina.evaluate(() => JSON.parse(localStorage.getItem('brisel_ajustes')).buscar), true);

    await pagina.click('#btnQueModo');
    const tabla = await pagina.evaluate(() => ({
      titulo: document.getElementById('dlgModosT').textContent,
      filas: [...document.querySelectorAll('#dlgModos tbody tr')].map((f) => [...f.children].map((c) => c.textContent)),
      botones: [...document.querySelectorAll('#dlgModos .filaBotones button')].map((b) => b.textContent),
    }));
    assert.equal(tabla.titulo, 'Nube o Privado: tú eliges');
    assert.deepEqual(tabla.filas.map((f) => f[0]), ['Dónde piensa', 'Privacidad', 'Potencia', 'Búsqueda en internet', 'Archivos',
      'Sin conexión', 'Límites', 'Velocidad', 'Qué hay que hacer']);
    assert.deepEqual(tabla.filas[1], ['Privacidad', 'Viaja cifrado; se guarda cifrado y sin tu nombre 45 días por seguridad', 'No sale de tu equipo. Nunca.']);
    assert.deepEqual(tabla.filas[4], ['Archivos', 'PDF, Word, Excel, PowerPoint y fotos', 'Word, Excel, PowerPoint y texto; fotos con Estándar o Visión']);
    assert.deepEqual(tabla.filas[6], ['Límites', '10 mensajes al día sin cuenta; más con una cuenta gratis', 'Ilimitado y gratis']);
    assert.deepEqual(tabla.botones, ['Usar Nube', 'Usar Privado']);
    await pagina.screenshot({ path: '/tmp/brisel-modos.png' });
    await pagina.evaluate(() => document.querySelectorAll('.aviso').forEach((a) => a.remove()));
    await pagina.click('#dlgModos [data-elegir-modo="privado"]');
    await pagina.waitForSelector('.aviso');
    assert.deepEqual([await pagina.evaluate(() => document.getElementById('dlgModos').open), (await estadoMotor(pagina)).motor], [false, 'escritorio']);
    assert.equal(await pagina.textContent('.aviso'), 'Modo Privado: lo que escribes no sale de este equipo');
    assert.equal(await pagina.isVisible('#btnBuscar'), false, 'la búsqueda es solo de la Nube');

    // Cerrar el aviso de la nube lo oculta hasta que la nube mande otro texto.
    await pagina.click('#cerrarBanner');
    assert.equal(await pagina.isVisible('#banner'), false);
    await pagina.reload();
    await arrancada(pagina);
    assert.equal(await pagina.isVisible('#banner'), false);
    e.nube.fijar('info', { cuerpo: { ...info, aviso: 'Nuevas funciones' } });
    await pagina.reload();
    await pagina.waitForSelector('#banner:not(.oculto)');
    assert.equal(await pagina.textContent('#bannerTxt'), 'Nuevas funciones');
    assert.deepEqual(propios(), []);
  } finally {
    await e.cerrar();
  }
});

test('botón de idioma: recarga en el otro idioma, también cuando la dirección llevaba lang', async () => {
  const e = await escenario({ motor: { modelos: MODELO_LIGERO } });
  try {
    const { pagina, propios } = await abrirChat(e);
    const estado = () => pagina.evaluate(() => {
      const b = document.getElementById('btnIdioma');
      return [document.documentElement.lang, b.textContent, b.title, document.getElementById('nueva').textContent.trim()];
    });
    assert.deepEqual(await estado(), ['es', 'EN', 'Switch to English', 'Nueva conversación']);
    await Promise.all([pagina.waitForNavigation(), pagina.click('#btnIdioma')]);
    await arrancada(pagina);
    assert.deepEqual(await estado(), ['en', 'ES', 'Cambiar a español', 'New chat']);

    // Con ?lang=en en la dirección, "ES" no vuelve a caer en inglés.
    await pagina.goto(e.url + '/?lang=en');
    await arrancada(pagina);
    await Promise.all([pagina.waitForNavigation(), pagina.click('#btnIdioma')]);
    await arrancada(pagina);
    assert.deepEqual(await estado(), ['es', 'EN', 'Switch to English', 'Nueva conversación']);
    assert.equal(new URL(pagina.url()).searchParams.get('lang'), 'es');
    assert.deepEqual(propios(), []);
  } finally {
    await e.cerrar();
  }
});

test('la vigilancia del motor cambia la primera vez por el inicio en unos 4 s, solo con la ventana enfocada', async () => {
  const e = await escenario({ motor: false });
  let motor;
  try {
    const { pagina, propios } = await abrirChat(e);
    assert.equal(await pantalla(pagina), 'primera-vez');

    // Con la ventana enfocada: en cuanto el motor aparece.
    motor = await arrancarMotorFalso({ modelos: MODELO_LIGERO });
    const t0 = Date.now();
    await hastaQue(async () => (await pantalla(pagina)) === 'inicio', { ms: 7000, que: 'la pantalla de inicio' });
    assert.ok(Date.now() - t0 < 5500, `tardó ${Date.now() - t0} ms`);
    assert.equal(await pagina.textContent('#selNombre'), 'Brisel Ligero');

    // Se apaga el motor: vuelve la primera vez.
    await motor.cerrar();
    motor = null;
    await hastaQue(async () => (await pantalla(pagina)) === 'primera-vez', { ms: 7000, que: 'la vuelta a la primera vez' });

    // Sin el foco no se mira: el motor vuelve pero la pantalla no cambia hasta recuperarlo.
    await pagina.evaluate(() => {
      window.__conFoco = false;
      document.hasFocus = () => window.__conFoco;
      window.dispatchEvent(new Event('blur'));
    });
    motor = await arrancarMotorFalso({ modelos: MODELO_LIGERO });
    const sondas = () => motor.peticiones.filter((p) => p.ruta === '/api/version').length;
    await esperar(6000);
    assert.equal(await pantalla(pagina), 'primera-vez');
    assert.equal(sondas(), 0, 'sin foco no se sondea el motor');
    await pagina.evaluate(() => { window.__conFoco = true; window.dispatchEvent(new Event('focus')); });
    await hastaQue(async () => (await pantalla(pagina)) === 'inicio', { ms: 5000, que: 'el inicio al recuperar el foco' });
    assert.deepEqual(propios(), []);
  } finally {
    await motor?.cerrar();
    await e.cerrar();
  }
});
