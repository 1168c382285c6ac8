// Voz sin navegador: qué se lee en voz alta y en qué idioma, qué voz se elige, cómo queda la
// entrada al dictar y qué dispositivos son móviles o iOS.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ponerGlobal } from './navegador-falso.mjs';
import { baseDictado, elegirVoz, idiomaLectura, limpiarParaLeer, prepararLectura, textoDictado } from '../../pagina/chat/voz/texto.js';
import { esIOS, esMovil, instalada } from '../../pagina/comun/dispositivo.js';

test('el texto que se lee: sin citas, sin código, sin marcas de Markdown y con el texto de los enlaces', () => {
  for (const [md, leido] of [
    ['**Hola**, _mundo_', 'Hola, mundo'],
    ['# Título\n> cita | tabla', ' Título\n cita  tabla'],
    ['Según la fuente[^1] y otra[^12].', 'Según la fuente y otra.'],
    ['Antes\n```js\nconst a = 1;\n```\nDespués', 'Antes\n (bloque de código) \nDespués'],
    // Dos bloques: cada uno por separado, no todo lo que hay entre el primero y el último.
    ['```a```medio```b```', ' (bloque de código) medio (bloque de código) '],
    // Un bloque sin cerrar no se come el resto: solo pierde las comillas.
    ['Mira ```sin cerrar', 'Mira sin cerrar'],
    ['Lee [la guía](https://ejemplo.es/a_b) y `x`', 'Lee la guía y x'],
    ['', ''],
  ]) assert.equal(limpiarParaLeer(md), leido, JSON.stringify(md));
});

test('el idioma de la lectura sale del propio texto', () => {
  for (const [texto, idioma] of [
    ['The answer is simple.', 'en-US'],
    ['You can do it AND more', 'en-US'],
    ['Hola, ¿qué tal?', 'es-ES'],
    ['El niño come', 'es-ES'],
    // Una palabra inglesa no gana a un acento.
    ['The café está cerrado', 'es-ES'],
    ['ÁNIMO, the end', 'es-ES'],
    // Sin ninguna palabra marca de inglés, español, aunque no lleve acentos.
    ['Hello world', 'es-ES'],
    ['Buenos dias', 'es-ES'],
    // Palabras enteras: «island», «theme» o «band» no son marcas.
    ['island theme band', 'es-ES'],
    ['', 'es-ES'],
  ]) assert.equal(idiomaLectura(texto), idioma, texto);
});

test('el código no decide el idioma y su aviso va en el idioma de la voz', () => {
  for (const [md, idioma, leido] of [
    ['Here is the fix:\n```js\nlet a;\n```', 'en-US', 'Here is the fix:\n (code block) '],
    // El código en inglés de una respuesta sin acentos no la vuelve inglesa.
    ['Mira esto:\n```py\nif x is None and y:\n```', 'es-ES', 'Mira esto:\n (bloque de código) '],
    ['Así:\n```\nthe and is you\n```', 'es-ES', 'Así:\n (bloque de código) '],
    ['You **and** [the docs](https://x.es)[^2]', 'en-US', 'You and the docs'],
  ]) assert.deepEqual(prepararLectura(md), { idioma, texto: leido }, JSON.stringify(md));
});

test('la voz: el código exacto, si no la misma lengua, si no la del navegador', () => {
  const voces = [
    { name: 'inglés GB', lang: 'en-GB' }, { name: 'inglés US', lang: 'en-US' },
    { name: 'español MX', lang: 'es-MX' }, { name: 'español ES', lang: 'es-ES' },
    { name: 'francés', lang: 'fr_FR' },
  ];
  for (const [lista, codigo, nombre] of [
    [voces, 'en-US', 'inglés US'],
    [voces, 'es-ES', 'español ES'],
    [voces.filter((v) => v.lang !== 'en-US'), 'en-US', 'inglés GB'],
    [voces.filter((v) => v.lang !== 'es-ES'), 'es-ES', 'español MX'],
    // Otras formas de escribir el idioma: cuenta la lengua, sin mayúsculas ni guiones.
    [[{ name: 'android', lang: 'ES_es' }], 'es-ES', 'android'],
    [voces, 'fr-FR', 'francés'],
    [voces, 'de-DE', null],
    [[], 'es-ES', null],
    [undefined, 'es-ES', null],
  ]) assert.equal(elegirVoz(lista, codigo)?.name ?? null, nombre, `${codigo} entre ${lista?.length ?? 0} voces`);
});

test('el dictado se añade tras lo escrito con un solo espacio, provisionales incluidos', () => {
  const resultado = (...frases) => frases.map((t) => [{ transcript: t }, { transcript: 'otra alternativa' }]);
  for (const [entrada, resultados, queda] of [
    ['', resultado('hola', ' qué tal'), 'hola qué tal'],
    ['Hola', resultado('buenos días'), 'Hola buenos días'],
    // El espacio del final, o varios, o un salto de línea, quedan en uno.
    ['Hola ', resultado('buenos días'), 'Hola buenos días'],
    ['Hola  \n\t', resultado('buenos días'), 'Hola buenos días'],
    ['   ', resultado('hola'), 'hola'],
    // Lo de delante y de dentro no se toca.
    ['  línea uno\nlínea dos', resultado('y tres'), '  línea uno\nlínea dos y tres'],
    ['Hola', [], 'Hola '],
    ['Hola', [[], [{ transcript: 'sí' }]], 'Hola sí'],
  ]) assert.equal(textoDictado(baseDictado(entrada), resultados), queda, JSON.stringify(entrada));
});

test('móvil e iOS según el navegador; un iPad que se presenta como Mac también', () => {
  const UA = {
    iphone: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_4 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.4 Mobile/15E148 Safari/604.1',
    ipad: 'Mozilla/5.0 (iPad; CPU OS 16_6 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/16.6 Mobile/15E148 Safari/604.1',
    ipod: 'Mozilla/5.0 (iPod touch; CPU iPhone OS 12_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/12.1.2 Mobile/15E148 Safari/604.1',
    android: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Mobile Safari/537.36',
    tabletaAndroid: 'Mozilla/5.0 (Linux; Android 13; SM-X200) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Safari/537.36',
    firefoxMovil: 'Mozilla/5.0 (Mobile; rv:120.0) Gecko/120.0 Firefox/120.0',
    mac: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.4 Safari/605.1.15',
    windows: 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Safari/537.36',
  };
  try {
    for (const [ua, platform, maxTouchPoints, movil, ios] of [
      [UA.iphone, 'iPhone', 5, true, true],
      [UA.ipad, 'iPad', 5, true, true],
      // El iPod dice «iPhone OS»: móvil también.
      [UA.ipod, 'iPhone', 5, true, true],
      [UA.android, 'Linux armv8l', 5, true, false],
      [UA.tabletaAndroid, 'Linux armv8l', 5, true, false],
      [UA.firefoxMovil, '', 5, true, false],
      // El iPad con Safari de escritorio: dice Mac, pero tiene pantalla táctil.
      [UA.mac, 'MacIntel', 5, true, true],
      [UA.mac, 'MacIntel', 0, false, false],
      [UA.mac, 'MacIntel', 1, false, false],
      [UA.windows, 'Win32', 10, false, false],
      ['', '', 0, false, false],
    ]) {
      ponerGlobal('navigator', { userAgent: ua, platform, maxTouchPoints });
      assert.deepEqual([esMovil(), esIOS()], [movil, ios], `${platform} ${maxTouchPoints} ${ua.slice(13, 40)}`);
    }
  } finally {
    ponerGlobal('navigator', undefined);
  }
});

test('instalada: a pantalla completa, o el «standalone» de Safari', () => {
  try {
    for (const [pantallaCompleta, standalone, si] of [
      [true, undefined, true], [false, true, true], [false, false, false], [false, undefined, false],
    ]) {
      ponerGlobal('window', { matchMedia: (q) => ({ matches: pantallaCompleta && q === '(display-mode: standalone)' }) });
      ponerGlobal('navigator', { userAgent: '', standalone });
      assert.equal(instalada(), si, `${pantallaCompleta} ${standalone}`);
    }
  } finally {
    ponerGlobal('window', undefined);
    ponerGlobal('navigator', undefined);
  }
});
