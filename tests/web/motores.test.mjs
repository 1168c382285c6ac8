// Motores de la página del chat (local, navegador y nube) y sus funciones, sin navegador.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { MotorEscritorio } from '../../pagina/chat/motores/escritorio.js';
import { claveModelo, ficha, nombreModelo } from '../../pagina/chat/motores/catalogo.js';
import { MotorNavegador } from '../../pagina/chat/motores/navegador.js';
import { MotorNube } from '../../pagina/chat/motores/nube.js';
import { gb, nuevaDescarga, pasoDescarga, textoCarga } from '../../pagina/chat/motores/progreso.js';
import { AJ_DEF, aj, ponerAj } from '../../pagina/chat/nucleo/ajustes.js';
import { ponerActual, ponerConvs } from '../../pagina/chat/nucleo/conversaciones.js';
import { buscarUnaVez, ponerAsisNuevo, ponerBuscarUnaVez, ponerM, ponerMP, propios } from '../../pagina/chat/nucleo/estado.js';
import { lineasJSON } from '../../pagina/comun/lineas-json.js';
import { pedir } from '../../pagina/comun/pedir.js';
import { ponerGlobal } from './navegador-falso.mjs';

const plano = (x) => JSON.parse(JSON.stringify(x));
const codificar = new TextEncoder();

// Lo que ha pedido la página por fetch, en orden.
const peticiones = [];

// La página recién abierta: ajustes de fábrica, sin motor, sin conversaciones y los tres motores
// como al cargar; sin red ni almacenamiento hasta que la prueba los ponga.
function pagina() {
  peticiones.length = 0;
  ponerGlobal('window', globalThis);
  ponerGlobal('fetch', async () => { throw new Error('esta prueba no esperaba pedir nada'); });
  for (const nombre of ['localStorage', 'navigator', 'isSecureContext', 'IDIOMA']) ponerGlobal(nombre, undefined);
  ponerAj({ ...AJ_DEF });
  ponerM(null);
  ponerMP(null);
  ponerConvs([]);
  ponerActual(null);
  ponerAsisNuevo('general');
  ponerBuscarUnaVez(false);
  propios.length = 0;
  Object.assign(MotorNube, { info: null, catalogo: [], imagenes: true });
  Object.assign(MotorNavegador, { lib: null, motor: null, cargado: '', motivo: '', _importando: null });
  MotorEscritorio._precargado = '';
}

// Un cuerpo que llega en estos trozos de bytes, tal cual.
function respuestaEnTrozos(trozos, init = {}) {
  const cola = trozos.map((t) => (typeof t === 'string' ? codificar.encode(t) : t));
  return new Response(new ReadableStream({
    pull(c) { if (cola.length) c.enqueue(cola.shift()); else c.close(); },
  }), init);
}
const lineas = (objs, init) => respuestaEnTrozos(objs.map((o) => JSON.stringify(o) + '\n'), init);

// fetch falso: cada llamada toma la siguiente respuesta (o la función que la crea).
function fetchFalso(respuestas) {
  ponerGlobal('fetch', async (url, op = {}) => {
    peticiones.push({ url, op, cuerpo: op.body ? JSON.parse(op.body) : undefined });
    const r = respuestas.shift();
    if (r instanceof Error) throw r;
    return typeof r === 'function' ? r(url, op) : r;
  });
}

async function todo(secuencia) {
  const items = [];
  let error;
  try {
    for await (const x of secuencia) items.push(plano(x));
  } catch (e) {
    error = e;
  }
  return { items, error };
}

test('lineasJSON: líneas y caracteres partidos entre trozos, líneas en blanco y la última sin salto', async () => {
  pagina();
  const ñ = codificar.encode('ñ'); // dos bytes, cada uno en un trozo
  let resp = respuestaEnTrozos([
    '{"a":1}\n{"b":"x', new Uint8Array([ñ[0]]), new Uint8Array([ñ[1]]), '"}\n',
    '\n   \n{"c":', '[1,2]}\r\n', '  {"d":true}  ',
  ]);
  const { items, error } = await todo(lineasJSON(resp));
  assert.equal(error, undefined);
  assert.deepEqual(items, [{ a: 1 }, { b: 'xñ' }, { c: [1, 2] }, { d: true }]);

  resp = respuestaEnTrozos(['  \n', '\n']);
  assert.deepEqual((await todo(lineasJSON(resp))).items, []);

  // Sin dar por buena la última sin salto: la que viene cortada no se lee ni rompe la secuencia.
  resp = respuestaEnTrozos(['{"a":1}\n{"b":', '"a med']);
  assert.deepEqual(await todo(lineasJSON(resp, { ultimaSinSalto: false })), { items: [{ a: 1 }], error: undefined });
});

test('lineasJSON: una línea que no es JSON corta la secuencia tras lo ya leído', async () => {
  pagina();
  const { items, error } = await todo(lineasJSON(respuestaEnTrozos(['{"a":1}\nesto no\n{"b":2}\n'])));
  assert.deepEqual(items, [{ a: 1 }]);
  assert.equal(error?.name, 'SyntaxError');
  const fin = await todo(lineasJSON(respuestaEnTrozos(['{"a":1}\n{"b":'])));
  assert.deepEqual(fin.items, [{ a: 1 }]);
  assert.equal(fin.error?.name, 'SyntaxError');
});

test('descarga: con "3,4 GB" esperados y una parte de 1 GB a medias, la barra va por el 14,7 %', () => {
  const d = nuevaDescarga('3,4 GB', 0);
  const [pct, texto] = pasoDescarga(d, { status: 'pulling a', digest: 'a', total: 1e9, completed: 5e8 }, 100);
  assert.ok(Math.abs(pct - 14.705) < 0.01, String(pct));
  assert.equal(texto, '0,5 GB de 3,4 GB');
});

test('descarga: varias partes se suman; cerca del tamaño esperado manda la suma', () => {
  const d = nuevaDescarga('1 GB', 0);
  const paso = (l) => pasoDescarga(d, l, 0);
  // 0,9 GB de partes: por debajo del 97 %, el total es el esperado.
  assert.deepEqual(paso({ digest: 'a', total: 9e8, completed: 0 }), [0, '0 GB de 1 GB']);
  assert.deepEqual(paso({ digest: 'a', total: 9e8, completed: 45e7 }), [45, '0,5 GB de 1 GB']);
  // Con la segunda parte la suma (0,98 GB) pasa del 97 %: la suma sola es el total.
  const [pct, texto] = paso({ digest: 'b', total: 8e7, completed: 8e7 });
  assert.ok(Math.abs(pct - (53e7 / 98e7) * 100) < 1e-9);
  assert.equal(texto, '0,5 GB de 1 GB');
  // Todo descargado: 99 % como mucho hasta que el motor diga "success".
  assert.deepEqual(paso({ digest: 'a', total: 9e8, completed: 9e8 }), [99, '1 GB de 1 GB']);
  assert.deepEqual(paso({ status: 'success' }), [100, 'Listo']);
});

test('descarga de un modelo fuera del catálogo: cuenta contra lo que suman las partes vistas', () => {
  const d = nuevaDescarga(undefined, 0);
  const [pct, texto] = pasoDescarga(d, { digest: 'a', total: 2e9, completed: 1e9 }, 0);
  assert.equal(pct, 50);
  assert.equal(texto, '1 GB de 2 GB');
  assert.deepEqual(pasoDescarga(d, { digest: 'b', total: 2e9 }, 0), [25, '1 GB de 4 GB']);
});

test('descarga: la velocidad se mide cada 1,5 s como mucho y se suaviza; el tiempo restante sale de ella', () => {
  const d = nuevaDescarga('10 GB', 0);
  const paso = (hecho, ms) => pasoDescarga(d, { digest: 'a', total: 1e10, completed: hecho }, ms)[1];
  assert.equal(paso(1e8, 1000), '0,1 GB de 10 GB', 'antes de 1,5 s no hay velocidad');
  // 2e8 bytes en 2 s: 100 MB/s; quedan 9,8e9 bytes → 98 s → 2 min.
  assert.equal(paso(2e8, 2000), '0,2 GB de 10 GB · 100 MB/s · quedan 2 min');
  // Muestra de 50 MB/s a los 2 s: 0,7·100 + 0,3·50 = 85 MB/s.
  assert.equal(paso(3e8, 4000), '0,3 GB de 10 GB · 85 MB/s · quedan 2 min');
  assert.equal(paso(3.2e8, 5000), '0,3 GB de 10 GB · 85 MB/s · quedan 2 min', 'a 1 s de la muestra no se remuestrea');
  assert.equal(d.velocidad, 85e6);
  // Casi al final: 9,9e9 hechos → quedan 1e8/85e6 ≈ 1,2 s: sin texto de tiempo.
  d.velocidad = 85e6;
  d.tMuestra = 5000;
  assert.equal(paso(9.9e9, 5100), '9,9 GB de 10 GB · 85 MB/s');
});

test('texto del tiempo restante', () => {
  const casos = [[0, ''], [5, ''], [5.4, ' · quedan 5 s'], [6, ' · quedan 6 s'], [59.6, ' · quedan 60 s'], [90, ' · quedan 90 s'],
    [91, ' · quedan 2 min'], [3600, ' · quedan 60 min']];
  // Con la velocidad ya medida (1 MB/s) y sin muestra nueva, faltan tantos segundos como MB
  // quedan; lo que va tras la velocidad es el tiempo restante.
  for (const [s, texto] of casos) {
    const d = nuevaDescarga(undefined, 0);
    d.velocidad = 1e6;
    const [, linea] = pasoDescarga(d, { digest: 'a', total: s * 1e6, completed: 0 }, 0);
    assert.equal(linea.slice(linea.indexOf(' · 1 MB/s') + ' · 1 MB/s'.length), texto, String(s));
  }
});

test('descarga: líneas de estado y de error', () => {
  const d = nuevaDescarga('1 GB', 0);
  const casos = [
    [{ status: 'pulling manifest' }, [null, 'Comprobando la descarga…']],
    [{ status: 'verifying sha256 digest' }, [null, 'Comprobando la descarga…']],
    [{ status: 'writing manifest' }, [null, 'Comprobando la descarga…']],
    [{ status: 'removing any unused layers' }, [null, 'Preparando…']],
    [{ status: 'success' }, [100, 'Listo']],
    [{ otra: 1 }, null],
  ];
  for (const [l, esperado] of casos) assert.deepEqual(pasoDescarga(d, l, 0), esperado, JSON.stringify(l));
  assert.throws(() => pasoDescarga(d, { error: 'pull model manifest: file does not exist' }, 0),
    (e) => e.message === 'pull model manifest: file does not exist');
});

test('MotorEscritorio.descargar informa cada línea del pull y termina en "Listo"', async () => {
  pagina();
  fetchFalso([lineas([
    { status: 'pulling manifest' },
    { status: 'pulling aaa', digest: 'sha256:a', total: 34e8, completed: 17e8 },
    { status: 'success' },
  ])]);
  const informes = [];
  await MotorEscritorio.descargar('qwen3.5:4b', (p, t) => informes.push([p, t]));
  assert.deepEqual(informes, [[null, 'Comprobando la descarga…'], [50, '1,7 GB de 3,4 GB'], [100, 'Listo']]);
  assert.equal(peticiones[0].url, '/api/pull');
  assert.equal(peticiones[0].op.method, 'POST');
  assert.deepEqual(peticiones[0].cuerpo, { model: 'qwen3.5:4b', stream: true });
});

test('nombres, clave del modelo y tamaños', () => {
  pagina();
  ponerM(MotorEscritorio);
  ponerMP(MotorEscritorio);
  MotorNube.catalogo = [{ id: 'nube-pro', nombre: 'Brisel Pro 2', rec: true }, { id: 'nube-x', nombre: 'Rápido' }, { id: 'qwen3.5:4b', nombre: 'Otro' }];
  const nombres = [
    ['qwen3.5:4b', 'Brisel Estándar'], // el catálogo del motor actual va primero
    ['gemma4:26b', 'Brisel Pro'],
    ['nube-pro', 'Brisel Pro 2'], // ya empieza por Brisel
    ['nube-x', 'Brisel Rápido'],
    ['llama3.2:3b', 'llama3.2:3b'], // sin ficha: el id
  ];
  for (const [id, nombre] of nombres) assert.equal(nombreModelo(id), nombre);
  assert.equal(claveModelo(), 'modelo');
  ponerM(MotorNube);
  assert.equal(claveModelo(), 'modeloNube');
  assert.equal(nombreModelo('qwen3.5:4b'), 'Brisel Otro');
  ponerM(null);
  ponerMP(MotorNavegador);
  assert.equal(claveModelo(), 'modelo');
  assert.equal(nombreModelo('Qwen3.5-2B-q4f16_1-MLC'), 'Brisel Ligero');
  assert.equal(ficha('nada'), undefined);

  const tamaños = [[2.7e9, '2,7 GB'], [5e8, '0,5 GB'], [1234567890, '1,2 GB'], [18e9, '18 GB'], [0, '0 GB'], [2.96e9, '3 GB'], [12345e9, '12.345 GB']];
  for (const [b, t] of tamaños) assert.equal(gb(b), t);
});

test('textoCarga traduce los mensajes de carga de la biblioteca del navegador', () => {
  const casos = [
    ['Fetching param cache[12/57]: 345MB fetched. 22% completed, 8 secs elapsed.', 'Descargando… 345 MB'],
    ['Loading model from cache[3/57]: 120MB loaded.', 'Descargando… 120 MB'],
    ['fetching params', 'Descargando…'],
    ['Param cache 40 MB', 'Descargando…'], // "MB" no va pegado al número
    ['Loading GPU shader modules[10/40]', 'Preparando la tarjeta gráfica…'],
    ['Compiling kernels', 'Preparando la tarjeta gráfica…'],
    ['Finish loading on WebGPU - nvidia', 'Preparando la tarjeta gráfica…'], // WebGPU contiene "GPU": gana la regla 2
    ['Finished.', 'Listo'],
    ['All READY', 'Listo'],
    ['Start to initialize', 'Cargando…'],
    ['', 'Cargando…'],
  ];
  for (const [t, esperado] of casos) assert.equal(textoCarga(t), esperado, t);
});

test('pedir: GET sin cuerpo, JSON con método y errores del motor', async () => {
  pagina();
  const señal = new AbortController().signal;
  fetchFalso([
    new Response('{"models":[]}'),
    new Response('', { status: 200 }),
    new Response('{"error":"model \\"x\\" not found, try pulling it first"}', { status: 404 }),
    new Response('Bad Gateway', { status: 502 }),
    new Response('{"otra":1}', { status: 500 }),
  ]);
  await pedir('tags', undefined, señal);
  assert.equal(peticiones[0].url, '/api/tags');
  assert.deepEqual(Object.keys(peticiones[0].op), ['signal']);
  assert.equal(peticiones[0].op.signal, señal);
  await pedir('delete', { model: 'x' }, undefined, 'DELETE');
  const op = peticiones[1].op;
  assert.equal(op.method, 'DELETE');
  assert.equal(op.headers['Content-Type'], 'application/json');
  assert.equal(op.body, '{"model":"x"}');
  for (const mensaje of ['model "x" not found, try pulling it first', 'Error 502', 'Error 500']) {
    await assert.rejects(pedir('chat', { model: 'x' }), (e) => e.message === mensaje);
  }
});

test('MotorEscritorio.chat: cuerpo, flujo y velocidad', async () => {
  pagina();
  ponerAj({ ...AJ_DEF, ctx: '16384', temp: '0.3', razonar: true });
  fetchFalso([lineas([
    { message: { role: 'assistant', content: '', thinking: 'Pienso' } },
    { message: { role: 'assistant', content: 'Hola' } },
    { message: { role: 'assistant', content: '' }, done: true, eval_count: 40, eval_duration: 2e9 },
  ])]);
  const mensajes = [{ role: 'user', content: 'hola', images: ['AAAA'] }];
  const { items, error } = await todo(MotorEscritorio.chat('qwen3.5:4b', mensajes, undefined, null));
  assert.equal(error, undefined);
  assert.deepEqual(items, [
    { texto: '', razon: 'Pienso', velocidad: null },
    { texto: 'Hola', razon: '', velocidad: null },
    { texto: '', razon: '', velocidad: 20 },
  ]);
  assert.equal(peticiones[0].url, '/api/chat');
  assert.deepEqual(peticiones[0].cuerpo, {
    model: 'qwen3.5:4b', messages: [{ role: 'user', content: 'hola', images: ['AAAA'] }], stream: true, keep_alive: '30m',
    options: { temperature: 0.3, num_ctx: 16384 }, think: true,
  });
});

test('MotorEscritorio.chat: si el motor rechaza "think" repite sin él; otros errores no se repiten', async () => {
  pagina();
  fetchFalso([
    new Response('{"error":"\\"llama3.2:3b\\" does not support Thinking"}', { status: 400 }),
    lineas([{ message: { content: 'Sí' } }, { done: true, eval_count: 1, eval_duration: 0 }]),
  ]);
  const r = await todo(MotorEscritorio.chat('llama3.2:3b', [], undefined));
  assert.deepEqual(r.items.map((x) => x.texto), ['Sí', '']);
  assert.equal(r.items[1].velocidad, null, 'sin duración no hay velocidad');
  assert.equal(peticiones[0].cuerpo.think, false);
  assert.equal('think' in peticiones[1].cuerpo, false);

  peticiones.length = 0;
  fetchFalso([new Response('{"error":"model requires more system memory"}', { status: 500 })]);
  const mal = await todo(MotorEscritorio.chat('x', [], undefined));
  assert.equal(mal.error.message, 'model requires more system memory');
  assert.equal(peticiones.length, 1);

  fetchFalso([lineas([{ message: { content: 'a' } }, { error: 'llama runner process has terminated' }])]);
  const corte = await todo(MotorEscritorio.chat('x', [], undefined));
  assert.deepEqual(corte.items.map((x) => x.texto), ['a']);
  assert.equal(corte.error.message, 'llama runner process has terminated');
});

test('MotorEscritorio: listo, instalados y precarga una sola vez por modelo', async () => {
  pagina();
  fetchFalso([new Response('{"version":"0.9.0"}'), new TypeError('Failed to fetch'), new Response('no', { status: 502 })]);
  assert.equal(await MotorEscritorio.listo(), true);
  assert.equal(await MotorEscritorio.listo(), false);
  assert.equal(await MotorEscritorio.listo(), false);

  fetchFalso([new Response('{"models":[{"name":"qwen3.5:4b","size":3400000000,"digest":"x"},{"name":"otro"}]}')]);
  assert.deepEqual(await MotorEscritorio.instalados(), [{ id: 'qwen3.5:4b', bytes: 3.4e9 }, { id: 'otro', bytes: 0 }]);

  peticiones.length = 0;
  fetchFalso([new TypeError('Failed to fetch'), new Response('{}'), new Response('{}')]);
  MotorEscritorio.precargar('');
  MotorEscritorio.precargar('a');
  await new Promise((r) => setTimeout(r, 10));
  assert.equal(MotorEscritorio._precargado, '', 'un fallo permite volver a intentarlo');
  MotorEscritorio.precargar('a');
  MotorEscritorio.precargar('a');
  await new Promise((r) => setTimeout(r, 10));
  MotorEscritorio.precargar('b');
  assert.deepEqual(peticiones.map((p) => [p.url, p.cuerpo]), [
    ['/api/generate', { model: 'a', prompt: '', keep_alive: '30m' }],
    ['/api/generate', { model: 'a', prompt: '', keep_alive: '30m' }],
    ['/api/generate', { model: 'b', prompt: '', keep_alive: '30m' }],
  ]);
});

test('historial del navegador: 9000 caracteres desde el final, sin empezar por una respuesta', async () => {
  pagina();
  // Lo que llega a la biblioteca del navegador de cada lista de mensajes.
  const lib = bibliotecaFalsa();
  const recortar = async (mensajes) => {
    await todo(MotorNavegador.chat('Qwen3.5-2B-q4f16_1-MLC', mensajes, undefined, null));
    return lib.pedidos.at(-1).messages;
  };
  const sis = { role: 'system', content: 'Eres Brisel.' };
  const u = (n, c = 'u') => ({ role: 'user', content: c.repeat(n) });
  const a = (n) => ({ role: 'assistant', content: 'a'.repeat(n) });

  // Un último mensaje de 9500 caracteres va solo, con la cabeza.
  assert.deepEqual(await recortar([sis, u(10), a(10), u(9500)]), [sis, u(9500)]);
  // Lo que cabe entero va entero; 9000 justos caben.
  assert.deepEqual(await recortar([sis, u(3000), a(3000), u(3000)]), [sis, u(3000), a(3000), u(3000)]);
  // Si tras recortar empezaría por una respuesta, esa respuesta no se manda.
  assert.deepEqual(await recortar([sis, u(5000), a(4000), u(4000)]), [sis, u(4000)]);
  assert.deepEqual(await recortar([a(10), u(10)]), [u(10)]);
  // Sin mensaje de sistema al principio no hay cabeza; los de sistema posteriores siguen en su sitio.
  assert.deepEqual(await recortar([u(10), sis, u(20)]), [u(10), sis, u(20)]);
  // Solo papel y contenido: fuera imágenes y documentos.
  assert.deepEqual(await recortar([{ ...sis, images: ['x'] }, { role: 'user', content: 'hola', images: ['AAAA'], docs: ['BBBB'] }]),
    [sis, { role: 'user', content: 'hola' }]);
});

// Biblioteca del navegador falsa con lo que el motor usa de ella.
function bibliotecaFalsa({ trozos = [], enCache = [] } = {}) {
  const lib = { creados: [], borrados: [], pedidos: [] };
  const motor = {
    recargas: [], descargado: 0, interrumpido: 0, oyentes: 0,
    setInitProgressCallback(cb) { this.cb = cb; },
    async reload(id) { this.recargas.push(id); this.cb({ progress: 1, text: 'Finish loading' }); },
    async unload() { this.descargado++; },
    interruptGenerate() { this.interrumpido++; },
    chat: { completions: { create: async (pedido) => {
      lib.pedidos.push(JSON.parse(JSON.stringify(pedido)));
      return (async function* () { for (const t of trozos) { await null; yield t; } })();
    } } },
  };
  lib.motor = motor;
  lib.CreateMLCEngine = async (id, op) => {
    lib.creados.push(id);
    motor.cb = op.initProgressCallback;
    motor.cb({ progress: 0.256, text: 'Fetching param cache[1/10]: 100MB fetched' });
    return motor;
  };
  lib.hasModelInCache = async (id) => enCache.includes(id);
  lib.deleteModelAllInfoInCache = async (id) => { lib.borrados.push(id); };
  MotorNavegador.lib = lib;
  return lib;
}

test('MotorNavegador: carga, recarga, modelos en caché y borrado', async () => {
  pagina();
  const lib = bibliotecaFalsa({ enCache: ['Qwen3.5-2B-q4f16_1-MLC', 'fuera-del-catalogo'] });
  const informes = [];
  await MotorNavegador.descargar('Qwen3.5-0.8B-q4f16_1-MLC', (p, t) => informes.push([p, t]));
  assert.deepEqual(informes, [[26, 'Descargando… 100 MB'], [100, 'Listo']]);
  await MotorNavegador.preparar('Qwen3.5-0.8B-q4f16_1-MLC', null);
  assert.deepEqual(lib.creados, ['Qwen3.5-0.8B-q4f16_1-MLC'], 'el modelo ya cargado no se vuelve a cargar');
  await MotorNavegador.preparar('Qwen3.5-2B-q4f16_1-MLC', null);
  assert.deepEqual(lib.motor.recargas, ['Qwen3.5-2B-q4f16_1-MLC']);
  assert.equal(MotorNavegador.cargado, 'Qwen3.5-2B-q4f16_1-MLC');
  assert.deepEqual(await MotorNavegador.instalados(), [{ id: 'Qwen3.5-2B-q4f16_1-MLC' }]);
  await MotorNavegador.borrar('Qwen3.5-0.8B-q4f16_1-MLC');
  assert.equal(lib.motor.descargado, 0, 'otro modelo: no descarga el que está en uso');
  await MotorNavegador.borrar('Qwen3.5-2B-q4f16_1-MLC');
  assert.equal(lib.motor.descargado, 1);
  assert.equal(MotorNavegador.cargado, '');
  assert.deepEqual(lib.borrados, ['Qwen3.5-0.8B-q4f16_1-MLC', 'Qwen3.5-2B-q4f16_1-MLC']);
});

test('MotorNavegador.chat: historial recortado, flujo con velocidad y corte con la señal', async () => {
  pagina();
  ponerAj({ ...AJ_DEF, temp: '1.1' });
  const lib = bibliotecaFalsa({ trozos: [
    { choices: [{ delta: { content: 'Ho' } }] },
    { choices: [{ delta: {} }] },
    { choices: [], usage: { extra: { decode_tokens_per_s: 12.5 } } },
  ] });
  const mensajes = [{ role: 'system', content: 'S' }, { role: 'user', content: 'x'.repeat(9500), images: ['A'] }];
  const r = await todo(MotorNavegador.chat('Qwen3.5-2B-q4f16_1-MLC', mensajes, undefined, null));
  assert.equal(r.error, undefined);
  assert.deepEqual(r.items, [
    { texto: 'Ho', razon: '', velocidad: null },
    { texto: '', razon: '', velocidad: null },
    { texto: '', razon: '', velocidad: 12.5 },
  ]);
  assert.deepEqual(lib.pedidos[0], {
    messages: [{ role: 'system', content: 'S' }, { role: 'user', content: 'x'.repeat(9500) }],
    temperature: 1.1, stream: true, stream_options: { include_usage: true },
  });

  // Al abortar se interrumpe la generación y el bucle para en el trozo siguiente.
  const ctl = new AbortController();
  let oyentes = 0;
  const añadir = ctl.signal.addEventListener.bind(ctl.signal);
  const quitar = ctl.signal.removeEventListener.bind(ctl.signal);
  ctl.signal.addEventListener = (...a) => { oyentes++; añadir(...a); };
  ctl.signal.removeEventListener = (...a) => { oyentes--; quitar(...a); };
  const vistos = [];
  for await (const x of MotorNavegador.chat('Qwen3.5-2B-q4f16_1-MLC', [], ctl.signal, null)) {
    vistos.push(x.texto);
    ctl.abort();
  }
  assert.deepEqual(vistos, ['Ho']);
  assert.equal(lib.motor.interrumpido, 1);
  assert.equal(oyentes, 0, 'el oyente de la señal se quita al terminar');
});

test('MotorNavegador sin la biblioteca: falla quien la pide, y el motivo de incompatibilidad', async () => {
  pagina();
  ponerGlobal('navigator', {});
  ponerGlobal('isSecureContext', true);
  await assert.rejects(MotorNavegador.preparar('x', null));
  assert.equal(MotorNavegador.lib, null);
  const casos = [
    [{ isSecureContext: false }, 'La página debe abrirse con https://.'],
    [{ isSecureContext: true, gpu: undefined }, 'Este navegador no tiene WebGPU.'],
    [{ isSecureContext: true, gpu: { requestAdapter: async () => null } }, 'No se encuentra una tarjeta gráfica compatible.'],
    [{ isSecureContext: true, gpu: { requestAdapter: async () => { throw new Error('x'); } } }, 'No se pudo acceder a la tarjeta gráfica.'],
    [{ isSecureContext: true, gpu: { requestAdapter: async () => ({}) } }, ''],
  ];
  for (const [c, motivo] of casos) {
    ponerGlobal('isSecureContext', c.isSecureContext);
    ponerGlobal('navigator', { gpu: c.gpu });
    assert.equal(await MotorNavegador.listo(), motivo === '');
    assert.equal(MotorNavegador.motivo, motivo);
  }
});

const INFO = { disponible: true, busqueda: true, cuentas: true, modelos: [
  { id: 'rapido', nombre: 'Rápido', imagenes: true }, { id: 'lento', nombre: 'Pro', rec: true },
] };

test('MotorNube.listo: lee la ficha de la nube, rehace el catálogo y falla en silencio', async () => {
  pagina();
  fetchFalso([new Response(JSON.stringify(INFO))]);
  assert.equal(await MotorNube.listo(), true);
  assert.equal(peticiones[0].url, '/nube/info?idioma=es');
  assert.equal(peticiones[0].op.cache, 'no-store');
  assert.deepEqual(MotorNube.catalogo.map((e) => [e.id, e.rec]), [['rapido', true], ['lento', false]]);

  ponerGlobal('IDIOMA', 'en');
  const fallos = [
    new Response('404 page not found\n', { status: 404 }),
    new Response('<html>no</html>'),
    new Response('[1,2]'),
    new TypeError('Failed to fetch'),
    new Response('{"disponible":"sí"}'),
  ];
  fetchFalso([...fallos]);
  for (let i = 0; i < fallos.length; i++) {
    assert.equal(await MotorNube.listo(), false);
    assert.deepEqual(MotorNube.catalogo, []);
  }
  assert.equal(peticiones.at(-1).url, '/nube/info?idioma=en');
  assert.deepEqual(MotorNube.info, { disponible: 'sí' });
  MotorNube.info = null;
  assert.equal(MotorNube.info, null);
});

test('MotorNube.chat: cuerpo, campos de la nube y búsqueda de una sola vez', async () => {
  const local = { getItem: (k) => ({ brisel_equipo: 'Betis' })[k] ?? null };
  pagina();
  ponerGlobal('localStorage', local);
  MotorNube.info = structuredClone(INFO);
  MotorNube.catalogo = MotorNube.info.modelos;
  ponerBuscarUnaVez(true);
  ponerActual('k1');
  ponerConvs([{ id: 'k1', asistente: 'juegos', mensajes: [] }]);
  const cita = { n: 1, url: 'https://a.es', titulo: 'A' };
  fetchFalso([lineas([{ estado: 'Buscando…' }, { texto: 'Hola', cita, id: 'r9', velocidad: 33 }, { aviso: 'ojo', otro: 1 }])]);
  const mensajes = [{ role: 'user', content: 'hola', docs: ['UERG'] }];
  const r = await todo(MotorNube.chat('lento', mensajes, undefined));
  assert.equal(r.error, undefined);
  assert.deepEqual(r.items, [
    { texto: '', razon: '', velocidad: null, estado: 'Buscando…' },
    { texto: 'Hola', razon: '', velocidad: 33, cita, id: 'r9' },
    { texto: '', razon: '', velocidad: null, aviso: 'ojo' },
  ]);
  const p = peticiones[0];
  assert.equal(p.url, '/nube/chat');
  assert.equal(p.op.method, 'POST');
  assert.equal(p.op.headers['Content-Type'], 'application/json');
  assert.deepEqual(Object.keys(p.cuerpo), ['modelo', 'mensajes', 'idioma', 'conv', 'asistente', 'equipo', 'modo', 'buscar', 'zona']);
  assert.deepEqual({ ...p.cuerpo, zona: typeof p.cuerpo.zona }, {
    modelo: 'lento', mensajes, idioma: 'es', conv: 'k1', asistente: 'juegos',
    equipo: 'Betis', modo: '', buscar: true, zona: 'string',
  });
  assert.equal(buscarUnaVez, false);
  assert.equal(MotorNube.imagenes, false, 'el modelo elegido no lee imágenes');

  // Siguiente petición: sin búsqueda; asistente propio; sin conversación abierta.
  fetchFalso([lineas([]), lineas([]), lineas([])]);
  ponerActual(null);
  ponerAsisNuevo('p-1');
  propios.push({ id: 'p-1', nombre: 'Mío' });
  await todo(MotorNube.chat('rapido', [], undefined));
  let c = peticiones[1].cuerpo;
  assert.deepEqual([c.conv, c.asistente, c.buscar, 'equipo' in c], ['', 'propio', false, false]);
  assert.equal(MotorNube.imagenes, true);
  // Con el interruptor de búsqueda, pero una nube sin búsqueda, no se busca.
  aj.buscar = true;
  ponerAsisNuevo('general');
  MotorNube.info.busqueda = false;
  await todo(MotorNube.chat('rapido', [], undefined));
  c = peticiones[2].cuerpo;
  assert.deepEqual([c.asistente, c.buscar], ['general', false]);
  // Juegos sin almacenamiento legible: se omiten equipo y modo.
  ponerGlobal('localStorage', { getItem() { throw new Error('no'); } });
  ponerAsisNuevo('juegos');
  await todo(MotorNube.chat('rapido', [], undefined));
  c = peticiones[3].cuerpo;
  assert.deepEqual([c.asistente, 'equipo' in c, 'modo' in c], ['juegos', false, false]);
});

test('MotorNube.chat: errores limpios con su código, 403 y otros estados', async () => {
  pagina();
  fetchFalso([
    lineas([{ texto: 'Em' }, { error: 'Has usado tus mensajes de hoy. Crea una cuenta gratis para seguir.', codigo: 'cuenta' }]),
    lineas([{ error: 'Límite del plan' }]),
    new Response('prohibido\n', { status: 403 }),
    new Response('{"error":"x"}', { status: 502 }),
  ]);
  const r = await todo(MotorNube.chat('m', [], undefined));
  assert.deepEqual(r.items.map((x) => x.texto), ['Em']);
  assert.equal(r.error.message, 'Has usado tus mensajes de hoy. Crea una cuenta gratis para seguir.');
  assert.equal(r.error.limpio, true);
  assert.equal(r.error.codigo, 'cuenta');
  const sinCodigo = (await todo(MotorNube.chat('m', [], undefined))).error;
  assert.deepEqual([sinCodigo.message, sinCodigo.limpio, 'codigo' in sinCodigo], ['Límite del plan', true, false]);
  for (const mensaje of ['Acceso no permitido', 'Error 502']) {
    const e = (await todo(MotorNube.chat('m', [], undefined))).error;
    assert.equal(e.message, mensaje);
    assert.notEqual(e.limpio, true);
  }
});
