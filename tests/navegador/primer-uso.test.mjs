// Primera vez y modelos contra el lanzador real: sin motor, el «ollama» falso que aparece en el
// PATH, la descarga recomendada con su progreso, el diálogo de modelos (usar, borrar, descargar,
// «¿Buscas otro?»), los modelos de la nube según el plan y el modo Privado en un navegador sin WebGPU.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import net from 'node:net';
import path from 'node:path';
import { esperar } from '../comun/lanzador.mjs';
import { PUERTO_MOTOR } from '../falsos/motor.mjs';
import { escenario, abrirChat, pantalla, hastaQue, apuntarProgreso, ponerOllamaEnPath, estadoMotor, esperarMotor } from './comun-chat.mjs';

// Los «ollama serve» que arranca el lanzador le sobreviven: cada prueba acaba con los suyos
// (y espera a que suelten el puerto del motor).
function pidsDe(registro) {
  if (!existsSync(registro)) return [];
  return readFileSync(registro, 'utf8').split('\n').filter(Boolean).map((l) => Number(l.split(' ')[0]));
}
function vivo(pid) {
  try {
    process.kill(pid, 0);
    return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}
// Libre cuando se puede escuchar en él.
function puertoLibre(puerto) {
  return new Promise((r) => {
    const srv = net.createServer();
    srv.once('error', () => r(false));
    srv.listen(puerto, '127.0.0.1', () => srv.close(() => r(true)));
  });
}
async function acabarConOllama(registro) {
  // Se relee el registro en cada vuelta: un arranque tardío se apunta después.
  await hastaQue(async () => {
    const pids = pidsDe(registro);
    for (const pid of pids) try { process.kill(pid, 'SIGKILL'); } catch { /* ya no está */ }
    return pids.every((pid) => !vivo(pid)) && (await puertoLibre(PUERTO_MOTOR));
  }, { ms: 10000, cada: 200, que: 'el fin del «ollama» falso' });
}

const textos = (pagina, sel) => pagina.$$eval(sel, (l) => l.map((x) => x.textContent.trim()));
// Los ajustes como los guarda la página.
const ajustes = (pagina) => pagina.evaluate(() => JSON.parse(localStorage.getItem('brisel_ajustes') || '{}'));

test('primera vez en el escritorio: instalar el motor, descargar el modelo recomendado y empezar', async () => {
  const registro = path.join(mkdtempSync(path.join(tmpdir(), 'brisel-ollama-')), 'arranques.txt');
  const e = await escenario({ motor: false, entorno: { MOTOR_FALSO_MODELOS: '[]', MOTOR_FALSO_PAUSA_DESCARGA: '120', MOTOR_FALSO_REGISTRO: registro } });
  e.alCerrar = () => acabarConOllama(registro);
  try {
    const { pagina, propios } = await abrirChat(e, { antes: (p) => p.addInitScript(apuntarProgreso) });
    // Paso 1: instalar el motor, con el enlace de Linux y la orden de instalación.
    assert.equal(await pantalla(pagina), 'primera-vez');
    assert.equal(await pagina.evaluate(() => document.querySelector('main').classList.contains('preparando')), true);
    assert.equal(await pagina.isVisible('.compositor'), false);
    assert.equal(await pagina.textContent('.bienvenida h1'), 'Hola, soy Brisel.');
    assert.equal(await pagina.textContent('.bienIntro'),
      'Una inteligencia artificial que funciona en tu ordenador, sin enviar lo que escribes a ningún servidor. Solo hay que prepararla una vez.');
    assert.deepEqual(await textos(pagina, '.paso h2'), ['Instala el motor de IA', 'Descarga el modelo']);
    assert.deepEqual(await textos(pagina, '.paso .pasoNum'), ['1', '2']);
    const enlace = await pagina.$eval('.paso.activo a', (a) => [a.href, a.target, a.rel, a.textContent]);
    assert.deepEqual(enlace, ['https://ollama.com/download/linux', '_blank', 'noopener', 'Ver instrucciones para Linux']);
    assert.equal(await pagina.textContent('.ordenMotor'), 'curl -fsSL https://ollama.com/install.sh | sh');
    assert.equal(await pagina.locator('#btnDescargarSugerido').count(), 0, 'sin motor no se puede descargar');
    assert.deepEqual(await textos(pagina, '#estado .estadoTxt, #estado .porQue'), ['Motor apagado', '?']);
    assert.equal(await pagina.getAttribute('#btnPorQue', 'title'), '¿Por qué? ¿Qué hago?');
    assert.equal(await pagina.textContent('#selNombre'), 'Elegir modelo');
    await pagina.screenshot({ path: '/tmp/brisel-primera-vez.png' });

    // «Ya lo tengo instalado» sin programa en el PATH: no lo encuentra y se puede reintentar.
    await pagina.click('#btnYaInstalado');
    await pagina.waitForFunction(() => document.getElementById('btnYaInstalado')?.textContent === 'No lo encuentro. Reintentar');
    assert.equal(await pagina.isEnabled('#btnYaInstalado'), true);

    // Con el «ollama» falso en el PATH, el lanzador lo arranca.
    ponerOllamaEnPath(e.carpeta);
    await pagina.click('#btnYaInstalado');
    await hastaQue(async () => (await textos(pagina, '.paso h2'))[0] === 'Motor de IA instalado', { ms: 20000, que: 'el motor en marcha' });
    assert.deepEqual(readFileSync(registro, 'utf8').trim().split(' ').slice(1), ['serve']);
    assert.deepEqual(await textos(pagina, '.paso .pasoNum'), ['✓', '2']);
    assert.equal(await pagina.textContent('.paso.hecho p'), 'Funcionando en este equipo.');
    assert.equal(await pagina.textContent('.paso.activo p'),
      'Es el «cerebro» de Brisel y se descarga una sola vez. Para tu equipo recomendamos Brisel Estándar (3,4 GB).');
    assert.equal(await pagina.textContent('#btnDescargarSugerido'), 'Descargar Brisel Estándar');
    assert.equal(await pagina.isVisible('#progBienvenida'), false);
    assert.equal(await pagina.textContent('#estado .estadoTxt'), 'Funcionando en este equipo');
    await pagina.screenshot({ path: '/tmp/brisel-primera-vez-paso2.png' });

    // Descarga con progreso en la propia pantalla.
    await pagina.click('#btnDescargarSugerido');
    await pagina.waitForSelector('#progBienvenida:not(.oculto)');
    assert.equal(await pagina.isDisabled('#btnDescargarSugerido'), true);
    await hastaQue(async () => (await pantalla(pagina)) === 'inicio', { ms: 20000, que: 'la pantalla de inicio' });
    const vistos = (await pagina.evaluate(() => window.__progresos)).filter((x) => x.id === 'progBienvenida').map((x) => x.texto);
    assert.equal(vistos[0], 'Brisel Estándar: 0 % · Empezando…');
    assert.ok(vistos.some((t) => /^Brisel Estándar: [1-9]\d? % · [\d,]+ GB de 3,4 GB/.test(t)), JSON.stringify(vistos));
    assert.equal(vistos.at(-1), 'Brisel Estándar: 100 % · Listo. Ya puedes escribir.');

    // La pantalla de inicio sustituye a la primera vez, con el modelo elegido y listo.
    assert.equal(await pagina.locator('.bienvenida').count(), 0);
    assert.equal(await pagina.isVisible('.compositor'), true);
    assert.equal(await pagina.textContent('#selNombre'), 'Brisel Estándar');
    assert.equal(await pagina.evaluate(() => JSON.parse(localStorage.getItem('brisel_ajustes')).modelo), 'qwen3.5:4b');
    assert.equal(await pagina.evaluate(() => document.activeElement.id), 'entrada');
    await pagina.screenshot({ path: '/tmp/brisel-inicio.png' });
    assert.deepEqual(propios(), []);
  } finally {
    await e.cerrar();
    await e.alCerrar();
  }
});

test('el motor instalado que se para: la página dice que está apagado y lo arranca, sin guía de instalación', async () => {
  const registro = path.join(mkdtempSync(path.join(tmpdir(), 'brisel-ollama-')), 'arranques.txt');
  const e = await escenario({ motor: false, ollamaEnPath: true, entorno: { MOTOR_FALSO_MODELOS: '[]', MOTOR_FALSO_REGISTRO: registro } });
  e.alCerrar = () => acabarConOllama(registro);
  try {
    const { pagina, propios } = await abrirChat(e, { antes: (p) => p.addInitScript(() => { document.hasFocus = () => true; }) });
    const primerPaso = async () => (await textos(pagina, '.paso h2'))[0];
    await hastaQue(async () => (await primerPaso()) === 'Motor de IA instalado', { ms: 20000, que: 'el motor en marcha' });
    await acabarConOllama(registro);

    await hastaQue(async () => (await primerPaso()) === 'El motor de IA está apagado', { que: 'el motor apagado' });
    assert.equal(await pagina.textContent('.paso.activo p'), 'Ollama está instalado en este equipo, pero no está funcionando. Brisel puede ponerlo en marcha.');
    assert.equal(await pagina.locator('.ordenMotor, .paso.activo a').count(), 0, 'nada de instalar');
    assert.equal(await pagina.textContent('#btnYaInstalado'), 'Arrancar el motor');
    assert.equal(await pagina.textContent('#estado .estadoTxt'), 'Motor apagado');
    await pagina.screenshot({ path: '/tmp/brisel-motor-apagado.png' });
    await pagina.setViewportSize({ width: 390, height: 800 });
    // Tema "auto": el sistema oscuro la pone oscura al momento.
    await pagina.emulateMedia({ colorScheme: 'dark' });
    await pagina.waitForFunction(() => document.querySelector('meta[name="theme-color"]').content === '#0d1f1a');
    await pagina.waitForFunction(() => document.getElementById('lateral').getBoundingClientRect().right <= 0);
    await pagina.screenshot({ path: '/tmp/brisel-motor-apagado-movil.png' });

    await pagina.click('#btnYaInstalado');
    await hastaQue(async () => (await primerPaso()) === 'Motor de IA instalado', { ms: 20000, que: 'el motor arrancado de nuevo' });
    assert.equal(pidsDe(registro).length, 2, 'un arranque al abrir y otro al pulsar');
    assert.deepEqual(propios(), []);
  } finally {
    await e.cerrar();
    await e.alCerrar();
  }
});

test('con 4 GB de memoria el navegador recomienda Ligero', async () => {
  const e = await escenario({ motor: { modelos: [] } });
  try {
    const { pagina } = await abrirChat(e, {
      antes: (p) => p.addInitScript(() => Object.defineProperty(Navigator.prototype, 'deviceMemory', { get: () => 4 })),
    });
    assert.equal(await pantalla(pagina), 'primera-vez');
    assert.equal(await pagina.textContent('.paso.activo p'),
      'Es el «cerebro» de Brisel y se descarga una sola vez. Para tu equipo recomendamos Brisel Ligero (2,7 GB).');
    assert.equal(await pagina.textContent('#btnDescargarSugerido'), 'Descargar Brisel Ligero');
  } finally {
    await e.cerrar();
  }
});

test('elegido borrado en otro sitio: se queda el mayor del catálogo que esté instalado', async () => {
  const e = await escenario({ motor: { modelos: [{ name: 'qwen3.5:2b', size: 2.7e9 }, { name: 'gemma4:e4b', size: 9.6e9 }] } });
  try {
    const { pagina } = await abrirChat(e, {
      antes: (p) => p.addInitScript(() => {
        if (!sessionStorage.getItem('hecho')) localStorage.setItem('brisel_ajustes', '{"modelo":"qwen3.5:9b"}');
        sessionStorage.setItem('hecho', '1');
      }),
    });
    assert.equal((await ajustes(pagina)).modelo, 'gemma4:e4b');
    assert.equal(await pagina.textContent('#selNombre'), 'Brisel Visión');
    const precarga = await e.motor.esperarPeticion('/api/generate');
    assert.deepEqual(precarga.json, { model: 'gemma4:e4b', prompt: '', keep_alive: '30m' });
  } finally {
    await e.cerrar();
  }
});

test('diálogo de modelos: tarjetas, usar, borrar con confirmación, descargar y «¿Buscas otro?»', async () => {
  const e = await escenario({ motor: { modelos: [{ name: 'qwen3.5:2b', size: 2.7e9 }, { name: 'gemma4:e4b', size: 9.6e9 }, { name: 'mistral:7b', size: 4.1e9 }], pausaDescarga: 30 } });
  try {
    const { pagina, propios } = await abrirChat(e);
    await pagina.click('#selector');
    await pagina.waitForSelector('#dlgModelos[open] .modelo');
    const tarjetas = await pagina.$$eval('#listaModelos .modelo', (l) => l.map((t) => ({
      nombre: t.querySelector('.modeloNombre').textContent,
      etiquetas: [...t.querySelectorAll('.etiquetaModelo')].map((x) => x.textContent),
      det: t.querySelector('.modeloDet')?.textContent,
      tec: t.querySelector('.modeloTec')?.textContent ?? '',
      usado: t.classList.contains('usado'),
      acciones: [...t.querySelectorAll('.modeloAcc > *')].map((x) => x.textContent + (x.disabled ? ' (no)' : '')),
    })));
    assert.deepEqual(tarjetas.map((t) => t.nombre), ['Brisel Mini', 'Brisel Ligero', 'Brisel Estándar', 'Brisel Plus', 'Brisel Visión', 'Brisel Pro', 'mistral:7b']);
    assert.deepEqual(tarjetas[2], { nombre: 'Brisel Estándar', etiquetas: ['Recomendado'], det: 'El equilibrio ideal. Entiende imágenes · 3,4 GB · 8 GB de RAM',
      tec: 'qwen3.5:4b', usado: false, acciones: ['Descargar'] });
    assert.deepEqual(tarjetas[1].acciones, ['Usar', 'Borrar']);
    assert.deepEqual([tarjetas[4].usado, tarjetas[4].acciones], [true, ['En uso', 'Borrar']]);
    assert.deepEqual(tarjetas[6], { nombre: 'mistral:7b', etiquetas: [], det: 'Instalado manualmente · 4,1 GB', tec: '', usado: false, acciones: ['Usar', 'Borrar'] });
    assert.equal(await pagina.textContent('#modelosSub'), 'El modelo es el «cerebro» de Brisel. Los grandes responden mejor pero piden un equipo más potente.');
    assert.equal(await pagina.isVisible('#otroModelo'), true);
    assert.match(await pagina.getAttribute('#inpOtroModelo', 'placeholder'), /ollama\.com\/library.*llama3\.2:3b/);
    await pagina.screenshot({ path: '/tmp/brisel-modelos.png' });

    // Usar.
    e.motor.limpiar();
    await pagina.click('#listaModelos .modelo:nth-child(2) [data-accion="usar"]');
    await pagina.waitForSelector('.aviso');
    assert.equal(await pagina.textContent('.aviso'), 'Ahora usas Brisel Ligero');
    assert.deepEqual([await pagina.evaluate(() => [document.getElementById('dlgModelos').open, document.getElementById('selNombre').textContent]), (await ajustes(pagina)).modelo],
      [[false, 'Brisel Ligero'], 'qwen3.5:2b']);
    assert.equal((await e.motor.esperarPeticion('/api/generate')).json.model, 'qwen3.5:2b');

    // Borrar: cancelar no toca nada; aceptar lo borra.
    await pagina.click('#btnModelos');
    await pagina.waitForSelector('#dlgModelos[open] .modelo');
    const preguntas = [];
    pagina.once('dialog', (d) => { preguntas.push(d.message()); d.dismiss(); });
    await pagina.click('#listaModelos .modelo:nth-child(5) [data-accion="borrar"]');
    await esperar(200);
    assert.ok(e.motor.modelos.some((m) => m.name === 'gemma4:e4b'));
    pagina.once('dialog', (d) => { preguntas.push(d.message()); d.accept(); });
    await pagina.click('#listaModelos .modelo:nth-child(5) [data-accion="borrar"]');
    // Borrado: su tarjeta vuelve a ofrecer la descarga.
    await pagina.waitForSelector('#listaModelos .modelo:nth-child(5) [data-accion="descargar"]');
    assert.deepEqual(preguntas, Array(2).fill('¿Borrar Brisel Visión de este equipo? Liberarás 9,6 GB.'));
    assert.equal(await pagina.$eval('#listaModelos .modelo:nth-child(5) .modeloAcc', (a) => a.textContent), 'Descargar');

    // «¿Buscas otro?» con un nombre que el motor no conoce: el motivo, traducido.
    e.motor.responder({ ruta: '/api/pull', lineas: [{ status: 'pulling manifest' }, { error: 'pull model manifest: file does not exist' }] });
    await pagina.fill('#inpOtroModelo', '  lama3.2:3b ');
    await pagina.press('#inpOtroModelo', 'Enter');
    await pagina.waitForSelector('#progModelos.error');
    assert.equal(await pagina.textContent('#progModelos .progTxt'), 'No se pudo descargar: Este modelo no está instalado. Descárgalo en Modelos.');
    assert.deepEqual(JSON.parse(e.motor.peticiones.filter((p) => p.ruta === '/api/pull').at(-1).texto), { model: 'lama3.2:3b', stream: true });
    assert.equal(await pagina.isEnabled('#btnOtroModelo'), true);

    // Una descarga a la vez: la segunda petición no sale; los botones quedan bloqueados. La
    // segunda se pide por «¿Buscas otro?», que no se bloquea, en el mismo instante que la primera.
    e.motor.limpiar();
    await pagina.evaluate(() => {
      document.querySelector('#listaModelos .modelo:nth-child(1) [data-accion="descargar"]').click();
      const otro = document.getElementById('inpOtroModelo');
      otro.value = 'qwen3.5:9b';
      otro.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    });
    assert.deepEqual(await pagina.$$eval('#listaModelos button', (l) => [...new Set(l.map((b) => b.disabled))]), [true]);
    assert.equal(await pagina.isDisabled('#btnOtroModelo'), true);
    assert.equal(await pagina.isVisible('#progModelos'), true);
    await pagina.waitForFunction(() => !document.getElementById('dlgModelos').open, null, { timeout: 15000 });
    assert.deepEqual(e.motor.peticiones.filter((p) => p.ruta === '/api/pull').map((p) => p.json.model), ['qwen3.5:0.8b']);
    assert.equal((await ajustes(pagina)).modelo, 'qwen3.5:0.8b');
    assert.equal(await pagina.textContent('#selNombre'), 'Brisel Mini');
    assert.deepEqual(propios(), []);
  } finally {
    await e.cerrar();
  }
});

test('solo un modelo ajeno al catálogo: se elige él', async () => {
  const e = await escenario({ motor: { modelos: [{ name: 'llama3.2:3b', size: 2019393189 }] } });
  try {
    const { pagina } = await abrirChat(e);
    assert.equal((await ajustes(pagina)).modelo, 'llama3.2:3b');
    assert.equal(await pagina.textContent('#selNombre'), 'llama3.2:3b');
    assert.equal(await pantalla(pagina), 'inicio');
  } finally {
    await e.cerrar();
  }
});

test('modelos de la nube según el plan: candado, y «Usar» lleva a planes o a la cuenta', async () => {
  const e = await escenario({ motor: { modelos: [] } });
  try {
    const modelos = [{ id: 'brisel-estandar', nombre: 'Estándar', det: 'Rápido' }, { id: 'brisel-pro', nombre: 'Brisel Pro', det: 'El mejor' }];
    const base = { disponible: true, modelos, cuentas: true, planes: [{ id: 'gratis', modelos: ['brisel-estandar'] }] };
    for (const usuario of [null, { email: 'ana@ejemplo.es', nombre: 'Ana', modelos: ['brisel-estandar'] }]) {
      e.nube.fijar('info', { cuerpo: usuario ? { ...base, usuario } : base });
      const { pagina, propios } = await abrirChat(e, {
        antes: (p) => p.addInitScript(() => localStorage.setItem('brisel_ajustes', '{"modo":"nube"}')),
      });
      await pagina.click('#btnModelos');
      await pagina.waitForSelector('#dlgModelos[open] .modelo');
      const tarjetas = await pagina.$$eval('#listaModelos .modelo', (l) => l.map((t) => [t.querySelector('.modeloNombre').textContent,
        [...t.querySelectorAll('.etiquetaModelo')].map((x) => x.textContent).join(','), t.querySelector('.modeloTec')?.textContent ?? '',
        [...t.querySelectorAll('.modeloAcc > *')].map((x) => x.textContent).join(',')]));
      const candado = usuario ? 'Plan de pago' : 'Con cuenta';
      assert.deepEqual(tarjetas, [['Brisel Estándar', 'Recomendado', '', 'En uso'], ['Brisel Pro', candado, '', 'Usar']]);
      assert.equal(await pagina.textContent('#modelosSub'), 'Brisel Nube funciona en nuestros servidores: no hay que descargar nada y va rápido en cualquier dispositivo.');
      assert.equal(await pagina.isVisible('#otroModelo'), false);
      await pagina.click('#listaModelos [data-accion="usar"]');
      assert.deepEqual([await pagina.evaluate(() => document.getElementById('dlgModelos').open),
        await pagina.evaluate(() => JSON.parse(localStorage.getItem('brisel_ajustes')).modeloNube)], [false, 'brisel-estandar'], 'el bloqueado no se elige');
      // Con cuenta, los planes; sin ella, la invitación a crear una.
      const esperado = usuario ? 'dlgPlanes' : 'dlgCrearCuenta';
      await pagina.waitForFunction((id) => document.getElementById(id).open, esperado);
      assert.deepEqual(await pagina.evaluate(() => [...document.querySelectorAll('dialog[open]')].map((d) => d.id)), [esperado]);
      assert.deepEqual(propios(), []);
      await pagina.close();
    }
  } finally {
    await e.cerrar();
  }
});

test('web sin WebGPU: el paso «!» explica por qué, ofrece la app y la Nube; el «?» abre el diálogo', async () => {
  const e = await escenario({ motor: false });
  try {
    const { pagina, propios } = await abrirChat(e, {
      antes: async (p) => {
        await p.route('**/app/info', (r) => r.fulfill({ status: 404, body: '404 page not found\n' }));
        await p.addInitScript(() => localStorage.setItem('brisel_ajustes', '{"modo":"privado"}'));
      },
    });
    assert.equal((await estadoMotor(pagina)).motor, 'navegador');
    assert.equal(await pantalla(pagina), 'primera-vez');
    assert.match(await pagina.textContent('.bienIntro'), /^Una inteligencia artificial que funciona en tu navegador,/);
    assert.deepEqual(await textos(pagina, '.paso h2'), ['El modo Privado no funciona en este navegador']);
    assert.deepEqual(await textos(pagina, '.paso .pasoNum'), ['!']);
    assert.equal(await pagina.textContent('.sinPrivadoMotivo'), 'En Linux, Chrome aún no activa por defecto el acceso a la tarjeta gráfica (WebGPU).');
    assert.equal(await pagina.textContent('.paso .sinPrivadoMotivo + p'),
      'La solución más fácil es la app de escritorio para Linux: funciona en cualquier ordenador, es más rápida y tiene más modelos. También puedes probar con Chrome o Edge actualizados en Windows o Mac.');
    const app = await pagina.$eval('.paso a.btn', (a) => [a.getAttribute('href'), a.hasAttribute('download'), a.textContent]);
    assert.deepEqual(app, ['/descargas/Brisel-Linux.tar.gz', true, 'Descargar la app para Linux']);
    assert.equal(await pagina.locator('.bienNube').count(), 0);
    assert.equal(await pagina.textContent('#estado .estadoTxt'), 'Privado no disponible en este navegador');

    await pagina.click('#btnPorQue');
    await pagina.waitForSelector('#dlgSinPrivado[open]');
    assert.equal(await pagina.textContent('#dlgSinPrivado .dlgNota'),
      'Brisel Nube sí funciona aquí: es más potente y busca en internet. Usa Privado (con la app) cuando trabajes con información confidencial.');
    await pagina.click('#dlgSinPrivado [data-usar-nube]');
    await esperarMotor(pagina, 'nube', true);
    assert.equal(await pagina.evaluate(() => document.getElementById('dlgSinPrivado').open), false);
    assert.deepEqual(propios().filter((t) => !t.includes('/app/info')), [], 'el 404 de "/app/info" es el de la web');
  } finally {
    await e.cerrar();
  }
});
