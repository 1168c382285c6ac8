// El panel de desarrolladores sin DOM: el formulario de una clave, el código que se pega, el
// dinero, las fechas y las barras de uso.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { claveCreada, cuerpoClave, fragmento, prefijoSecreta } from '../../pagina/desarrolladores/claves.js';
import { numero, euros, decimalesSaldo, importeMovimiento, importeRecarga, fecha, uso } from '../../pagina/desarrolladores/formato.js';

const BASE = { id: '', tipo: 'widget', nombre: ' Tienda ', dominios: ' a.es, b.es ', asistente: 'Ana', color: '#AABBCC',
  saludo: 'Hola', instrucciones: 'Sé breve', limite_dia: '25' };

test('formulario de clave: el cuerpo de crear o editar, con todos los campos', () => {
  assert.deepEqual(cuerpoClave(BASE).cuerpo, {
    accion: 'crear', id: '', tipo: 'widget', nombre: 'Tienda', dominios: 'a.es, b.es', asistente: 'Ana', color: '#aabbcc',
    saludo: 'Hola', instrucciones: 'Sé breve', limite_dia: 25,
  });
  // Editar lleva su id; una clave de API manda también los campos del widget tal como están.
  const api = cuerpoClave({ ...BASE, id: 'k9', tipo: 'api' }).cuerpo;
  assert.equal(api.accion, 'editar');
  assert.equal(api.id, 'k9');
  assert.equal(api.tipo, 'api');
  assert.equal(api.saludo, 'Hola');
  // Un tipo desconocido no pasa tal cual.
  assert.equal(cuerpoClave({ ...BASE, tipo: '<x>' }).cuerpo.tipo, 'widget');
});

test('formulario de clave: límites, color y máximo diario', () => {
  const casos = [
    [{ nombre: '   ' }, 'error'],
    [{ nombre: 'x'.repeat(60) }, 'ok'],
    [{ nombre: 'x'.repeat(61) }, 'error'],
    [{ asistente: 'x'.repeat(41) }, 'error'],
    [{ saludo: 'x'.repeat(301) }, 'error'],
    [{ instrucciones: 'x'.repeat(6000) }, 'ok'],
    [{ instrucciones: 'x'.repeat(6001) }, 'error'],
    [{ limite_dia: '' }, 0],
    [{ limite_dia: '0' }, 0],
    [{ limite_dia: '-1' }, 'error'],
    [{ limite_dia: '2.5' }, 'error'],
    [{ limite_dia: 'diez' }, 'error'],
  ];
  for (const [cambio, esperado] of casos) {
    const r = cuerpoClave({ ...BASE, ...cambio });
    if (esperado === 'error') assert.ok(r.error && !r.cuerpo, JSON.stringify(cambio));
    else if (esperado === 'ok') assert.ok(r.cuerpo, JSON.stringify(cambio));
    else assert.equal(r.cuerpo.limite_dia, esperado, JSON.stringify(cambio));
  }
  for (const c of ['#abc', 'rojo', '', '#12345g']) assert.equal(cuerpoClave({ ...BASE, color: c }).cuerpo.color, '#8fdc5a', c);
});

test('el código del widget: tres líneas con el origen de la página; nada ajeno entra en los atributos', () => {
  const k = { publica: 'bw_live_abc123', color: '#112233' };
  assert.equal(fragmento('https://brisel.app', k),
    '<script src="https://brisel.app/widget.js"\n        data-clave="bw_live_abc123"\n        data-color="#112233" async></script>');
  const hostil = fragmento('http://127.0.0.1:47821', { publica: 'x" onload="alert(1)', color: '"><script>' });
  assert.ok(!hostil.includes('onload="'), hostil);
  assert.match(hostil, /data-color="#8fdc5a"/);
  assert.equal(prefijoSecreta('sk-brisel-0123456789abcdef'), 'sk-brisel-01…');
});

test('el código tras crear un widget: el de la respuesta al guardar; si no la trae, el del panel recién recargado', () => {
  const cuerpo = cuerpoClave({ ...BASE, dominios: 'mi.es', color: '#112233' }).cuerpo;
  const otra = { id: 'k1', publica: 'bw_live_otra', color: '#8fdc5a' };
  const casos = [
    // [caso, respuesta, panel recargado, publica, id]
    ['con la respuesta y sin panel', { ok: true, id: 'k9', publica: 'bw_live_nueva' }, null, 'bw_live_nueva', 'k9'],
    ['la respuesta manda sobre el panel', { ok: true, id: 'k9', publica: 'bw_live_nueva' }, { claves: [otra] }, 'bw_live_nueva', 'k9'],
    ['sin ella, la primera del panel recién recargado', { ok: true }, { claves: [otra] }, 'bw_live_otra', 'k1'],
    ['sin ella ni panel, ninguna', { ok: true }, null, null, null],
    ['una publica que no es texto no vale', { ok: true, publica: 7 }, null, null, null],
  ];
  for (const [caso, respuesta, panel, publica, id] of casos) {
    const k = claveCreada(cuerpo, respuesta, panel);
    assert.deepEqual(k && [k.publica, k.id], publica && [publica, id], caso);
  }
  const k = claveCreada(cuerpo, { publica: 'bw_live_nueva' }, null);
  assert.deepEqual([k.color, k.dominios], ['#112233', 'mi.es']);
});

test('dinero en el idioma de la interfaz: saldo, movimientos, miles y redondeo', () => {
  const casos = [
    // [cuenta, español, inglés]
    [(i) => euros(0.5, decimalesSaldo(0.5), i), '0,5000 €', '€0.5000'],
    [(i) => euros(12, decimalesSaldo(12), i), '12,00 €', '€12.00'],
    [(i) => euros(0.99999, decimalesSaldo(0.99999), i), '1,0000 €', '€1.0000'],
    [(i) => euros(1234567.891, 2, i), '1.234.567,89 €', '€1,234,567.89'],
    [(i) => euros(1000, 2, i), '1.000,00 €', '€1,000.00'],
    [(i) => importeMovimiento(-0.0123, i), '-0,01230 €', '-€0.01230'],
    [(i) => importeMovimiento(20, i), '+20,00 €', '+€20.00'],
    [(i) => importeMovimiento(0.05, i), '+0,05000 €', '+€0.05000'],
    [(i) => importeMovimiento(-0.1, i), '-0,10 €', '-€0.10'],
    [(i) => importeMovimiento(0, i), '0,00000 €', '€0.00000'],
    [(i) => numero(-0.0001, 2, i), '0,00', '0.00'],
    [(i) => numero(12345, 0, i), '12.345', '12,345'],
    [(i) => euros(undefined, 2, i), '0,00 €', '€0.00'],
    [(i) => euros('x', 3, i), '0,000 €', '€0.000'],
  ];
  // Entre cifra y símbolo va un espacio duro; aquí se compara como espacio.
  const texto = (v) => v.replace(/\u00a0/g, ' ');
  for (const [f, es, en] of casos) {
    assert.equal(texto(f('es')), es, f.toString());
    assert.equal(texto(f('en')), en, f.toString());
    assert.equal(texto(f()), es, 'sin idioma, el de la interfaz: ' + f.toString());
  }
});

test('recarga propuesta: nunca por debajo del mínimo', () => {
  const casos = [['20', 5, 20], ['3', 5, 5], ['', 10, 10], ['abc', 10, 10], ['25', 0, 25], ['-5', 0, 0]];
  for (const [v, min, r] of casos) assert.equal(importeRecarga(v, min), r, `${v} con mínimo ${min}`);
});

test('fechas: día, mes corto, hora y minuto; una raya si no hay', () => {
  const t = Date.UTC(2026, 2, 5, 8, 7) / 1000;
  const esperada = new Date(t * 1000).toLocaleString('es-ES', { day: 'numeric', month: 'short', hour: '2-digit', minute: '2-digit' });
  assert.equal(fecha(t), esperada);
  assert.match(fecha(t), /mar/);
  assert.match(fecha(t, 'en'), /Mar/);
  for (const v of [0, undefined, null, 'x']) assert.equal(fecha(v), '—');
});

test('uso de 30 días: totales, un día por barra acabando hoy, 4 % mínimo y 2 % tenue', () => {
  const ahora = Date.UTC(2026, 0, 31, 23, 30);
  const dias = [
    { dia: '2026-01-31', mensajes: 400, gasto: 1.5 },
    { dia: '2026-01-30', mensajes: 1, gasto: 0.001 },
    { dia: '2026-01-02', mensajes: 200, gasto: 0.5 },
    { dia: '2025-12-01', mensajes: 999, gasto: 9 },  // fuera de las barras, pero cuenta en el total
  ];
  const u = uso(dias, ahora);
  assert.equal(u.respuestas, 1600);
  assert.ok(Math.abs(u.gasto - 11.001) < 1e-9);
  assert.equal(u.barras.length, 30);
  assert.equal(u.barras[0].dia, '2026-01-02');
  assert.equal(u.barras[29].dia, '2026-01-31');
  assert.deepEqual([u.barras[0].alto, u.barras[28].alto, u.barras[29].alto], [50, 4, 100]);
  assert.ok(u.barras[1].vacio && u.barras[1].alto === 2);
  const vacio = uso([], ahora);
  assert.equal(vacio.respuestas, 0);
  assert.ok(vacio.barras.every((b) => b.vacio && b.alto === 2));
  assert.equal(uso(null, ahora).barras.length, 30);
});
