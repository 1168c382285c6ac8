// Piezas puras del turno de conversación, sin navegador: la lista de mensajes para el modelo,
// los errores en español, los textos de espera y cómo se junta el flujo con el mensaje.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mensajesParaModelo } from '../../pagina/chat/turno/para-el-modelo.js';
import { textoDeFallo, textoEspera, traducirError } from '../../pagina/chat/turno/textos.js';
import { cortarTitulo } from '../../pagina/chat/turno/titulo.js';
import { absorber, anuncioPend } from '../../pagina/chat/turno/turno.js';
import { MotorEscritorio } from '../../pagina/chat/motores/escritorio.js';
import { MotorNube } from '../../pagina/chat/motores/nube.js';
import { AJ_DEF, SISTEMA_DEF, aj, ponerAj } from '../../pagina/chat/nucleo/ajustes.js';
import { ponerM } from '../../pagina/chat/nucleo/estado.js';
import { alGancho } from '../../pagina/comun/ganchos.js';
import { indexedDBFalso, ponerGlobal } from './navegador-falso.mjs';

const plano = (x) => JSON.parse(JSON.stringify(x));

// Los asistentes y el perfil aún no están en la página: los da su gancho, que cada prueba rellena.
let asistentePor = () => undefined;
let textoPerfil = () => undefined;
alGancho('asistentePor', (id) => asistentePor(id));
alGancho('textoPerfil', () => textoPerfil());

// Los PDF guardados viven en IndexedDB.
const idb = indexedDBFalso();
ponerGlobal('indexedDB', idb.indexedDB);
ponerGlobal('window', globalThis);

// Ajustes de fábrica, sin motor, sin PDF guardados y sin asistente ni perfil.
function pagina() {
  ponerAj({ ...AJ_DEF });
  ponerM(null);
  MotorNube.imagenes = true;
  idb.vaciar();
  asistentePor = () => undefined;
  textoPerfil = () => undefined;
}

// Pide la lista con `fecha` como el momento actual (las instrucciones de base llevan la de hoy).
async function conFecha(fecha, pedir) {
  const DateReal = globalThis.Date;
  globalThis.Date = class extends DateReal {
    constructor(...args) {
      if (args.length) super(...args);
      else super(fecha.getTime());
    }
    static now() { return fecha.getTime(); }
  };
  try {
    return await pedir();
  } finally {
    globalThis.Date = DateReal;
  }
}

test('instrucciones de base: reglas y la fecha de hoy entera en el idioma de la interfaz', async () => {
  pagina();
  const fecha = new Date(2026, 2, 2, 12);
  // Son la primera instrucción que recibe un motor privado.
  const base = async () => {
    const lista = await conFecha(fecha, () => mensajesParaModelo({ id: 'x', mensajes: [] }, null, MotorEscritorio));
    return lista[0].content;
  };
  const es = await base();
  assert.ok(es.startsWith('Eres Brisel, un asistente de inteligencia artificial que funciona en el ordenador del usuario, sin conexión a internet: nada de lo que escribe sale de su equipo.'));
  assert.match(es, /\nReglas:\n/);
  assert.equal(es.match(/^\d\. /gm).length, 6);
  assert.ok(es.includes(' (por defecto, en español de España)'));
  assert.ok(es.endsWith('Hoy es lunes, 2 de marzo de 2026'), es.slice(-40));

  globalThis.IDIOMA = 'en';
  try {
    const ing = await base();
    assert.ok(ing.includes(' (por defecto, en inglés)'));
    assert.match(ing, /Hoy es Monday,? 2 March 2026$/);
  } finally {
    delete globalThis.IDIOMA;
  }
});

test('lista de mensajes en Privado: base, asistente, reglas propias, perfil e historial limpio', async () => {
  pagina();
  asistentePor = (id) => ({ id, instr: id === 'corrector' ? 'Actúas como corrector.' : '' });
  textoPerfil = () => 'Llámame Ana.';
  aj.sistema = '  Usa el sistema métrico.  ';
  ponerM(MotorEscritorio);
  const nueva = { role: 'assistant', texto: '', razon: '' };
  const c = { id: 'x', asistente: 'corrector', mensajes: [
    { role: 'user', content: 'Documento «a.txt»:\n"""\nhola\n"""\n\nresume', visible: 'resume', images: ['AAAA'] },
    { role: 'assistant', texto: '<think>dudo</think>\n Según la fuente[^1], sí.[^2]', content: 'Según la fuente[^1], sí.[^2]' },
    { role: 'assistant', texto: '', error: 'Algo ha fallado: x' },
    { role: 'user', content: '¿Y ahora?', visible: '¿Y ahora?' },
    nueva,
  ] };
  const lista = plano(await mensajesParaModelo(c, nueva));
  assert.deepEqual(lista.map((m) => m.role), ['system', 'system', 'system', 'system', 'user', 'assistant', 'assistant', 'user']);
  assert.ok(lista[0].content.startsWith('Eres Brisel, un asistente'));
  assert.deepEqual(lista.slice(1, 4).map((m) => m.content), ['Actúas como corrector.', 'Usa el sistema métrico.', 'Llámame Ana.']);
  assert.deepEqual(lista[4], { role: 'user', content: 'Documento «a.txt»:\n"""\nhola\n"""\n\nresume', images: ['AAAA'] });
  assert.deepEqual(lista[5], { role: 'assistant', content: 'Según la fuente, sí.' });
  assert.deepEqual(lista[6], { role: 'assistant', content: '…' }, 'una respuesta sin texto viaja como «…»');

  // Las reglas por defecto no se mandan; un motor sin imágenes no las recibe.
  aj.sistema = SISTEMA_DEF;
  const sinImagenes = { ...MotorEscritorio, imagenes: false };
  c.asistente = 'general';
  textoPerfil = () => '';
  const otra = plano(await mensajesParaModelo(c, nueva, sinImagenes));
  assert.deepEqual(otra.map((m) => m.role), ['system', 'user', 'assistant', 'assistant', 'user']);
  assert.equal(otra[1].images, undefined);
});

test('lista de mensajes en Nube: sin base, con imágenes y los PDF que queden, con la nota si falta alguno', async () => {
  pagina();
  idb.datos.set('pdf-1', 'JVBERi0x');
  ponerM(MotorNube);
  MotorNube.imagenes = false;
  const nueva = { role: 'assistant', texto: '' };
  const c = { id: 'x', asistente: 'general', mensajes: [
    { role: 'user', content: 'dos pdf', visible: 'dos pdf', pdfs: ['pdf-1', 'pdf-borrado'], archivos: ['a.pdf', 'b.pdf'], images: ['IMG'] },
    nueva,
  ] };
  const lista = plano(await mensajesParaModelo(c, nueva));
  assert.deepEqual(lista, [{
    role: 'user',
    content: 'dos pdf\n\n(Nota: algún PDF de este mensaje ya no está disponible en este dispositivo.)',
    images: ['IMG'],
    docs: ['JVBERi0x'],
  }]);

  // Un almacén que falla del todo: el turno sigue, sin documentos y con la nota.
  idb.falla = () => true;
  const sinAlmacen = plano(await mensajesParaModelo(c, nueva));
  assert.equal(sinAlmacen[0].docs, undefined);
  assert.match(sinAlmacen[0].content, /\(Nota: algún PDF/);
});

test('traducirError: la primera coincidencia gana, sin distinguir mayúsculas', () => {
  const casos = [
    ['model "x" not found, try pulling it first', 'Este modelo no está instalado. Descárgalo en Modelos.'],
    ['PULL model manifest: file does not exist', 'Este modelo no está instalado. Descárgalo en Modelos.'],
    ['model requires more system memory (9 GiB) than is available', 'No hay memoria suficiente para este modelo. Prueba con uno más pequeño en Modelos.'],
    ['CUDA error: out of memory', 'No hay memoria suficiente para este modelo. Prueba con uno más pequeño en Modelos.'],
    ['oom', 'No hay memoria suficiente para este modelo. Prueba con uno más pequeño en Modelos.'],
    ['this model does not support images', 'Este modelo no entiende imágenes. Elige Brisel Estándar o Visión.'],
    ['Vision encoder missing', 'Este modelo no entiende imágenes. Elige Brisel Estándar o Visión.'],
    ['Device was lost', 'La tarjeta gráfica se ha quedado sin memoria. Recarga la página y prueba con un modelo más pequeño.'],
    ['gpu hang', 'La tarjeta gráfica se ha quedado sin memoria. Recarga la página y prueba con un modelo más pequeño.'],
    ['GPU memory: not found', 'Este modelo no está instalado. Descárgalo en Modelos.'],
    ['Error 500', 'Algo ha fallado: Error 500'],
  ];
  for (const [texto, esperado] of casos) assert.equal(traducirError(texto), esperado, texto);
});

test('fallos de red del navegador y errores limpios de la nube', () => {
  const nube = 'No hay conexión con Brisel Nube. Comprueba tu internet o usa el modo Privado.';
  const local = 'Se ha perdido la conexión con Brisel. Si cerraste la app, vuelve a abrirla.';
  const casos = [
    [new TypeError('Failed to fetch'), false, local],
    [new TypeError('NetworkError when attempting to fetch resource.'), true, nube],
    [new TypeError('Load failed'), false, local],
    [new TypeError('network error'), true, nube],
    [Object.assign(new Error('Inicia sesión para seguir'), { limpio: true, codigo: 'cuenta' }), true, 'Inicia sesión para seguir'],
    [new Error('El motor de IA no está en marcha.'), false, 'Algo ha fallado: El motor de IA no está en marcha.'],
  ];
  for (const [e, esNube, esperado] of casos) assert.equal(textoDeFallo(e, esNube), esperado, e.message);
});

test('textos de espera del modo Privado', () => {
  const casos = [
    [0, false, 'Pensando…'],
    [2, false, 'Pensando…'],
    [3, false, 'Preparando el modelo en tu equipo… 3 s'],
    [8, false, 'Preparando el modelo en tu equipo… 8 s'],
    [9, false, 'Preparando el modelo en tu equipo… 9 s (la primera respuesta tarda más: se está cargando en memoria)'],
    [1, true, 'Razonando antes de responder… 1 s'],
    [12, true, 'Razonando antes de responder… 12 s'],
  ];
  for (const [s, razon, esperado] of casos) assert.equal(textoEspera(s, razon), esperado);
});

test('el flujo se junta con el mensaje: citas con su marca una sola vez, fuentes web y campos de la nube', () => {
  const m = { role: 'assistant', texto: '', razon: '', content: '' };
  for (const x of [
    { texto: 'Según el BOE', razon: 'busco', velocidad: null, estado: 'Buscando…' },
    { texto: '', cita: { n: 2, url: 'https://boe.es/a', titulo: 'BOE' } },
    { texto: '', cita: { n: 2, url: 'https://boe.es/a', titulo: 'BOE' } },
    { texto: '', cita: { n: 3, url: 'javascript:alert(1)', titulo: 'malo' } },
    { texto: '', cita: { n: 4, url: 'javascript:alert(1)//https://x', titulo: 'malo' } },
    { texto: ', sí.', fuentes: [{ url: 'https://boe.es/a', titulo: 'BOE' }, { url: 'ftp://x', titulo: 'no' },
      { url: 'javascript:alert(1)//https://x', titulo: 'no' }, null] },
    { texto: '', id: 'r-1', velocidad: 41.6, aviso: 'Respuesta cortada', memoria: { recordado: ['vives en Soria'] }, anuncio: { t: 1 } },
    { texto: '', velocidad: null },
  ]) absorber(m, x);
  assert.equal(m.texto, 'Según el BOE[^2], sí.');
  assert.equal(m.razon, 'busco');
  assert.deepEqual(m.citas, { 2: { url: 'https://boe.es/a', titulo: 'BOE' } });
  assert.deepEqual(m.fuentes, [{ url: 'https://boe.es/a', titulo: 'BOE' }]);
  assert.equal(m.idResp, 'r-1');
  assert.equal(m.velocidad, 41.6, 'la última velocidad dada se queda');
  assert.equal(m.estado, 'Buscando…');
  assert.equal(m.aviso, 'Respuesta cortada');
  assert.deepEqual(m.memoria, { recordado: ['vives en Soria'] });
  assert.deepEqual(anuncioPend, { t: 1 });
});

test('título de una conversación: espacios juntos y 52 caracteres como mucho', () => {
  assert.equal(cortarTitulo('x'.repeat(100)).length, 52);
  assert.equal(cortarTitulo('  hola \n\n  mundo\t '), 'hola mundo');
  assert.equal(Array.from(cortarTitulo('😀'.repeat(60))).length, 52, 'no parte un carácter en dos');
});
