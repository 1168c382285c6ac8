// Exportar sin navegador: el ZIP y el .docx leídos por lectores de verdad (unzip, zipfile y
// python-docx del sistema), caracteres que rompen el XML, nombres de archivo, el Markdown de una
// conversación y el botón de copiar con un reloj falso.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { TIPO_DOCX, crc32, zipSimple } from '../../pagina/chat/exportar/zip.js';
import { archivoDocx, nombreDoc, partesDocx, trozosLinea } from '../../pagina/chat/exportar/docx.js';
import { nombreMarkdown, textoConversacion } from '../../pagina/chat/exportar/texto.js';
import { copiar } from '../../pagina/chat/exportar/copiar.js';
import { documentoFalso, ponerGlobal } from './navegador-falso.mjs';
import { saltarSiFalta } from '../comun/saltos.mjs';

// El idioma de la interfaz se lee de window.IDIOMA.
globalThis.window = globalThis;

// El Python de Debian: el de PATH puede ser otro sin python-docx.
const PYTHON = '/usr/bin/python3';
const ENTRADAS = ['[Content_Types].xml', '_rels/.rels', 'word/_rels/document.xml.rels', 'word/document.xml', 'word/styles.xml'];

let carpeta;
before(() => { carpeta = mkdtempSync(path.join(tmpdir(), 'brisel-exportar-')); });
after(() => { rmSync(carpeta, { recursive: true, force: true }); });

let numero = 0;
async function aDisco(archivo) {
  const ruta = path.join(carpeta, `archivo-${++numero}.docx`);
  writeFileSync(ruta, Buffer.from(await archivo.arrayBuffer()));
  return ruta;
}
const python = (guion, ...args) => JSON.parse(execFileSync(PYTHON, ['-c', guion, ...args], { encoding: 'utf8' }));

// Lo que ve zipfile de la biblioteca estándar: entradas en orden con método, banderas, fecha y
// tamaños; testzip() comprueba los CRC; y cada parte, leída por un analizador XML estricto.
const LEER_ZIP = `
import json, sys, zipfile, xml.dom.minidom
z = zipfile.ZipFile(sys.argv[1])
entradas = [{"nombre": i.filename, "metodo": i.compress_type, "utf8": bool(i.flag_bits & 0x800), "fecha": list(i.date_time),
             "tam": [i.compress_size, i.file_size], "datos": z.read(i.filename).decode("utf-8")} for i in z.infolist()]
xml_ok = {}
for e in entradas:
    try:
        xml.dom.minidom.parseString(e["datos"].encode("utf-8")); xml_ok[e["nombre"]] = True
    except Exception as err:
        xml_ok[e["nombre"]] = str(err)
print(json.dumps({"entradas": entradas, "crc_malo": z.testzip(), "xml": xml_ok}))
`;

test('CRC-32 de ZIP: los valores de referencia', () => {
  const utf8 = new TextEncoder();
  assert.equal(crc32(utf8.encode('123456789')), 0xcbf43926);
  assert.equal(crc32(new Uint8Array(0)), 0);
  assert.equal(crc32(utf8.encode('The quick brown fox jumps over the lazy dog')), 0x414fa339);
});

test('el ZIP pasa unzip -t y zipfile lo abre: entradas en orden, sin comprimir, nombres UTF-8 y CRC buenos', async (t) => {
  const omitir = saltarSiFalta(spawnSync('unzip', ['-v']).status !== 0, 'unzip');
  if (omitir) return t.skip(omitir);
  // Un .docx de verdad y un ZIP con nombres y datos fuera de ASCII, uno vacío incluido.
  const casos = [
    [partesDocx('**Informe**\n\nTotal: **100 €**'), ENTRADAS],
    [[['año/ñandú.txt', 'canción ♪ 😀'], ['vacío.txt', ''], ['b.xml', '<a/>']], ['año/ñandú.txt', 'vacío.txt', 'b.xml']],
  ];
  for (const [entradas, nombres] of casos) {
    const archivo = zipSimple(entradas);
    assert.equal(archivo.type, TIPO_DOCX);
    const ruta = await aDisco(archivo);
    const prueba = spawnSync('unzip', ['-t', ruta], { encoding: 'utf8' });
    assert.equal(prueba.status, 0, prueba.stdout + prueba.stderr);
    assert.match(prueba.stdout, /No errors detected/);

    const leido = python(LEER_ZIP, ruta);
    assert.equal(leido.crc_malo, null);
    assert.deepEqual(leido.entradas.map((e) => e.nombre), nombres);
    entradas.forEach(([, datos], i) => {
      const e = leido.entradas[i];
      const largo = Buffer.byteLength(datos);
      assert.deepEqual([e.metodo, e.utf8, e.fecha, e.tam, e.datos], [0, true, [1980, 1, 1, 0, 0, 0], [largo, largo], datos], e.nombre);
    });
  }
});

test('el .docx: cinco partes con su declaración, A4 con sus márgenes y Calibri 11,5 en español', async () => {
  const leido = python(LEER_ZIP, await aDisco(archivoDocx('Hola')));
  assert.deepEqual(leido.entradas.map((e) => e.nombre), ENTRADAS);
  for (const e of leido.entradas) {
    assert.equal(leido.xml[e.nombre], true, e.nombre);
    assert.ok(e.datos.startsWith('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'), e.nombre);
  }
  const parte = (n) => leido.entradas.find((e) => e.nombre === n).datos;
  assert.match(parte('word/document.xml'), /<w:pgSz w:w="11906" w:h="16838"\/><w:pgMar w:top="1418" w:right="1418" w:bottom="1418" w:left="1418" w:header="709" w:footer="709" w:gutter="0"\/>/);
  assert.match(parte('word/styles.xml'), /w:ascii="Calibri" w:hAnsi="Calibri" w:cs="Calibri".*<w:sz w:val="23"\/>.*<w:lang w:val="es-ES"\/>/);
  assert.match(parte('word/_rels/document.xml.rels'), /Id="rId1" Type="[^"]+\/styles" Target="styles.xml"/);
  assert.match(parte('_rels/.rels'), /Id="rId1" Type="[^"]+\/officeDocument" Target="word\/document.xml"/);
});

// Texto de una línea → tramos [texto, negrita].
const TRAMOS = [
  ['Total: **100 €** al mes', [['Total: ', false], ['100 €', true], [' al mes', false]]],
  ['**Informe de gastos**', [['Informe de gastos', true]]],
  ['Sin **pareja', [['Sin **pareja', false]]],
  ['****', [['****', false]]],
  ['a **b** y **c**', [['a ', false], ['b', true], [' y ', false], ['c', true]]],
  ['  con  espacios  ', [['  con  espacios  ', false]]],
  ['', []],
];

test('tramos de una línea: negrita lo más corta posible, un ** sin pareja se queda como texto', () => {
  for (const [linea, esperado] of TRAMOS) assert.deepEqual(trozosLinea(linea), esperado, linea);
});

// Lo que python-docx lee de cada párrafo: su texto y sus tramos [texto, negrita].
const LEER_DOCX = `
import json, sys, docx
d = docx.Document(sys.argv[1])
print(json.dumps([[p.text, [[r.text, bool(r.bold)] for r in p.runs], p.paragraph_format.space_after.pt if p.paragraph_format.space_after is not None else None]
                  for p in d.paragraphs]))
`;
const hayPythonDocx = () => spawnSync(PYTHON, ['-c', 'import docx']).status === 0;

test('python-docx abre el .docx: cada línea un párrafo con sus negritas, y lo que el XML no admite fuera', async (t) => {
  const omitir = saltarSiFalta(!hayPythonDocx(), 'python3-docx (scripts/dependencias.sh pruebas)');
  if (omitir) return t.skip(omitir);
  const texto = [
    '**Informe de gastos**',
    '',
    'Total: **100 €** al mes',
    // Controles que el XML 1.0 prohíbe incluso escapados, un sustituto suelto y U+FFFE, junto a
    // lo que sí hay que escapar.
    'Nulo\u0000 campana\u0007 tab\tfin & <b>negrita</b> > x\u000b\ud800\ufffe',
    'Un ** suelto',
    '**\u0001**solo',
    'Emoji 😀 y Ñandú\r',
  ].join('\n');
  const parrafos = python(LEER_DOCX, await aDisco(archivoDocx(texto)));
  assert.deepEqual(parrafos, [
    ['Informe de gastos', [['Informe de gastos', true]], 6],
    ['', [], 6],
    ['Total: 100 € al mes', [['Total: ', false], ['100 €', true], [' al mes', false]], 6],
    ['Nulo campana tab\tfin & <b>negrita</b> > x', [['Nulo campana tab\tfin & <b>negrita</b> > x', false]], 6],
    ['Un ** suelto', [['Un ** suelto', false]], 6],
    ['solo', [['solo', false]], 6],
    ['Emoji 😀 y Ñandú', [['Emoji 😀 y Ñandú', false]], 6],
  ]);
});

test('nombreDoc: primera línea con texto, sin acentos ni negritas, en minúsculas con guiones, 50 como mucho', () => {
  const casos = [
    ['**Informe de gastos**\nDetalle', 'informe-de-gastos-brisel'],
    ['\n   \n\n', 'documento-brisel'],
    ['', 'documento-brisel'],
    ['Carta de presentación: Ñandú', 'carta-de-presentacion-nandu-brisel'],
    ['\n  ¿Qué tal?  \nsegunda', 'que-tal-brisel'],
    ['¡¿…?! ★ —', 'documento-brisel'],
    ['日本語のメモ', 'documento-brisel'],
    ['Ölçü 2024 — Año nuevo', 'olcu-2024-ano-nuevo-brisel'],
    // El corte cae justo tras un separador: sin guion colgando.
    ['a'.repeat(49) + ' bcd', 'a'.repeat(49) + '-brisel'],
    ['x'.repeat(80), 'x'.repeat(50) + '-brisel'],
  ];
  for (const [texto, esperado] of casos) assert.equal(nombreDoc(texto), esperado, JSON.stringify(texto));
});

test('nombre del Markdown: el título sin \\ / : * ? " < > |, 60 caracteres y un nombre legible si no queda nada', () => {
  const casos = [
    ['Plan de viaje', 'Plan de viaje.md'],
    ['¿Qué/cómo? a:b*c"d<e>f|g\\h', '¿Quécómo abcdefgh.md'],
    ['', 'conversacion.md'],
    ['???', 'conversacion.md'],
    ['/ : * | < >', 'conversacion.md'],
    ['★★★ — !!', 'conversacion.md'],
    ['...', 'conversacion.md'],
    ['  .oculto.  ', 'oculto.md'],
    ['Línea\ncon\tcontroles\u0007', 'Línea con controles.md'],
    ['a'.repeat(70), 'a'.repeat(60) + '.md'],
    // Se cuenta por caracteres: un emoji no se parte por la mitad.
    ['ñ'.repeat(59) + '😀😀😀', 'ñ'.repeat(59) + '😀.md'],
  ];
  for (const [titulo, esperado] of casos) assert.equal(nombreMarkdown(titulo), esperado, JSON.stringify(titulo));
});

test('el Markdown de una conversación: lo escrito, sin adjuntos leídos, sin razonamiento ni marcas de cita', () => {
  const c = {
    titulo: 'Gastos del trimestre',
    mensajes: [
      { role: 'user', visible: '¿Qué dice el informe?', content: '[Documento: informe.pdf]\nTexto secreto del PDF\n\n¿Qué dice el informe?',
        archivos: ['informe.pdf'], pdfs: ['p1'] },
      { role: 'assistant', texto: '<think>Miro las cifras.</think>\n\nSuben un 3 %[^1] según la prensa[^2][^7].',
        content: 'Suben un 3 %[^1] según la prensa[^2][^7].', citas: { 1: { url: 'https://a.es', titulo: 'A' }, 2: { url: 'https://b.es' } },
        fuentes: [{ url: 'https://a.es', titulo: 'A' }] },
      { role: 'user', visible: '', content: 'Resume este documento.', archivos: ['hoja.xlsx'] },
      // Razonamiento aparte y sin cerrar aún dentro del texto.
      { role: 'assistant', texto: 'Resumen: **bien**.', razon: 'Pensado aparte' },
      { role: 'assistant', texto: 'Antes <think>a medias' },
      // Abierta desde un enlace compartido: sin `visible`.
      { role: 'user', content: 'Gracias' },
      // Guardada con partes y sin `visible`: sus partes de texto, sin la imagen.
      { role: 'user', content: [{ type: 'text', text: '¿Y esto?' }, { type: 'image_url', image_url: { url: 'data:image/png;base64,AA' } },
        { type: 'text', text: 'Mira la foto.' }] },
    ],
  };
  assert.equal(textoConversacion(c), [
    '# Gastos del trimestre',
    '**Tú:** ¿Qué dice el informe?',
    '**Brisel:** Suben un 3 % según la prensa.',
    '**Tú:** ',
    '**Brisel:** Resumen: **bien**.',
    '**Brisel:** Antes ',
    '**Tú:** Gracias',
    '**Tú:** ¿Y esto?\nMira la foto.',
  ].join('\n\n'));
});

// Un botón con lo justo del DOM: textContent escribe el HTML escapado.
function botonFalso(html) {
  return {
    innerHTML: html,
    set textContent(t) { this.innerHTML = t.replace(/&/g, '&amp;').replace(/</g, '&lt;'); },
    get textContent() { return this.innerHTML.replace(/<[^>]*>/g, ''); },
  };
}
const ORIGINAL = '<svg class="ico"></svg><span>Copiar</span>';

test('copiar: dos clics seguidos no dejan el botón en «Copiado»; el portapapeles recibe ambos', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const copiado = [];
  ponerGlobal('navigator', { clipboard: { writeText: async (x) => { copiado.push(x); } } });
  try {
    const b = botonFalso(ORIGINAL);
    await copiar('uno', b);
    assert.equal(b.innerHTML, 'Copiado');
    t.mock.timers.tick(600);
    await copiar('dos', b);
    assert.equal(b.innerHTML, 'Copiado');
    t.mock.timers.tick(700); // 1300 ms desde el primer clic
    assert.equal(b.innerHTML, ORIGINAL);
    t.mock.timers.tick(5000); // ningún otro temporizador lo vuelve a tocar
    assert.equal(b.innerHTML, ORIGINAL);
    assert.deepEqual(copiado, ['uno', 'dos']);
    // Vuelto a su texto, otro clic funciona como el primero.
    await copiar('tres', b);
    assert.equal(b.innerHTML, 'Copiado');
    t.mock.timers.tick(1300);
    assert.equal(b.innerHTML, ORIGINAL);
  } finally {
    ponerGlobal('navigator', undefined);
  }
});

test('copiar: si el portapapeles se niega, aviso y el botón sin tocar; sin portapapeles, nada', async () => {
  const doc = documentoFalso();
  ponerGlobal('document', doc);
  ponerGlobal('innerHeight', 800);
  const casos = [
    [{ clipboard: { writeText: async () => { throw new Error('NotAllowedError'); } } }, ['No se pudo copiar']],
    [{}, []],
  ];
  try {
    for (const [nav, avisos] of casos) {
      doc.avisos.length = 0;
      ponerGlobal('navigator', nav);
      const b = botonFalso(ORIGINAL);
      await copiar('x', b);
      assert.deepEqual([b.innerHTML, doc.avisos], [ORIGINAL, avisos]);
    }
  } finally {
    ponerGlobal('navigator', undefined);
    ponerGlobal('document', undefined);
    ponerGlobal('innerHeight', undefined);
  }
});
