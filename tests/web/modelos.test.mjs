// Reglas de los modelos sin navegador: por qué no va Privado según el navegador, el modelo
// recomendado, los modelos permitidos por el plan, el elegido cuando falta y la nota del modo.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { abrirSinPrivado } from '../../pagina/chat/modelos/bienvenida.js';
import { modeloPermitido, refrescar, sugerido } from '../../pagina/chat/modelos/elegido.js';
import { notaModo } from '../../pagina/chat/inicio/modos.js';
import { MotorEscritorio } from '../../pagina/chat/motores/escritorio.js';
import { MotorNavegador } from '../../pagina/chat/motores/navegador.js';
import { MotorNube } from '../../pagina/chat/motores/nube.js';
import { AJ_DEF, aj, ponerAj } from '../../pagina/chat/nucleo/ajustes.js';
import { ponerM, ponerMP, ponerNubeOK } from '../../pagina/chat/nucleo/estado.js';
import { documentoFalso, elementoFalso, ponerGlobal } from './navegador-falso.mjs';

const UA = {
  chromeLinux: 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Safari/537.36',
  chromeWindows: 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Safari/537.36',
  firefoxMac: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14.5; rv:127.0) Gecko/20100101 Firefox/127.0',
  safariMac: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Safari/605.1.15',
  android: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Mobile Safari/537.36',
  ipadComoMac: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Safari/605.1.15',
  raro: 'Navegador/1.0',
};

// Lo que la página escribe en el diálogo «Privado no disponible» y en la nota del modo.
const cuerpoSinPrivado = elementoFalso();
const dlgSinPrivado = { open: false, showModal() { this.open = true; }, querySelector: (s) => (s === '.dlgCuerpo' ? cuerpoSinPrivado : null) };
const nota = elementoFalso();

// Un navegador con esta identificación y la página recién abierta: sin motores ni nube.
function pagina({ ua = UA.chromeLinux, plataforma = 'Linux x86_64', toques = 0, memoria } = {}) {
  const navigator = { userAgent: ua, platform: plataforma, maxTouchPoints: toques };
  if (memoria !== undefined) navigator.deviceMemory = memoria;
  ponerGlobal('navigator', navigator);
  ponerGlobal('window', globalThis);
  ponerGlobal('document', documentoFalso({ '#dlgSinPrivado': dlgSinPrivado, '#nota': nota }));
  ponerGlobal('matchMedia', undefined);
  ponerGlobal('fetch', undefined);
  ponerAj({ ...AJ_DEF });
  ponerM(null);
  ponerMP(null);
  ponerNubeOK(false);
  MotorNavegador.motivo = '';
  MotorNube.info = null;
  MotorNube.catalogo = [];
}

// El motivo y los botones que enseña el diálogo, sin su nota fija del final.
function htmlSinPrivado() {
  dlgSinPrivado.open = false;
  abrirSinPrivado();
  return cuerpoSinPrivado.innerHTML.split('<p class="dlgNota">')[0];
}

// Texto plano de un trozo de HTML.
const plano = (html) => html.replace(/<[^>]+>/g, '').replace(/&#39;/g, "'");

test('htmlSinPrivado: motivo, app y botones según el navegador', () => {
  const casos = [
    { ua: UA.android, motivo: 'El modo Privado necesita la potencia de un ordenador; en el móvil usa Brisel Nube.', app: null },
    { ua: UA.ipadComoMac, plataforma: 'MacIntel', toques: 5, motivo: 'El modo Privado necesita la potencia de un ordenador; en el móvil usa Brisel Nube.', app: null },
    { ua: UA.firefoxMac, motivo: 'Firefox todavía no permite usar la tarjeta gráfica para la IA (WebGPU).', app: ['/descargas/Brisel-Mac.zip', 'Descargar la app para Mac'] },
    { ua: UA.chromeLinux, motivo: 'En Linux, Chrome aún no activa por defecto el acceso a la tarjeta gráfica (WebGPU).', app: ['/descargas/Brisel-Linux.tar.gz', 'Descargar la app para Linux'] },
    { ua: UA.safariMac, motivo: 'Esta versión de Safari no permite usar la tarjeta gráfica para la IA (WebGPU).', app: ['/descargas/Brisel-Mac.zip', 'Descargar la app para Mac'] },
    { ua: UA.chromeWindows, motivoMotor: 'Este navegador no tiene WebGPU.', motivo: 'Este navegador no tiene WebGPU.', app: ['/descargas/Brisel-Windows.exe', 'Descargar la app para Windows'] },
    { ua: UA.raro, motivo: 'Este navegador no puede usar la tarjeta gráfica para la IA (WebGPU).', app: ['/#descargar', 'Descargar la app'] },
  ];
  for (const c of casos) {
    pagina(c);
    if (c.motivoMotor) MotorNavegador.motivo = c.motivoMotor;
    for (const nube of [false, true]) {
      ponerNubeOK(nube);
      const html = htmlSinPrivado();
      const motivo = /<p class="sinPrivadoMotivo">([^<]*)<\/p>/.exec(html)[1];
      assert.equal(motivo, c.motivo, c.ua);
      const enlace = /<a class="[^"]*" href="([^"]*)"( download)?>([^<]*)<\/a>/.exec(html);
      assert.deepEqual(enlace && [enlace[1], enlace[3]], c.app, c.ua);
      if (enlace) assert.equal(!!enlace[2], c.app[0] !== '/#descargar', 'solo un archivo conocido se descarga');
      assert.equal(html.includes('data-usar-nube'), nube, 'el botón de la Nube solo con la nube disponible');
    }
  }
  pagina({ ua: UA.chromeLinux });
  const linux = plano(htmlSinPrivado());
  assert.ok(linux.includes('La solución más fácil es la app de escritorio para Linux: funciona en cualquier ordenador, es más rápida y tiene más modelos. También puedes probar con Chrome o Edge actualizados en Windows o Mac.'), linux);
  pagina({ ua: UA.raro });
  const raro = plano(htmlSinPrivado());
  assert.ok(raro.includes('La solución más fácil es la app de escritorio: funciona en cualquier ordenador, es más rápida y tiene más modelos. También puedes probar con Chrome o Edge actualizados.'), raro);
  pagina({ ua: UA.android });
  assert.ok(!plano(htmlSinPrivado()).includes('app de escritorio'));
});

test('sugerido: Mini en el móvil con el navegador, Ligero con poca memoria en el escritorio, el recomendado si no', () => {
  const casos = [
    [{ ua: UA.android }, MotorNavegador, 'Qwen3.5-0.8B-q4f16_1-MLC'],
    [{ ua: UA.chromeLinux, memoria: 4 }, MotorNavegador, 'Qwen3.5-2B-q4f16_1-MLC'],
    [{ ua: UA.chromeLinux, memoria: 4 }, MotorEscritorio, 'qwen3.5:2b'],
    [{ ua: UA.chromeLinux, memoria: 8 }, MotorEscritorio, 'qwen3.5:4b'],
    [{ ua: UA.safariMac }, MotorEscritorio, 'qwen3.5:4b'], // sin deviceMemory
    [{ ua: UA.android, memoria: 2 }, MotorEscritorio, 'qwen3.5:2b'],
  ];
  for (const [opciones, motor, id] of casos) {
    pagina(opciones);
    ponerMP(motor);
    ponerM(motor);
    assert.equal(sugerido().id, id, JSON.stringify(opciones) + ' ' + motor.tipo);
  }
});

test('modeloPermitido: sin info todo; la lista del usuario; si no, la del primer plan; sin lista, todo', () => {
  pagina();
  const casos = [
    [null, true],
    [{ planes: [{ modelos: ['a'] }] }, false],
    [{ planes: [{ modelos: ['a', 'b'] }] }, true],
    [{ planes: [{}] }, true],
    [{}, true],
    [{ usuario: { modelos: ['b'] }, planes: [{ modelos: ['a'] }] }, true],
    [{ usuario: { modelos: ['a'] }, planes: [{ modelos: ['b'] }] }, false],
    [{ usuario: {}, planes: [{ modelos: ['a'] }] }, false],
  ];
  for (const [infoNube, esperado] of casos) {
    MotorNube.info = infoNube;
    assert.equal(modeloPermitido('b'), esperado, JSON.stringify(infoNube));
  }
});

test('el elegido que falta: el mayor instalado del catálogo, uno ajeno, el de la nube o el mismo con :latest', async () => {
  const casos = [
    { motor: MotorEscritorio, elegido: 'qwen3.5:9b', hay: ['qwen3.5:2b', 'gemma4:e4b'], queda: 'gemma4:e4b' },
    { motor: MotorEscritorio, elegido: '', hay: ['mistral:7b'], queda: 'mistral:7b' },
    { motor: MotorEscritorio, elegido: 'qwen3.5:2b', hay: ['qwen3.5:2b', 'gemma4:e4b'], queda: 'qwen3.5:2b' },
    { motor: MotorEscritorio, elegido: 'llama3.2', hay: ['qwen3.5:2b', 'llama3.2:latest'], queda: 'llama3.2:latest' },
    { motor: MotorEscritorio, elegido: 'x', hay: [], queda: 'x' },
    { motor: MotorNube, elegido: 'viejo', hay: ['n1', 'n2'], queda: 'n1', campo: 'modeloNube' },
  ];
  for (const c of casos) {
    pagina();
    const campo = c.campo || 'modelo';
    // Al refrescar, el motor local y la nube contestan y los modelos instalados son `hay`.
    ponerGlobal('fetch', async (url) => {
      if (url === '/api/tags') return new Response(JSON.stringify({ models: c.hay.map((name) => ({ name })) }));
      if (url.startsWith('/nube/info')) return new Response(JSON.stringify({ disponible: true, modelos: c.hay.map((id) => ({ id })) }));
      return new Response('{}');
    });
    ponerMP(MotorEscritorio);
    ponerM(c.motor);
    aj[campo] = c.elegido;
    await refrescar();
    assert.equal(aj[campo], c.queda, JSON.stringify({ ...c, motor: c.motor.tipo }));
  }
});

test('notaModo: Nube ancha y estrecha, con y sin prueba, y los dos Privado', () => {
  pagina();
  let estrecho = false;
  ponerGlobal('matchMedia', () => ({ matches: estrecho }));
  const casos = [
    [{ cuentas: true, sinCuenta: 10, restantes: 3 }, false,
      'Prueba sin cuenta: te quedan 3 mensajes. Brisel Nube procesa tus mensajes en sus servidores y los guarda cifrados y sin tu nombre 30 días por seguridad.'],
    [{ cuentas: true, sinCuenta: 10, restantes: 1, privacidad: { guarda: false } }, false,
      'Prueba sin cuenta: te quedan 1 mensaje. Brisel Nube procesa tus mensajes en sus servidores, sin guardarlos.'],
    [{ cuentas: true, sinCuenta: 10, restantes: 0, privacidad: { guarda: true, dias: 7 } }, false,
      'Has usado los mensajes de prueba. Brisel Nube procesa tus mensajes en sus servidores y los guarda cifrados y sin tu nombre 7 días por seguridad.'],
    [{ cuentas: true, sinCuenta: 10, restantes: 5, usuario: { email: 'a@b.es' } }, false,
      'Brisel Nube procesa tus mensajes en sus servidores y los guarda cifrados y sin tu nombre 30 días por seguridad.'],
    [{ cuentas: true, sinCuenta: 0, restantes: 5 }, true, 'Cifrado 30 días'],
    [{ cuentas: true, sinCuenta: 10, restantes: 2 }, true, 'Quedan 2 mensajes de prueba · Cifrado 30 días'],
    [{ cuentas: true, sinCuenta: 10, restantes: 0, privacidad: { guarda: false } }, true, 'Has usado los mensajes de prueba · Sin guardar tus mensajes'],
  ];
  ponerMP(MotorEscritorio);
  ponerM(MotorNube);
  for (const [infoNube, angosto, texto] of casos) {
    MotorNube.info = infoNube;
    estrecho = angosto;
    notaModo();
    assert.equal(nota.textContent, texto, JSON.stringify(infoNube));
  }
  ponerM(MotorEscritorio);
  ponerMP(MotorEscritorio);
  notaModo();
  assert.equal(nota.textContent, 'Modo Privado: Brisel funciona en tu equipo y lo que escribes no se envía a ningún servidor.');
  ponerM(MotorNavegador);
  ponerMP(MotorNavegador);
  notaModo();
  assert.equal(nota.textContent, 'Modo Privado: Brisel funciona dentro de tu navegador y lo que escribes no sale de tu equipo.');
});
