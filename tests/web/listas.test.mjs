// Listas y recordatorios sin navegador: la fecha de un recordatorio, lo que propone el
// formulario, la línea de hechas, la lista que sale de un bloque de una respuesta y cómo se leen
// las respuestas de la nube.
import { test, describe, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { markdown } from '../../pagina/chat/markdown/markdown.js';
import { alGancho } from '../../pagina/comun/ganchos.js';
import { apiListas, apiLista } from '../../pagina/chat/listas/api.js';
import {
  cuerpoDeBloque, fechaAviso, inicioFormulario, leerRecordatorios, lineaHechas, listaLimpia,
} from '../../pagina/chat/listas/reglas.js';
import { ponerGlobal } from './navegador-falso.mjs';

ponerGlobal('window', globalThis);
const seg = (...partes) => new Date(...partes).getTime() / 1000;

test('fechaAviso: día de la semana, día, mes y hora; el año solo si no es el de ahora', () => {
  const ahora = new Date(2026, 11, 16, 22, 0);
  const casos = [
    [seg(2026, 11, 17, 9, 0), 'es', 'jue, 17 dic, 09:00'],
    [seg(2026, 11, 17, 9, 0), 'en', 'Thu 17 Dec, 09:00'],
    [seg(2027, 0, 4, 18, 30), 'es', 'lun, 4 ene 2027, 18:30'],
    [seg(2027, 0, 4, 18, 30), 'en', 'Mon, 4 Jan 2027, 18:30'],
    // Uno del año pasado también lleva el año, y la hora va con dos cifras.
    [seg(2025, 2, 1, 7, 5), 'es', 'sáb, 1 mar 2025, 07:05'],
    ['no', 'es', ''],
    [undefined, 'en', ''],
  ];
  for (const [s, idioma, esperado] of casos) assert.equal(fechaAviso(s, idioma, ahora), esperado, `${s} ${idioma}`);
});

test('formulario de recordatorio: propone mañana a las 09:00 y el mínimo es el minuto actual', () => {
  const casos = [
    [new Date(2026, 11, 16, 22, 0, 45), '2026-12-17T09:00', '2026-12-16T22:00'],
    // Pasada la medianoche sigue siendo «mañana», no las 09:00 de hoy.
    [new Date(2026, 11, 17, 0, 30), '2026-12-18T09:00', '2026-12-17T00:30'],
    [new Date(2026, 11, 16, 8, 0), '2026-12-17T09:00', '2026-12-16T08:00'],
    [new Date(2026, 11, 31, 23, 59, 59), '2027-01-01T09:00', '2026-12-31T23:59'],
    [new Date(2028, 1, 28, 12, 7), '2028-02-29T09:00', '2028-02-28T12:07'],
  ];
  for (const [ahora, valor, minimo] of casos) assert.deepEqual(inicioFormulario(ahora), { valor, minimo }, String(ahora));
});

test('línea de hechas: las marcadas sobre todas, también sin elementos', () => {
  const lista = (hechos) => listaLimpia({ id: 'x', items: hechos.map((h, i) => ({ i, t: 'e' + i, h })) });
  assert.equal(lineaHechas(lista([true, false, true, false, false])), '2 / 5');
  assert.equal(lineaHechas(lista([])), '0 / 0');
  // Solo cuenta lo marcado de verdad: un "true" de texto no es una marca.
  assert.equal(lineaHechas(lista([true, 'true', 1])), '1 / 3');
});

describe('bloque de lista de una respuesta → lista nueva', () => {
  // Lo que «Guardar en mis listas» lee: la copia oculta del bloque dibujado.
  const oculto = (html) => /<pre hidden><code>([\s\S]*?)<\/code><\/pre>/.exec(html)[1]
    .replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&#39;/g, "'").replace(/&amp;/g, '&');
  const desdeBloque = (src) => cuerpoDeBloque(oculto(markdown('```lista\n' + src + '\n```')));

  test('título y entradas, sin viñetas, números ni casillas', () => {
    assert.deepEqual(desdeBloque('# Compra del sábado\n- Pan\n- [x] Leche & miel\n\n3. <b>Huevos</b>'),
      { accion: 'crear', titulo: 'Compra del sábado', items: ['Pan', 'Leche & miel', '<b>Huevos</b>'] });
    assert.deepEqual(desdeBloque('- uno\n- dos'), { accion: 'crear', titulo: 'Lista', items: ['uno', 'dos'] });
  });

  test('lo que no cabe se corta y un bloque vacío no guarda nada', () => {
    const b = cuerpoDeBloque('T'.repeat(100) + '\n' + 'e'.repeat(250));
    assert.deepEqual([b.titulo.length, b.items[0].length], [80, 200]);
    assert.equal(cuerpoDeBloque(' \n\n '), null);
  });
});

test('lista de la nube: i como texto, banderas solo si son true y el enlace solo si es http(s)', () => {
  const casos = [
    ['https://brisel.ejemplo/l/abc', 'https://brisel.ejemplo/l/abc'],
    ['javascript:alert(1)', ''],
    [' https://x', ''],
    [42, ''],
  ];
  for (const [url, esperado] of casos) {
    const l = listaLimpia({ id: 7, titulo: 'T', url, compartida: 'sí', editable: true, version: '3', items: [{ i: 1, t: '<img>', h: 1 }, { t: 'sin i' }] });
    assert.deepEqual(l, { id: '7', titulo: 'T', url: esperado, compartida: false, editable: true, version: 3, items: [{ i: '1', t: '<img>', h: false }] });
  }
  assert.equal(listaLimpia({ titulo: 'sin id' }), null);
});

describe('apiListas: lo que contesta la nube', () => {
  const pedidas = [];
  let cuentaPedida = 0;
  alGancho('pedirCuenta', () => { cuentaPedida++; });
  const responder = (respuesta) => ponerGlobal('fetch', async (url, opciones) => {
    pedidas.push({ url, opciones });
    if (respuesta instanceof Error) throw respuesta;
    return { ok: true, status: 200, text: async () => respuesta };
  });
  afterEach(() => { pedidas.length = 0; cuentaPedida = 0; ponerGlobal('fetch', undefined); });

  test('fallos: sin JSON o sin red, "Error"; con `cuenta`, el diálogo de crear cuenta y ningún texto; con `error`, ese texto', async () => {
    const casos = [
      ['404 page not found\n', 'Error', false],
      ['[1,2]', 'Error', false],
      ['null', 'Error', false],
      [new TypeError('Failed to fetch'), 'Error', false],
      ['{"cuenta":true,"error":"Necesitas una cuenta."}', '', true],
      ['{"error":"Esa lista ya no existe."}', 'Esa lista ya no existe.', false],
    ];
    for (const [respuesta, texto, cuenta] of casos) {
      responder(respuesta);
      cuentaPedida = 0;
      await assert.rejects(apiListas({ accion: 'borrar', id: 'l1' }), (e) => e.message === texto && !!e.cuenta === cuenta, String(respuesta));
      assert.equal(cuentaPedida, cuenta ? 1 : 0, String(respuesta));
    }
  });

  test('bien: la respuesta tal cual; sin cuerpo es un GET sin caché, con cuerpo un POST JSON a su ruta', async () => {
    responder('{"listas":[{"id":"a"}]}');
    assert.deepEqual(await apiListas(), { listas: [{ id: 'a' }] });
    assert.equal(pedidas[0].url, '/nube/listas');
    assert.equal(pedidas[0].opciones.method, undefined);
    assert.equal(pedidas[0].opciones.cache, 'no-store');
    await apiLista('l 1/2', { accion: 'anadir', t: 'Pan' });
    assert.equal(pedidas[1].url, '/nube/lista/l%201%2F2');
    assert.equal(pedidas[1].opciones.method, 'POST');
    assert.deepEqual(JSON.parse(pedidas[1].opciones.body), { accion: 'anadir', t: 'Pan' });
    assert.equal(cuentaPedida, 0);
  });
});

test('recordatorios: sin red o sin JSON, "Sin conexión."; el error de la nube; la lista con su máximo', () => {
  const casos = [
    [null, { error: 'Sin conexión.', cuenta: false }],
    ['404 page not found\n', { error: 'Sin conexión.', cuenta: false }],
    ['{"error":"Inténtalo más tarde."}', { error: 'Inténtalo más tarde.', cuenta: false }],
    ['{"cuenta":true}', { error: '', cuenta: true }],
    ['{"recordatorios":[{"id":3,"texto":"Ana","cuando":1798000000,"repetir":"semanal"},{"texto":"sin id"}],"maximo":10}',
      { recordatorios: [{ id: 3, texto: 'Ana', cuando: 1798000000, repetir: 'semanal' }], maximo: 10 }],
  ];
  for (const [texto, esperado] of casos) assert.deepEqual(leerRecordatorios(texto), esperado, String(texto));
});
