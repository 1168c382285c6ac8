// Visor de Markdown seguro: reglas de bloque y en línea, bloques especiales, citas,
// razonamiento y, sobre todo, que ningún texto del modelo acabe como marcado ejecutable.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { enLinea, markdown } from '../../pagina/chat/markdown/markdown.js';
import { separarRazon } from '../../pagina/chat/markdown/razon.js';
import { dominio, htmlFuentes, sinCitas } from '../../pagina/chat/markdown/fuentes.js';
import { corpusMarkdown, dibujarCaso, huella, huellasGuardadas } from '../fijos/markdown-variado.mjs';

// Los bloques "lista" y "documento" leen el idioma de window.IDIOMA al dibujarse.
globalThis.window = globalThis;
function enInglés(dibujar) {
  globalThis.IDIOMA = 'en';
  try {
    return dibujar();
  } finally {
    delete globalThis.IDIOMA;
  }
}

// Comprobador estructural del HTML producido: todo "<" abre una etiqueta permitida con
// atributos permitidos entre comillas dobles; los href solo son http(s); el texto no
// contiene "<", ">", ni comillas sueltas (con ellas se podría salir de un atributo).
const ETIQUETAS = new Set(['p', 'br', 'h1', 'h2', 'h3', 'ul', 'ol', 'li', 'blockquote', 'table', 'tr', 'th', 'td',
  'hr', 'code', 'strong', 'em', 'a', 'sup', 'pre', 'div', 'span', 'button', 'b']);
const ATRIBUTOS = /^(href|target|rel|title|class|type|hidden|data-[a-z-]+)$/;
const desescapar = (v) => v.replace(/&quot;/g, '"').replace(/&#39;/g, "'").replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');

function problemasDeMarcado(html) {
  const problemas = [];
  const partes = html.split(/(<[^>]*>)/);
  partes.forEach((parte, i) => {
    if (i % 2 === 0) {
      if (/[<>"']/.test(parte)) problemas.push(`texto con carácter de marcado: ${JSON.stringify(parte.slice(0, 80))}`);
      if (/&(?!(amp|lt|gt|quot|#39);)/.test(parte)) problemas.push(`entidad ajena en el texto: ${JSON.stringify(parte.slice(0, 80))}`);
      return;
    }
    const m = /^<(\/?)([a-z][a-z0-9]*)((?:\s+[a-z][a-z-]*(?:="[^"]*")?)*)\s*>$/.exec(parte);
    if (!m) return problemas.push(`etiqueta mal formada: ${parte.slice(0, 120)}`);
    if (!ETIQUETAS.has(m[2])) problemas.push(`etiqueta no permitida: ${m[2]}`);
    for (const [, nombre, valor] of m[3].matchAll(/\s+([a-z][a-z-]*)(?:="([^"]*)")?/g)) {
      if (!ATRIBUTOS.test(nombre)) problemas.push(`atributo no permitido: ${nombre}`);
      if (valor !== undefined && /[<>]/.test(valor)) problemas.push(`marcado dentro de un atributo: ${valor}`);
      if (nombre === 'href' && !/^https?:\/\//i.test(desescapar(valor ?? ''))) problemas.push(`href peligroso: ${valor}`);
    }
  });
  return problemas;
}
const seguro = (html) => assert.deepEqual(problemasDeMarcado(html), [], html.slice(0, 400));

describe('reglas de bloque', () => {
  const casos = [
    ['párrafo con saltos', 'uno\ndos\n\ntres', '<p>uno<br>dos</p><p>tres</p>'],
    ['encabezados, cuatro # es nivel 3', '# A\n## B\n### C\n#### D', '<h1>A</h1><h2>B</h2><h3>C</h3><h3>D</h3>'],
    ['cinco # o sin espacio no son encabezado', '##### E\n#F', '<p>##### E<br>#F</p>'],
    ['lista sin orden con viñetas variadas', '- a\n* b\n• c', '<ul><li>a</li><li>b</li><li>c</li></ul>'],
    ['lista numerada con ")" cuenta desde 1', '3) x\n7) y', '<ol><li>x</li><li>y</li></ol>'],
    ['línea en blanco separa dos listas', '1) x\n\n2) y', '<ol><li>x</li></ol><ol><li>y</li></ol>'],
    ['cambio de tipo cierra la lista anterior', '- a\n1. b', '<ul><li>a</li></ul><ol><li>b</li></ol>'],
    ['listas anidadas se aplanan en una', '- a\n  - b\n    1. c', '<ul><li>a</li><li>b</li></ul><ol><li>c</li></ol>'],
    ['párrafo tras lista cierra la lista', '- a\ntexto', '<ul><li>a</li></ul><p>texto</p>'],
    ['tres asteriscos solos son una raya', '***', '<hr>'],
    ['raya con guiones o subrayados', ' --- \n___', '<hr><hr>'],
    ['tres asteriscos separados son un elemento', '* * *', '<ul><li><em> </em></li></ul>'],
    ['"_ _ _" no es raya', '_ _ _', '<p>_ _ _</p>'],
    ['cita de varias líneas', '> uno\n>dos\nfuera', '<blockquote>uno<br>dos</blockquote><p>fuera</p>'],
    ['cita con reglas en línea', '> **ojo**', '<blockquote><strong>ojo</strong></blockquote>'],
    ['tabla: cabecera, separador y fila', '| a | b |\n|---|:-:|\n| 1 | 2 |',
      '<table><tr><th>a</th><th>b</th></tr><tr><td>1</td><td>2</td></tr></table>'],
    ['tabla cerrada por un párrafo y celdas con formato', '|**x**|`y`|\ndespués',
      '<table><tr><th><strong>x</strong></th><th><code>y</code></th></tr></table><p>después</p>'],
    ['tabla interrumpe párrafo y lista', 'p\n- l\n| a |', '<p>p</p><ul><li>l</li></ul><table><tr><th>a</th></tr></table>'],
    ['finales de línea CRLF', '# T\r\n- a\r\n- b', '<h1>T</h1><ul><li>a</li><li>b</li></ul>'],
    ['texto vacío o ausente', '', ''],
  ];
  for (const [nombre, src, esperado] of casos) {
    test(nombre, () => assert.equal(markdown(src), esperado));
  }
  test('sin argumentos no falla', () => assert.equal(markdown(), ''));
});

describe('reglas en línea', () => {
  const casos = [
    ['código', '`a < b`', '<code>a &lt; b</code>'],
    ['negrita', '**fuerte**', '<strong>fuerte</strong>'],
    ['cursiva al inicio y ante puntuación', '*a*, y *b*.', '<em>a</em>, y <em>b</em>.'],
    ['cursiva entre paréntesis', 'ver (*nota*)', 'ver (<em>nota</em>)'],
    ['asteriscos dentro de palabra no son cursiva', 'a*b*c', 'a*b*c'],
    ['subrayados no son énfasis', '_x_ __y__', '_x_ __y__'],
    ['reglas posteriores actúan dentro del código', '`**x**`', '<code><strong>x</strong></code>'],
    ['enlace https', '[sitio](https://ejemplo.com/a?b=1&c=2)',
      '<a href="https://ejemplo.com/a?b=1&amp;c=2" target="_blank" rel="noopener noreferrer">sitio</a>'],
    ['la dirección acaba en el primer ")"', '[a](http://x.com/b)c)', '<a href="http://x.com/b" target="_blank" rel="noopener noreferrer">a</a>c)'],
    ['otros esquemas quedan como texto', '[a](ftp://x.com) [b](mailto:y@z.com) [c](/ruta)',
      '[a](ftp://x.com) [b](mailto:y@z.com) [c](/ruta)'],
    ['direcciones sueltas no se enlazan', 'ver https://ejemplo.com hoy', 'ver https://ejemplo.com hoy'],
    ['imágenes y HTML quedan como texto', '![i](https://x.com/i.png) <b>x</b>',
      '!<a href="https://x.com/i.png" target="_blank" rel="noopener noreferrer">i</a> &lt;b&gt;x&lt;/b&gt;'],
  ];
  for (const [nombre, src, esperado] of casos) {
    test(nombre, () => assert.equal(markdown(src), `<p>${esperado}</p>`));
  }
  test('cursiva al principio y al final de líneas de un mismo párrafo', () => {
    assert.equal(markdown('*uno*\n*dos* fin'), '<p><em>uno</em><br><em>dos</em> fin</p>');
  });
  test('enLinea trabaja sobre texto ya escapado', () => {
    assert.equal(enLinea('&lt;i&gt; **b**'), '&lt;i&gt; <strong>b</strong>');
  });
});

describe('bloques cercados', () => {
  test('lengua en la cabecera y en la clase; contenido escapado tal cual', () => {
    assert.equal(markdown('```js extra ignorado\nif (a < b && c) "x";\n**no**\n```'),
      '<div class="codigo"><div class="cab"><span>js</span><button type="button" data-copiar>Copiar</button></div>' +
      '<pre><code class="language-js">if (a &lt; b &amp;&amp; c) &quot;x&quot;;\n**no**</code></pre></div>');
  });
  test('sin lengua la cabecera dice "código"', () => {
    assert.equal(markdown('```\nx\n```'),
      '<div class="codigo"><div class="cab"><span>código</span><button type="button" data-copiar>Copiar</button></div>' +
      '<pre><code>x</code></pre></div>');
  });
  test('el bloque corta párrafos y listas alrededor', () => {
    const html = markdown('antes ```py\nx = 1\n```\n- después');
    assert.match(html, /^<p>antes <\/p><div class="codigo">.*<code class="language-py">x = 1<\/code>.*<\/div><ul><li>después<\/li><\/ul>$/s);
  });
  test('durante la llegada, una valla sin cerrar se ve como bloque que crece', () => {
    const html = markdown('Mira:\n```python\nprint(1)\nprint(');
    assert.match(html, /^<p>Mira:<\/p><div class="codigo">.*<code class="language-python">print\(1\)\nprint\(<\/code><\/pre><\/div>$/s);
  });
  test('varios bloques conservan su orden', () => {
    const html = markdown('```a\n1\n```\ntexto\n```b\n2\n```');
    assert.match(html, /language-a">1<.*<p>texto<\/p>.*language-b">2</s);
  });
  test('un U+0000 del texto no puede hacerse pasar por un bloque', () => {
    assert.equal(markdown('\u00000\u0000'), '<p>0</p>');
    const html = markdown('```\nuno\n```\n\u00000\u0000');
    assert.equal(html.split('class="codigo"').length - 1, 1);
  });
});

describe('bloque "lista"', () => {
  const lista = (src) => markdown('```lista\n' + src + '\n```');
  test('título con "#", marcas quitadas y copia oculta', () => {
    assert.equal(lista('# Compra\n- pan\n\n  [x] leche\n2. huevos\n* [ ] sal\n3.5 kg de harina\n**aceite**'),
      '<div class="codigo listaBloque" data-sin-traducir><div class="cab"><span class="tit">Compra</span>' +
      '<button type="button" data-lista-guardar>Guardar en mis listas</button><button type="button" data-copiar>Copiar</button></div>' +
      '<ul class="papelLista"><li>pan</li><li>leche</li><li>huevos</li><li>sal</li><li>3.5 kg de harina</li><li>**aceite**</li></ul>' +
      '<pre hidden><code>Compra\npan\nleche\nhuevos\nsal\n3.5 kg de harina\n**aceite**</code></pre></div>');
  });
  test('sin "#" el título es "Lista" y la primera línea es un elemento', () => {
    const html = lista('1) uno\n• dos');
    assert.match(html, /<span class="tit">Lista<\/span>/);
    assert.match(html, /<li>uno<\/li><li>dos<\/li>/);
    assert.match(html, /<code>Lista\nuno\ndos<\/code>/);
  });
  test('todo lo del contenido va escapado', () => {
    const html = lista('# <b>T</b>\n- "a" & \'b\'');
    assert.match(html, /<span class="tit">&lt;b&gt;T&lt;\/b&gt;<\/span>/);
    assert.match(html, /<li>&quot;a&quot; &amp; &#39;b&#39;<\/li>/);
    seguro(html);
  });
  test('en inglés, textos propios en inglés', () => {
    const html = enInglés(() => lista('- a'));
    assert.match(html, /<span class="tit">List<\/span><button type="button" data-lista-guardar>Save to my lists<\/button><button type="button" data-copiar>Copy<\/button>/);
  });
});

describe('bloque "documento"', () => {
  test('párrafos, negrita, saltos y copia del original', () => {
    assert.equal(markdown('```documento\nEstimada **Ana**:\nle escribo\n\n\n**Un saludo**, <Luis>\n```'),
      '<div class="codigo documento" data-sin-traducir><div class="cab"><span>Documento</span>' +
      '<button type="button" data-doc-word title="Descargar en Word">Word</button>' +
      '<button type="button" data-doc-pdf title="Guardar en PDF o imprimir">PDF</button>' +
      '<button type="button" data-copiar>Copiar</button></div>' +
      '<div class="papel"><p>Estimada <strong>Ana</strong>:<br>le escribo</p><p><strong>Un saludo</strong>, &lt;Luis&gt;</p></div>' +
      '<pre hidden><code>Estimada **Ana**:\nle escribo\n\n\n**Un saludo**, &lt;Luis&gt;</code></pre></div>');
  });
  test('en inglés', () => {
    const html = enInglés(() => markdown('```documento\nHi\n```'));
    assert.match(html, /<span>Document<\/span><button type="button" data-doc-word title="Download as Word">Word<\/button><button type="button" data-doc-pdf title="Save as PDF or print">PDF<\/button><button type="button" data-copiar>Copy<\/button>/);
  });
});

describe('citas y fuentes', () => {
  const citas = { 1: { url: 'https://www.uno.es/a?x=1&y=2', titulo: 'Uno "bueno"' }, 2: { url: 'http://dos.com' } };
  test('la marca citada es un superíndice enlazado; la ausente desaparece', () => {
    assert.equal(markdown('Dato[^1], otro[^2] y nada[^9].', citas),
      '<p>Dato<sup class="cita"><a href="https://www.uno.es/a?x=1&amp;y=2" target="_blank" rel="noopener noreferrer" title="Uno &quot;bueno&quot;">1</a></sup>, ' +
      'otro<sup class="cita"><a href="http://dos.com" target="_blank" rel="noopener noreferrer" title="http://dos.com">2</a></sup> y nada.</p>');
  });
  test('sin mapa toda marca desaparece, y enLinea usa el mapa de la última respuesta', () => {
    assert.equal(markdown('a[^1]'), '<p>a</p>');
    markdown('', citas);
    assert.match(enLinea('x[^2]'), /href="http:\/\/dos\.com"/);
  });
  test('una cita con dirección no http(s) no se enlaza, aunque lleve "https://" más adelante', () => {
    for (const url of ['javascript:alert(1)', 'javascript:alert(1)//https://x', 'data:text/html,https://x', ' https://x'])
      assert.equal(markdown('a[^1]', { 1: { url, titulo: 't' } }), '<p>a</p>', url);
  });
  test('sinCitas', () => {
    assert.equal(sinCitas('a[^1] b[^23]c [^x] [1]'), 'a bc [^x] [1]');
    assert.equal(sinCitas(undefined), '');
  });
  const casosDominio = [
    ['https://www.ejemplo.com/ruta?q=1', 'ejemplo.com'],
    ['http://sub.ejemplo.es:8080/x', 'sub.ejemplo.es'],
    ['https://wwwx.com', 'wwwx.com'],
    ['no es una dirección', 'no es una dirección'],
  ];
  for (const [dir, esperado] of casosDominio) test(`dominio(${dir})`, () => assert.equal(dominio(dir), esperado));

  const resultados = Array.from({ length: 10 }, (_, i) => ({ url: `https://r${i}.com/p`, titulo: `R${i}` }));
  test('con citas: solo las citadas, por número', () => {
    const html = htmlFuentes({ citas: { 10: { url: 'https://diez.com', titulo: 'D' }, 2: { url: 'https://www.dos.com/x', titulo: 'Dos' }, 1: { url: 'https://uno.com' } }, fuentes: resultados });
    assert.equal(html, '<div class="fuentesTit">Fuentes</div><div class="fuentes">' +
      '<a href="https://uno.com" target="_blank" rel="noopener noreferrer" title="https://uno.com"><b>1</b> uno.com</a>' +
      '<a href="https://www.dos.com/x" target="_blank" rel="noopener noreferrer" title="Dos"><b>2</b> dos.com</a>' +
      '<a href="https://diez.com" target="_blank" rel="noopener noreferrer" title="D"><b>10</b> diez.com</a></div>');
  });
  test('sin citas: los 6 primeros resultados consultados', () => {
    const html = htmlFuentes({ fuentes: resultados, citas: {} });
    assert.match(html, /^<div class="fuentesTit">Resultados consultados<\/div><div class="fuentes">/);
    assert.deepEqual([...html.matchAll(/<a [^>]*>([^<]*)<\/a>/g)].map((m) => m[1]), ['r0.com', 'r1.com', 'r2.com', 'r3.com', 'r4.com', 'r5.com']);
    assert.match(html, /title="R0"/);
  });
  test('sin nada, vacío', () => {
    assert.equal(htmlFuentes({}), '');
    assert.equal(htmlFuentes(null), '');
    assert.equal(htmlFuentes({ citas: {}, fuentes: [] }), '');
  });
  test('fuentes hostiles: esquemas peligrosos fuera, títulos escapados', () => {
    const html = htmlFuentes({
      fuentes: [
        { url: 'javascript:alert(1)', titulo: 'x' },
        { url: 'javascript:alert(1)//https://x', titulo: 'x' },
        { url: 'data:text/html,https://x', titulo: 'x' },
        { url: ' data:text/html,<script>', titulo: 'y' },
        { url: 'https://ok.com/"><script>alert(1)</script>', titulo: '"><img src=x onerror=alert(1)>' },
      ],
    });
    assert.equal((html.match(/<a /g) || []).length, 1);
    seguro(html);
    seguro(htmlFuentes({ citas: { 1: { url: 'vbscript:msgbox(1)' }, 2: { url: 'https://a.com', titulo: '\' onmouseover=\'alert(1)' } } }));
    const citas = htmlFuentes({ citas: { 1: { url: 'javascript:alert(1)//https://x' }, 2: { url: 'https://a.com' } } });
    assert.equal((citas.match(/<a /g) || []).length, 1);
    assert.doesNotMatch(citas, /javascript/);
  });
});

describe('separarRazon', () => {
  const casos = [
    ['par completo seguido del saludo', { texto: '<think>\nhmm, saludar\n</think>\n\nHola' }, { texto: 'Hola', razon: 'hmm, saludar' }],
    ['etiqueta abierta sin cierre aún', { texto: '<think>pensando en' }, { texto: '', razon: 'pensando en' }],
    ['texto antes y después del par', { texto: 'A <think>r</think>B' }, { texto: 'A B', razon: 'r' }],
    ['solo el primer par', { texto: '<think>1</think>x<think>2</think>y' }, { texto: 'x<think>2</think>y', razon: '1' }],
    ['se añade al razonamiento recibido aparte', { texto: '<think> y más</think>ok', razon: 'antes' }, { texto: 'ok', razon: 'antes y más' }],
    ['sin texto usa content', { texto: '', content: '  final', razon: ' r ' }, { texto: 'final', razon: 'r' }],
    ['registro vacío', {}, { texto: '', razon: '' }],
  ];
  for (const [nombre, msj, esperado] of casos) {
    test(nombre, () => assert.deepEqual({ ...separarRazon(msj) }, esperado));
  }
});

describe('XSS: nada del texto llega a ser marcado ejecutable', () => {
  const hostil = { 1: { url: 'https://x.com/ onmouseover=alert(1)//', titulo: '"><script>alert(1)</script>' } };
  const entradas = [
    '<script>alert(1)</script>',
    '<img src=x onerror=alert(1)>',
    '<svg/onload=alert(1)>',
    '<iframe src="javascript:alert(1)"></iframe>',
    '<a href="javascript:alert(1)">x</a>',
    '[x](javascript:alert(1))',
    '[x](javascript:alert(1)//https://x)',
    '[x](javascript:alert(1)%0Ahttps://x)',
    '[x](JaVaScRiPt:alert(1))',
    '[x]( javascript:alert(1))',
    '[x](java\tscript:alert(1))',
    '[x](&#106;avascript:alert(1))',
    '[x](&#x6A;avascript&colon;alert(1))',
    '[x](javascript&#58;alert(1))',
    '[x](data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==)',
    '[x](vbscript:msgbox(1))',
    '[x](https://a.com/"onmouseover="alert(1))',
    "[x](https://a.com/'onmouseover='alert(1))",
    '[x" onclick="alert(1)](https://a.com)',
    '[<img src=x onerror=alert(1)>](https://a.com)',
    '[x](https://a.com/**b**)',
    '[x](https://a.com/`b`)',
    '[x](https://a.com/[^1])',
    '**[x](https://a.com/"><b>)**',
    'texto[^1] y [^1](https://a.com)',
    '`<script>alert(1)</script>`',
    '# <script>alert(1)</script>',
    '> <img src=x onerror=alert(1)>',
    '- <a href=javascript:alert(1)>x</a>',
    '| <script> | "x" |\n|---|---|\n| \' onmouseover=\'alert(1) | <b> |',
    '```"><script>alert(1)</script>\ncode\n```',
    '```js" onmouseover="alert(1)\n</code></pre><script>alert(1)</script>\n```',
    '```lista\n# <img src=x onerror=alert(1)>\n- <script>alert(1)</script>\n- [x] "><b>\n```',
    '```documento\n**<b onclick=alert(1)>**\n\n<script>alert(1)</script>\n```',
    '&lt;script&gt;alert(1)&lt;/script&gt;',
    '\u0000999\u0000 <\u0000>',
  ];
  for (const src of entradas) {
    test(JSON.stringify(src).slice(0, 70), () => {
      const html = markdown(src, hostil);
      seguro(html);
      assert.doesNotMatch(html, /<(script|img|svg|iframe)/i);
    });
  }
  test('el HTML ya escapado se muestra escapado otra vez, no como etiqueta', () => {
    assert.equal(markdown('&lt;b&gt;'), '<p>&amp;lt;b&amp;gt;</p>');
  });
});

describe('entradas hostiles de 100 KB se dibujan', () => {
  const N = 100_000;
  const rep = (s) => s.repeat(Math.ceil(N / s.length)).slice(0, N);
  const casos = {
    asteriscos: rep('*'),
    'asteriscos con espacio': rep(' *a'),
    'negritas abiertas': rep('**a'),
    subrayados: rep('_'),
    corchetes: rep('['),
    'etiquetas abiertas': rep('[a'),
    'enlaces sin cerrar': rep('[a](http://x'),
    'enlaces sin cerrar con espacios': rep('[a](https://x '),
    citas: rep('[^1'),
    acentos: rep('`'),
    vallas: rep('```'),
    'vallas con lengua': rep('```js\n'),
    'lista anidada': Array.from({ length: 2000 }, (_, i) => ' '.repeat(i % 50) + '- x').join('\n'),
    'espacios sin viñeta': rep(' ') + 'x',
    dígitos: rep('1') + 'x',
    almohadillas: rep('#'),
    barras: rep('|'),
    'citas anidadas': rep('> '),
    menores: rep('<'),
    'documento con asteriscos': '```documento\n' + rep('**a*'),
    'lista con marcas': '```lista\n' + rep('- [ ] 1. '),
    'saltos de línea': rep('\n'),
    'razonamiento sin cerrar': '<think>' + rep('a'),
  };
  for (const [nombre, src] of Object.entries(casos)) {
    test(nombre, () => {
      const html = markdown(src, { 1: { url: 'https://a.com' } });
      assert.equal(typeof html, 'string');
      seguro(html);
      assert.equal(typeof separarRazon({ texto: src }).texto, 'string');
      assert.equal(sinCitas(src).length <= src.length, true);
    });
  }
});

// La salida no cambia byte a byte al reescribir el visor (p. ej. para hacerlo más rápido): un
// corpus variado contra las huellas de lo que dibujaba el visor al guardarlas.
describe('la misma salida que el visor de referencia', () => {
  test('cada caso del corpus variado dibuja los mismos bytes', () => {
    const guardadas = huellasGuardadas();
    const casos = corpusMarkdown();
    assert.equal(casos.length, guardadas.length, 'el corpus cambió: rehacer las huellas con el visor de antes');
    const distintos = casos.map((c, i) => ({ i, c, html: dibujarCaso(markdown, c) })).filter(({ i, html }) => huella(html) !== guardadas[i]);
    assert.deepEqual(distintos.slice(0, 3).map(({ i, c, html }) => ({ i, src: c.src.slice(0, 300), html: html.slice(0, 300) })), []);
  });
});
