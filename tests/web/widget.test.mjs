// Reglas del widget: la clave, los atributos, la tinta sobre el color, la configuración que
// escribe la nube, la conversación guardada y cómo se pintan las respuestas.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  PREFIJO, claveValida, colorValido, ladoDe, luminancia, tinta, leerConfig, claveAlmacen, conversacionValida, paraEnviar,
  idiomaPanel, pintarRespuesta,
} from '../../pagina/widget/reglas.js';

const CLAVE = PREFIJO + 'A1b2C3d4E5f6G7h8I9j0K1l2';

test('la clave pública: el prefijo y exactamente 24 letras o cifras ASCII', () => {
  assert.equal(CLAVE.length, 32);
  const casos = [
    [CLAVE, true],
    [CLAVE.slice(0, -1), false],
    [CLAVE + 'x', false],
    [CLAVE.slice(0, -1) + 'ñ', false],
    [CLAVE.slice(0, -1) + '-', false],
    ['xx_live_A1b2C3d4E5f6G7h8I9j0K1l2', false],
    [' ' + CLAVE, false],
    [CLAVE + '\n', false],
    ['', false], [null, false], [undefined, false], [42, false],
  ];
  for (const [k, bien] of casos) assert.equal(claveValida(k), bien, JSON.stringify(k));
});

test('color y lado: lo que no tiene la forma exacta cae en lo de siempre', () => {
  const colores = [
    ['#12ABef', '#12ABef'], ['#abc', '#8fdc5a'], ['12abef', '#8fdc5a'], ['#12abefa', '#8fdc5a'], ['#12abeg', '#8fdc5a'],
    ['red', '#8fdc5a'], ['#123456;background:url(x)', '#8fdc5a'], ['', '#8fdc5a'], [null, '#8fdc5a'],
  ];
  for (const [c, r] of colores) assert.equal(colorValido(c), r, String(c));
  const lados = [['izquierda', 'left'], ['derecha', 'right'], ['Izquierda', 'right'], ['left', 'right'], [null, 'right']];
  for (const [p, r] of lados) assert.equal(ladoDe(p), r, String(p));
});

test('tinta: oscura sobre colores claros, blanca sobre oscuros (luminancia por encima de 0,4)', () => {
  const casos = [
    ['#ffffff', '#06170c', 1], ['#0d1f1a', '#ffffff', null], ['#8fdc5a', '#06170c', 0.58], ['#ff4fd8', '#ffffff', 0.32],
    ['#000000', '#ffffff', 0], ['#FFFF00', '#06170c', null], ['#abc', '#06170c', 0.58], // el color caído es el de siempre
  ];
  for (const [c, t, l] of casos) {
    assert.equal(tinta(c), t, c);
    if (l != null) assert.ok(Math.abs(luminancia(c) - l) < 0.01, `${c}: ${luminancia(c)}`);
  }
  // Justo en la frontera: 0,4 no basta para la tinta oscura.
  const gris = Array.from({ length: 256 }, (_, v) => '#' + v.toString(16).padStart(2, '0').repeat(3))
    .find((c) => luminancia(c) > 0.4);
  const anterior = '#' + (parseInt(gris.slice(1, 3), 16) - 1).toString(16).padStart(2, '0').repeat(3);
  assert.equal(tinta(gris), '#06170c');
  assert.equal(tinta(anterior), '#ffffff');
});

test('configuración del panel: JSON con cada campo de su tipo, si no, ninguna', () => {
  const bien = { clave: CLAVE, nombre: 'Tienda', color: '#112233', saludo: 'Hola' };
  assert.deepEqual(leerConfig(JSON.stringify(bien)), bien);
  const nulos = ['', 'null', '{', '[]', '"texto"', '42',
    JSON.stringify({ ...bien, clave: 'pub_123' }), JSON.stringify({ ...bien, nombre: 7 }),
    JSON.stringify({ ...bien, saludo: { html: '<b>' } }), JSON.stringify({ ...bien, color: ['#112233'] }),
    // Un valor falso de otro tipo tampoco pasa por campo vacío.
    JSON.stringify({ ...bien, nombre: 0 }), JSON.stringify({ ...bien, saludo: false }), JSON.stringify({ ...bien, color: 0 })];
  for (const t of nulos) assert.equal(leerConfig(t), null, t);
  // Un color malo no anula: cae en el de siempre. Los que faltan quedan vacíos.
  assert.deepEqual(leerConfig(JSON.stringify({ clave: CLAVE, color: 'javascript:x' })),
    { clave: CLAVE, nombre: '', color: '#8fdc5a', saludo: '' });
  // Lo que la nube escribe con «<» como \u003c se lee igual.
  const hostil = { ...bien, saludo: '</script><script>alert(1)</script>' };
  const escrito = JSON.stringify(hostil).replace(/</g, '\\u003c');
  assert.ok(!escrito.includes('<'));
  assert.equal(leerConfig(escrito).saludo, hostil.saludo);
});

test('conversación: entrada propia por clave, solo mensajes bien formados, 30 guardados y 14 enviados', () => {
  assert.equal(claveAlmacen(CLAVE), 'brisel_w_' + CLAVE.slice(-8));
  assert.notEqual(claveAlmacen(CLAVE), claveAlmacen(CLAVE.slice(0, -1) + 'Z'));
  const conv = Array.from({ length: 80 }, (_, i) => ({ role: i % 2 ? 'assistant' : 'user', content: 'm' + i, extra: 1 }));
  const guardada = conversacionValida(conv);
  assert.equal(guardada.length, 30);
  assert.equal(guardada[0].content, 'm50');
  assert.deepEqual(Object.keys(guardada[0]), ['role', 'content']);
  const enviados = paraEnviar(guardada);
  assert.equal(enviados.length, 14);
  assert.equal(enviados.at(-1).content, 'm79');
  const sucia = [{ role: 'system', content: 'x' }, { role: 'user', content: 3 }, null, 'x', { role: 'user', content: 'vale' }];
  assert.deepEqual(conversacionValida(sucia), [{ role: 'user', content: 'vale' }]);
  for (const v of [null, {}, 'x']) assert.deepEqual(conversacionValida(v), []);
});

test('idioma del panel: español para es, ca, gl y eu; inglés para lo demás', () => {
  const casos = [['es-ES', 'es'], ['ES', 'es'], ['ca', 'es'], ['gl-ES', 'es'], ['eu', 'es'], ['en-US', 'en'], ['fr', 'en'],
    ['est', 'en'], ['', 'en'], [undefined, 'en']];
  for (const [l, r] of casos) assert.equal(idiomaPanel(l), r, String(l));
});

test('respuestas: todo escapado, listas, negritas y enlaces sin la puntuación final', () => {
  const casos = [
    ['- uno\n- dos', '<ul><li>uno</li><li>dos</li></ul>'],
    ['1. uno\n2) dos', '<ol><li>uno</li><li>dos</li></ol>'],
    ['• a\n  * b', '<ul><li>a</li><li>b</li></ul>'],
    ['- uno\ndos', '<p>- uno<br>dos</p>'],
    ['a\n\n\nb', '<p>a</p><p>b</p>'],
    ['Es **muy** bueno', '<p>Es <b>muy</b> bueno</p>'],
    ['Mira https://ej.es/a?b=1.', '<p>Mira <a href="https://ej.es/a?b=1" target="_blank" rel="noopener nofollow">https://ej.es/a?b=1</a>.</p>'],
    ['(ver http://ej.es/x).', '<p>(ver <a href="http://ej.es/x" target="_blank" rel="noopener nofollow">http://ej.es/x</a>).</p>'],
    ['<img src=x onerror=alert(1)>', '<p>&lt;img src=x onerror=alert(1)&gt;</p>'],
    ['javascript:alert(1) ftp://x', '<p>javascript:alert(1) ftp://x</p>'],
  ];
  for (const [t, html] of casos) assert.equal(pintarRespuesta(t), html, t);
  // Una dirección con comillas no sale del atributo.
  const r = pintarRespuesta('https://ej.es/"onmouseover="alert(1)');
  assert.ok(!/href="[^"]*"onmouseover/.test(r), r);
  assert.match(r, /&quot;onmouseover=&quot;/);
});
