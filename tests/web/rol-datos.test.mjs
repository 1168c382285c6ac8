// Datos del juego de rol: el universo en los dos idiomas, las escenas de apertura y las ilustraciones.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ROL } from '../../pagina/rol/datos/mundos.js';
import { frag, nombreFrag } from '../../pagina/rol/datos/consultas.js';
import { ESCENAS, escenaDe } from '../../pagina/rol/escenas/dibujos.js';

// Las cadenas que no se enseñan traducidas: claves, colores, los nombres propios de los cinco
// mundos y el tipo de cada fila del equipo de partida.
function esCodigo(ruta) {
  return /\.(id|color)$/.test(ruta) || /^fragmentos\[\d\]\.nombre$/.test(ruta) || /\.inv\[\d+\]\[0\]$/.test(ruta);
}

// Recorre los datos: cada texto localizado con los dos idiomas no vacíos y de la misma forma, y
// ningún texto suelto fuera de los que no se traducen.
function textosSinPareja(x, ruta, fallos) {
  if (typeof x === 'string') {
    if (!esCodigo(ruta)) fallos.push(`${ruta}: texto sin pareja`);
  } else if (Array.isArray(x)) {
    x.forEach((v, i) => textosSinPareja(v, `${ruta}[${i}]`, fallos));
  } else if (x && typeof x === 'object') {
    if (Object.hasOwn(x, 'es') || Object.hasOwn(x, 'en')) {
      const { es, en, ...resto } = x;
      if (Object.keys(resto).length) fallos.push(`${ruta}: claves de más ${Object.keys(resto)}`);
      const bien = (t) => (typeof t === 'string' && t.trim() !== '') || (Array.isArray(t) && t.length > 0 && t.every((s) => typeof s === 'string' && s.trim() !== ''));
      if (!bien(es) || !bien(en)) fallos.push(`${ruta}: falta un idioma`);
      if (Array.isArray(es) !== Array.isArray(en) || (Array.isArray(es) && es.length !== en.length)) fallos.push(`${ruta}: los idiomas no casan`);
    } else {
      for (const [k, v] of Object.entries(x)) textosSinPareja(v, ruta ? `${ruta}.${k}` : k, fallos);
    }
  }
  return fallos;
}

test('cada texto del universo que ve el jugador está en español y en inglés', () => {
  assert.deepEqual(textosSinPareja(ROL, '', []), []);
  // La comprobación de verdad mira: un texto suelto o un idioma vacío no pasan.
  assert.deepEqual(textosSinPareja({ fragmentos: [{ lema: 'Solo español', lugar: { es: 'Aquí', en: '' } }] }, '', []),
    ['fragmentos[0].lema: texto sin pareja', 'fragmentos[0].lugar: falta un idioma']);
});

test('cinco Fragmentos en su orden, con cinco clases cada uno y valores de partida coherentes', () => {
  assert.deepEqual(ROL.fragmentos.map((f) => f.id), ['neon', 'valdenegro', 'paramo', 'orbita', 'bruma']);
  assert.deepEqual(ROL.fragmentos.map((f) => f.nombre), ['Neón', 'Valdenegro', 'El Páramo', 'Órbita-7', 'Villa Bruma']);
  for (const f of [...ROL.fragmentos, ROL.libre]) assert.match(f.color, /^#[0-9a-f]{6}$/, f.id);
  for (const f of ROL.fragmentos) {
    assert.equal(f.clases.length, 5, f.id);
    assert.equal(f.sug.es.length, 3, f.id);
    assert.deepEqual([f.generica.arma.min, f.generica.arma.max], f.id === 'bruma' ? [2, 6] : [3, 7], f.id);
    for (const c of f.clases) {
      const que = `${f.id} ${c.n.es}`;
      assert.ok(c.vida > 0 && c.energia > 0 && c.esq > 0, que);
      assert.ok(c.arma.min >= 1 && c.arma.min <= c.arma.max, que);
      assert.ok(c.armadura === null || c.armadura.red >= 1, que);
      for (const [t, , v, n] of c.inv) {
        assert.ok(['cura', 'energia', 'otro'].includes(t), que);
        assert.equal(v === 0, t === 'otro', que);
        assert.ok(n >= 1, que);
      }
    }
  }
  assert.deepEqual(Object.keys(ROL.libre).sort(), ['color', 'genero', 'id', 'lema', 'nombre']);
});

test('las escenas de apertura: 3 o 4 párrafos, el nombre, diálogo y salidas en mayúsculas en cada idioma', () => {
  const rumbos = { es: /\b(NORTE|SUR|ESTE|OESTE)\b/g, en: /\b(NORTH|SOUTH|EAST|WEST)\b/g };
  for (const f of ROL.fragmentos) {
    for (const idioma of ['es', 'en']) {
      const que = `${f.id} ${idioma}`;
      const escena = f.intro[idioma];
      const parrafos = escena.split('\n\n');
      assert.ok(parrafos.length >= 3 && parrafos.length <= 4, que);
      assert.ok(parrafos.every((p) => p.trim() !== '' && !p.includes('\n')), que);
      assert.match(escena, /\{nombre\}/, que);
      assert.ok(new Set(escena.match(rumbos[idioma])).size >= 2, que);
      if (idioma === 'es') assert.match(escena, /^—/m, que);
      else assert.match(escena, /“[^”]+”/, que);
    }
  }
});

test('los datos no se pueden cambiar desde la partida', () => {
  assert.throws(() => { ROL.fragmentos[0].clases[0].vida = 999; }, TypeError);
  assert.throws(() => { ROL.fragmentos.push({}); }, TypeError);
  assert.throws(() => { ESCENAS.neon = '<script>'; }, TypeError);
  assert.equal(ROL.fragmentos[0].clases[0].vida, 24);
});

test('buscar un mundo por id: los nombres que da el máster nunca encuentran lo heredado', () => {
  const casos = [
    ['neon', 'Neón', 'neon'],
    ['libre', 'Free world', 'libre'],
    ['atlantida', 'Atlantida', 'libre'],
    ['constructor', 'Constructor', 'libre'],
    ['__proto__', '__proto__', 'libre'],
    ['toString', 'ToString', 'libre'],
    ['', '', 'libre'],
  ];
  for (const [id, nombre, dibujo] of casos) {
    assert.equal(nombreFrag(id, 'en'), nombre, id);
    assert.equal(escenaDe(id), ESCENAS[dibujo], id);
    assert.equal(frag(id)?.id ?? null, id === 'neon' ? 'neon' : null, id);
  }
  assert.equal(nombreFrag('libre', 'es'), 'Mundo libre');
  assert.equal(ESCENAS.constructor, undefined);
});

test('cada ilustración comparte el marco y se tiñe con el color del texto', () => {
  assert.deepEqual(Object.keys(ESCENAS), ['neon', 'valdenegro', 'paramo', 'orbita', 'bruma', 'libre']);
  for (const [id, svg] of Object.entries(ESCENAS)) {
    assert.match(svg, /^<svg [^>]*viewBox="0 0 320 100"/, id);
    for (const atributo of ['preserveAspectRatio="xMidYMax slice"', 'aria-hidden="true"', 'fill="none"', 'stroke="currentColor"',
      'stroke-width="1.3"', 'stroke-linejoin="round"', 'stroke-linecap="round"']) {
      assert.ok(svg.slice(0, svg.indexOf('>')).includes(atributo), `${id}: ${atributo}`);
    }
    assert.match(svg, /<\/svg>$/, id);
    assert.doesNotMatch(svg, /<script|on\w+=|href=|#[0-9a-f]{6}/i, id);
    for (const [, o] of svg.matchAll(/fill-opacity="([\d.]+)"/g)) assert.ok(o >= 0.08 && o <= 0.25, `${id}: ${o}`);
  }
});
