// La tienda sin navegador: precios de planes y packs con sus descuentos y redondeos, el resumen
// que enseña el diálogo de compra, los códigos, las fechas de factura y la espera tras pagar.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  ahorroAnual, botonPlan, cantidadInicial, cantidadPedida, eur, fechaFactura, modeloCaro, normalizarCodigo, periodoEfectivo,
  precioPaquete, precioPlan, resumenCompra, ventajas,
} from '../../pagina/chat/tienda/calculos.js';
import { crearEspera } from '../../pagina/chat/tienda/espera.js';

// Los importes llevan espacio duro entre cifra y símbolo; aquí se comparan como espacios.
const sinDuros = (v) => JSON.parse(JSON.stringify(v).replace(/\u00a0/g, ' '));

const OFERTA = { activo: true, min: 100, max: 20000, opciones: [100, 500, 1000, 5000], precio: 0.02,
  descuentos: [[500, 10], [2000, 20]], minImporte: 2, creditos: { 'brisel-estandar': 1, 'brisel-avanzado': 3 } };

test('precio de un pack: el último tramo que alcanza gana, redondeo al céntimo y nunca menos de 1 €', () => {
  const casos = [
    // [n, oferta, total, pct]
    [1000, { precio: 0.02, descuentos: [[500, 10], [2000, 20]] }, 18, 10],
    [3000, { precio: 0.02, descuentos: [[500, 10], [2000, 20]] }, 48, 20],
    [10, { precio: 0.02, descuentos: [[500, 10], [2000, 20]] }, 1, 0],
    [499, OFERTA, 9.98, 0],
    [500, OFERTA, 9, 10],
    [2000, OFERTA, 32, 20],
    // En el orden de la lista, no el mayor: un tramo posterior más bajo manda.
    [3000, { precio: 0.02, descuentos: [[2000, 20], [500, 10]] }, 54, 10],
    // Medio céntimo se redondea hacia arriba: 333 × 0,015 = 4,995.
    [333, { precio: 0.015, descuentos: [] }, 5, 0],
    [777, { precio: 0.013, descuentos: [[700, 7]] }, 9.39, 7],
    [150, { precio: 0.02 }, 3, 0],
  ];
  for (const [n, oferta, total, pct] of casos) assert.deepEqual(precioPaquete(n, oferta), { total, pct }, `${n} con ${JSON.stringify(oferta)}`);
});

test('resumen de la compra: total, céntimos por mensaje, descuento, miles y límites', () => {
  const casos = [
    [1000, { valido: true, total: '18,00 €', linea: '1.000 mensajes · 1,8 céntimos cada uno', descuento: '−10 %', pagar: 'Pagar 18,00 €' }],
    [100, { valido: true, total: '2,00 €', linea: '100 mensajes · 2 céntimos cada uno', descuento: '', pagar: 'Pagar 2,00 €' }],
    [20000, { valido: true, total: '320,00 €', linea: '20.000 mensajes · 1,6 céntimos cada uno', descuento: '−20 %', pagar: 'Pagar 320,00 €' }],
    [99, { valido: false, total: '–', linea: 'Mínimo 100 mensajes', descuento: '' }],
    [20001, { valido: false, total: '–', linea: 'Máximo 20.000 mensajes', descuento: '' }],
    [0, { valido: false, total: '–', linea: 'Mínimo 100 mensajes', descuento: '' }],
  ];
  for (const [n, esperado] of casos) assert.deepEqual(sinDuros(resumenCompra(n, OFERTA)), esperado, String(n));
  // 3 mensajes por 1 € (el mínimo): 33,33 céntimos cada uno, dos decimales como mucho.
  assert.equal(resumenCompra(3, { min: 1, max: 10, precio: 0.01 }).linea, '3 mensajes · 33,33 céntimos cada uno');
  assert.equal(sinDuros(resumenCompra(1000, OFERTA, 'en')).pagar, 'Pagar €18.00');
});

test('la cantidad del campo se redondea como se enseña y se pide; la inicial sale del pedido o de las habituales', () => {
  for (const [valor, n] of [['1000', 1000], ['999.6', 1000], ['150.4', 150], ['', 0], ['abc', 0], ['1e3', 1000]]) {
    assert.equal(cantidadPedida(valor), n, JSON.stringify(valor));
  }
  for (const [pedido, oferta, n] of [[undefined, OFERTA, 500], [2500, OFERTA, 2500], [20, OFERTA, 100],
    [undefined, { min: 100, opciones: [] }, 100], [undefined, { min: 300, opciones: [100, 200] }, 300]]) {
    assert.equal(cantidadInicial(pedido, oferta), n, `${pedido} ${JSON.stringify(oferta)}`);
  }
  assert.deepEqual(modeloCaro(OFERTA), ['brisel-avanzado', 3]);
  assert.equal(modeloCaro({ creditos: { a: 1 } }), null);
});

test('euros con separador de miles en los dos idiomas', () => {
  for (const [importe, idioma, texto] of [[1234.5, 'es', '1.234,50 €'], [1234.5, 'en', '€1,234.50'], [0.5, 'es', '0,50 €'],
    [1000000, 'es', '1.000.000,00 €'], [9.999, 'es', '10,00 €'], [9.99, 'en', '€9.99'], [-0.001, 'es', '0,00 €'], ['x', 'en', '€0.00']]) {
    assert.equal(sinDuros(eur(importe, idioma)), texto, `${importe} ${idioma}`);
  }
});

test('planes: ahorro anual, precio por periodo y el botón de cada tarjeta', () => {
  const plus = { id: 'plus', nombre: 'Plus', precio: 10, precioAnual: 100, moneda: '€', contratable: true };
  const pro = { id: 'pro', nombre: 'Pro', precio: 25, moneda: '€', contratable: false };
  const gratis = { id: 'gratis', nombre: 'Gratis', precio: 0, moneda: '€' };
  assert.equal(ahorroAnual([gratis, plus, pro]), 17);
  assert.equal(ahorroAnual([gratis, pro]), 0);
  assert.equal(ahorroAnual([{ precio: 10, precioAnual: 130 }]), 0, 'un anual más caro no da ahorro negativo');
  assert.equal(periodoEfectivo([gratis, pro], 'anual'), 'mes');
  assert.equal(periodoEfectivo([gratis, plus], 'anual'), 'anual');

  const precios = [
    // [plan, periodo, idioma, precio, alAño, porMes, soloMensual]
    [plus, 'anual', 'es', '8,33 €', '100,00 € al año', true, false],
    [plus, 'anual', 'en', '€8.33', '€100.00 al año', true, false],
    [plus, 'mes', 'es', '10,00 €', '', true, false],
    [plus, 'mes', 'en', '€10.00', '', true, false],
    [pro, 'anual', 'es', '25,00 €', '', true, true],
    [pro, 'anual', 'en', '€25.00', '', true, true],
    [gratis, 'anual', 'es', '0 €', '', false, false],
    [gratis, 'anual', 'en', '€0', '', false, false],
    [{ ...plus, precio: 1500, moneda: 'EUR' }, 'mes', 'es', '1.500,00 €', '', true, false],
    [{ ...plus, precio: 1500, moneda: 'USD' }, 'mes', 'en', '1,500.00 USD', '', true, false],
  ];
  for (const [p, periodo, idioma, precio, alAño, porMes, soloMensual] of precios) {
    assert.deepEqual(sinDuros(precioPlan(p, periodo, idioma)), { precio, porMes, alAño, soloMensual }, `${p.precio} ${p.moneda} ${periodo} ${idioma}`);
  }

  const ana = { plan: 'gratis' };
  const casos = [
    [gratis, ana, 'mes', { texto: 'Tu plan actual', accion: null }],
    [gratis, { plan: 'plus' }, 'mes', { texto: 'Incluido', accion: null }],
    [gratis, null, 'mes', { texto: 'Crear cuenta gratis', accion: 'cuenta' }],
    [pro, ana, 'mes', { texto: 'Próximamente', accion: null }],
    [plus, ana, 'anual', { texto: 'Elegir Plus anual', accion: 'contratar' }],
    [plus, ana, 'mes', { texto: 'Elegir Plus', accion: 'contratar' }],
    [plus, { plan: 'plus' }, 'anual', { texto: 'Tu plan actual', accion: null }],
    [{ ...pro, contratable: true }, ana, 'anual', { texto: 'Elegir Pro', accion: 'contratar' }],
  ];
  for (const [p, u, periodo, esperado] of casos) assert.deepEqual(botonPlan(p, u, periodo), esperado, `${p.id} ${JSON.stringify(u)} ${periodo}`);
  assert.deepEqual(ventajas({ ventajas: ['20 mensajes', '', '  ', 7, 'Búsqueda'] }), ['20 mensajes', 'Búsqueda']);
});

test('códigos: sin espacios, en mayúsculas y como mucho 40 caracteres', () => {
  for (const [escrito, codigo] of [[' regalo-100 ', 'REGALO-100'], ['plus 30', 'PLUS30'], ['\tAbC\n', 'ABC'], [null, ''],
    [undefined, ''], ['x'.repeat(50), 'X'.repeat(40)], ['ñandú-1', 'ÑANDÚ-1']]) {
    assert.equal(normalizarCodigo(escrito), codigo, JSON.stringify(escrito));
  }
});

test('fecha de factura: el instante UTC visto en la zona del equipo, en el idioma de la interfaz', () => {
  const casos = [
    // [texto, zona, visto]
    ['2026-03-02 10:15:00', 'Europe/Madrid', '2 mar 2026'],
    ['2026-03-01 23:30:00', 'Europe/Madrid', '2 mar 2026'],
    ['2026-03-01 23:30:00', 'UTC', '1 mar 2026'],
    ['2026-03-02 00:30:00', 'America/Los_Angeles', '1 mar 2026'],
    ['2026-03-02 23:59:59', 'Asia/Tokyo', '3 mar 2026'],
    ['2026-12-31 23:00:00', 'Europe/Madrid', '1 ene 2027'],
    ['2026-12-31', 'UTC', '31 dic 2026'],
    ['2026-01-01T00:00:00Z', 'America/New_York', '31 dic 2025'],
    ['2026-02-30 10:00:00', 'UTC', ''],
    ['2026-03-02 24:30:00', 'UTC', ''],
    ['ayer', 'UTC', ''],
    ['', 'UTC', ''],
    [undefined, 'UTC', ''],
  ];
  for (const [texto, zona, visto] of casos) assert.equal(fechaFactura(texto, zona), visto, JSON.stringify([texto, zona]));
  // En inglés, el mismo día local con el formato inglés; el idioma sale de la interfaz si no se da.
  const ingles = [['2026-03-01 23:30:00', 'Europe/Madrid', '2 Mar 2026'], ['2026-01-01T00:00:00Z', 'America/New_York', '31 Dec 2025'],
    ['2026-02-30 10:00:00', 'UTC', '']];
  for (const [texto, zona, visto] of ingles) assert.equal(fechaFactura(texto, zona, 'en'), visto, JSON.stringify([texto, zona]));
  globalThis.IDIOMA = 'en';
  try {
    assert.equal(fechaFactura('2026-12-31 23:00:00', 'Europe/Madrid'), '1 Jan 2027');
    assert.equal(sinDuros(eur(1234.5)), '€1,234.50');
  } finally {
    delete globalThis.IDIOMA;
  }
});

// Temporizador a mano: cada vuelta se dispara cuando la prueba quiere.
function relojFalso() {
  const pendientes = [];
  return {
    poner: (fn, ms) => { const t = { fn, ms }; pendientes.push(t); return t; },
    quitar: (t) => { const i = pendientes.indexOf(t); if (i >= 0) pendientes.splice(i, 1); },
    pendientes,
    async vuelta() {
      const t = pendientes.shift();
      assert.ok(t, 'no hay ninguna vuelta pendiente');
      await t.fn();
    },
  };
}

test('espera tras pagar: una a la vez, se para al ver el cambio y tras la vuelta 121; un fallo de lectura es «aún nada»', async () => {
  const reloj = relojFalso();
  let lecturas = 0;
  let respuesta = { plan: 'gratis' };
  const avisos = [];
  const espera = crearEspera({
    leer: async () => { lecturas++; if (respuesta instanceof Error) throw respuesta; return respuesta; },
    cambio: (base, r) => r.plan !== base,
    alCambiar: (r) => avisos.push('listo ' + r.plan),
    alAgotar: () => avisos.push('agotada'),
    poner: reloj.poner,
    quitar: reloj.quitar,
  });
  assert.equal(espera.empezar('gratis', { plan: 'gratis' }), true);
  assert.equal(espera.empezar('gratis'), false, 'la segunda pulsación no arranca otra');
  assert.equal(reloj.pendientes.length, 1);
  assert.equal(reloj.pendientes[0].ms, 5000);
  await reloj.vuelta();
  respuesta = new Error('sin red');
  await reloj.vuelta();
  respuesta = null;
  await reloj.vuelta();
  assert.deepEqual(avisos, []);
  respuesta = { plan: 'plus' };
  await reloj.vuelta();
  assert.deepEqual(avisos, ['listo plus']);
  assert.equal(reloj.pendientes.length, 0);
  assert.equal(espera.activa(), false);

  // Lo que ya se sabe al empezar puede traer el cambio: aviso sin esperar.
  assert.equal(espera.empezar('gratis', { plan: 'plus' }), true);
  assert.deepEqual(avisos, ['listo plus', 'listo plus']);
  assert.equal(reloj.pendientes.length, 0);

  // Sin cambio: 121 lecturas y se acaba.
  lecturas = 0;
  espera.empezar('plus', { plan: 'plus' });
  while (reloj.pendientes.length) await reloj.vuelta();
  assert.equal(lecturas, 121);
  assert.deepEqual(avisos.at(-1), 'agotada');
  assert.equal(espera.empezar('plus'), true, 'acabada, se puede volver a esperar');
  espera.parar();
  assert.equal(reloj.pendientes.length, 0);
});

test('una lectura que llega tras parar la espera no avisa', async () => {
  const reloj = relojFalso();
  let soltar;
  const avisos = [];
  const espera = crearEspera({
    leer: () => new Promise((r) => { soltar = r; }),
    cambio: (base, r) => r.extra > base,
    alCambiar: () => avisos.push('listo'),
    poner: reloj.poner,
    quitar: reloj.quitar,
  });
  espera.empezar(0);
  const vuelta = reloj.vuelta();
  espera.parar();
  soltar({ extra: 100 });
  await vuelta;
  assert.deepEqual(avisos, []);
  assert.equal(reloj.pendientes.length, 0);
});
