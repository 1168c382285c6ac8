// Adjuntos: lectura de ZIP y XML, texto de Word, Excel y PowerPoint, límites y avisos, y
// archivos hostiles que deben acabar en el aviso de fallo sin colgar la página.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { deflateRawSync } from 'node:zlib';
import path from 'node:path';
import { añadirArchivos, borrarAdjuntos, pintarAdjuntos } from '../../pagina/chat/adjuntos/adjuntos.js';
import { conectarAdjuntos } from '../../pagina/chat/adjuntos/arrastre.js';
import { aBase64 } from '../../pagina/chat/adjuntos/imagen.js';
import { textoOffice } from '../../pagina/chat/adjuntos/office.js';
import { xmlRecorrer, xmlTexto } from '../../pagina/chat/adjuntos/xml.js';
import { leerZip } from '../../pagina/chat/adjuntos/zip.js';
import { ponerAj } from '../../pagina/chat/nucleo/ajustes.js';
import { ponerConvs } from '../../pagina/chat/nucleo/conversaciones.js';
import { adjuntos, ponerAdjuntos, ponerM, ponerNubeOK } from '../../pagina/chat/nucleo/estado.js';
import { RAIZ } from '../comun/lanzador.mjs';
import { crearZip, docxDe, parrafo, pptxDe, xlsxDe } from '../fijos/zip.mjs';
import { TEXTO_DOCX } from '../fijos/textos.mjs';
import { documentoFalso, elementoFalso, indexedDBFalso, ponerGlobal } from './navegador-falso.mjs';

const MiB = 1024 * 1024;
const plano = (v) => JSON.parse(JSON.stringify(v)); // copia de cómo están ahora
const archivo = (datos, nombre, tipo = '') => new File([datos], nombre, { type: tipo });
const fijo = (nombre) => archivo(readFileSync(path.join(RAIZ, 'tests/fijos', nombre)), nombre);

const AVISO = {
  largo: (n) => `«${n}» es largo: Brisel leerá solo el principio.`,
  antiguo: (n) => `No se pudo leer «${n}». Si es un archivo antiguo (.doc, .xls), guárdalo como .docx o .xlsx.`,
  noPuedo: (n) => `No puedo leer «${n}». Prueba con PDF, Word, Excel, PowerPoint, texto o una imagen.`,
  noAbre: (n) => `No se pudo abrir «${n}».`,
  grande: (n) => `«${n}» es demasiado grande.`,
  sinTexto: (n) => `«${n}» no tiene texto que leer.`,
  pdfGrande: (n) => `«${n}» ocupa más de 12 MB. Prueba con un PDF más pequeño.`,
  pdfNube: 'Los PDF se leen con Brisel Nube: cambia a Nube arriba, o copia y pega el texto.',
  pdfCopia: 'Para leer un PDF, copia y pega su texto.',
  imgNavegador: 'El modo Privado del navegador no lee imágenes. Usa Brisel Nube o la app.',
  imgModelo: 'Este modelo no lee imágenes.',
};

const ESCRITORIO = { tipo: 'escritorio', imagenes: true, catalogo: [] };
const NAVEGADOR = { tipo: 'navegador', imagenes: false, catalogo: [] };
const NUBE = { tipo: 'nube', imagenes: true, catalogo: [{ id: 'vista', imagenes: true }, { id: 'ciego' }] };

// Los PDF guardados van a IndexedDB.
const idb = indexedDBFalso();
ponerGlobal('indexedDB', idb.indexedDB);
ponerGlobal('window', globalThis);

// Imágenes: el navegador las decodifica y el lienzo da el JPEG reducido ("JPEG" en base64);
// con `imagenRota` la imagen no se decodifica.
let imagenRota = false;
ponerGlobal('Image', class {
  set src(url) {
    queueMicrotask(() => {
      if (imagenRota) return this.onerror();
      this.naturalWidth = 2560;
      this.naturalHeight = 1440;
      this.onload();
    });
  }
});
const lienzoFalso = () => ({
  ...elementoFalso('canvas'),
  getContext: () => ({ fillRect() {}, drawImage() {} }),
  toDataURL: () => 'data:image/jpeg;base64,SlBFRw==',
});

// La zona de las fichas de adjuntos. Cada vez que la página la pinta apunta lo añadido desde el
// pintado anterior (con un lote cada vez, lo que recibió añadirArchivos) y ofrece sus botones
// «✕», uno por cada data-i del marcado, para pulsarlos.
function zonaFalsa() {
  let vistos = 0;
  let alPintar = () => {};
  const zona = {
    lotes: [],
    botones: [],
    set innerHTML(html) {
      zona.botones = [...html.matchAll(/data-i="(\d+)"/g)].map(([, i]) => ({
        dataset: { i },
        addEventListener(tipo, fn) { if (tipo === 'click') this.click = fn; },
      }));
      zona.lotes.push(adjuntos.slice(vistos).map((a) => a.nombre));
      vistos = adjuntos.length;
      alPintar();
    },
    querySelectorAll: (sel) => (sel === '.quitarAdjunto' ? zona.botones : []),
    // Hasta que se hayan pintado `n` lotes.
    pintados: (n) => new Promise((listo) => {
      alPintar = () => { if (zona.lotes.length >= n) listo(); };
      alPintar();
    }),
  };
  return zona;
}

// La página mínima que el archivo necesita, con piezas del navegador que apuntan lo que pasa.
function entorno({ M = ESCRITORIO, aj = {}, nubeOK = false, convs = [], idbFalla = false } = {}) {
  // Con idbFalla no se puede guardar; «pdf-roto» nunca se deja borrar.
  idb.vaciar((operacion, clave) => (operacion === 'poner' && idbFalla) || (operacion === 'borrar' && clave === 'pdf-roto'));
  imagenRota = false;
  const zona = zonaFalsa();
  const entrada = { oyentes: {}, addEventListener(tipo, fn) { this.oyentes[tipo] = fn; } };
  const documento = documentoFalso({ '#adjuntos': zona, '#entrada': entrada });
  documento.createElement = (etiqueta) => (etiqueta === 'canvas' ? lienzoFalso() : elementoFalso(etiqueta));
  ponerGlobal('document', documento);
  ponerM(M);
  ponerAj({ modelo: 'm', modeloNube: 'vista', ...aj });
  ponerNubeOK(nubeOK);
  ponerAdjuntos([]);
  ponerConvs(convs);
  const añadir = async (...archivos) => {
    await añadirArchivos(archivos);
    return plano(adjuntos);
  };
  return { avisos: documento.avisos, almacen: idb.datos, borrados: idb.borrados, zona, entrada, documento, añadir };
}

const textoDe = (datos, nombre) => textoOffice(archivo(datos, nombre));

test('leerZip lee miembros guardados y comprimidos, a trozos y solo cuando se piden', async () => {
  const largo = 'áéíóú ñ €'.repeat(30000); // caracteres de varios bytes a caballo entre trozos
  const zip = crearZip([
    { nombre: 'guardado.txt', datos: 'hola ñandú', metodo: 0 },
    { nombre: 'grande-guardado.txt', datos: largo, metodo: 0 },
    { nombre: 'comprimido.xml', datos: largo },
    { nombre: 'roto.bin', comprimidos: Buffer.from([0xff, 0xfe, 0xfd, 0xfc]) },
    { nombre: 'dir/ñ.txt', datos: '' , metodo: 0 },
  ]);
  // También sobre una vista que no empieza en el byte 0 de su memoria.
  const conRelleno = Buffer.concat([Buffer.alloc(7), zip]);
  for (const entrada of [zip.buffer.slice(zip.byteOffset, zip.byteOffset + zip.length), conRelleno.subarray(7)]) {
    const mapa = await leerZip(entrada);
    assert.deepEqual(Object.keys(mapa), ['guardado.txt', 'grande-guardado.txt', 'comprimido.xml', 'roto.bin', 'dir/ñ.txt']);
    assert.equal(await mapa['guardado.txt'](), 'hola ñandú');
    assert.equal(await mapa['grande-guardado.txt'](), largo);
    assert.equal(await mapa['comprimido.xml'](), largo);
    assert.equal(await mapa['dir/ñ.txt'](), '');
    // El miembro dañado solo falla al leerlo: abrir el archivo no lo toca.
    await assert.rejects(mapa['roto.bin']());
  }
});

test('leerZip: el mapa no tiene prototipo y "__proto__" es un nombre más', async () => {
  const mapa = await leerZip(crearZip([
    { nombre: '__proto__', datos: 'p' }, { nombre: 'constructor', datos: 'c' }, { nombre: 'toString', datos: 't' },
  ]));
  assert.equal(Object.getPrototypeOf(mapa), null);
  assert.deepEqual(Object.keys(mapa), ['__proto__', 'constructor', 'toString']);
  assert.equal(await mapa['__proto__'](), 'p');
  assert.equal(await mapa.constructor(), 'c');
  assert.equal(mapa['hasOwnProperty'], undefined);
  assert.equal(mapa['word/document.xml'], undefined);
});

test('leerZip rechaza (sin excepción suelta) archivos que no son ZIP o traen posiciones falsas', async () => {
  const bueno = [{ nombre: 'a.txt', datos: 'a' }];
  const casos = {
    'no es ZIP': Buffer.from('PK? esto no es un zip, es texto'),
    vacío: Buffer.alloc(0),
    'registro final a más de 70000 bytes del final': Buffer.concat([crearZip(bueno), Buffer.alloc(70001)]),
    'directorio fuera del archivo': crearZip(bueno, { fin: { central: 0xfffffff0 } }),
    'más entradas de las que hay': crearZip(bueno, { fin: { total: 9 } }),
    'cabecera local fuera del archivo': crearZip([{ ...bueno[0], central: { local: 0xffffff00 } }]),
  };
  for (const [caso, datos] of Object.entries(casos)) {
    await assert.rejects(leerZip(datos), undefined, caso);
  }
  // 60000 bytes de cola caben en la búsqueda del registro final.
  const conCola = await leerZip(Buffer.concat([crearZip(bueno), Buffer.alloc(60000)]));
  assert.equal(await conCola['a.txt'](), 'a');
  // Fallos que solo aparecen al leer el miembro.
  const perezosos = {
    'tamaño comprimido enorme': crearZip([{ ...bueno[0], central: { tam: 0xffffffff } }]),
    'cabecera local que no lo es': crearZip([{ ...bueno[0], central: { local: 3 } }]),
    'método desconocido': crearZip([{ ...bueno[0], metodo: 0, central: { metodo: 12 } }]),
  };
  for (const [caso, datos] of Object.entries(perezosos)) {
    const mapa = await leerZip(datos);
    await assert.rejects(mapa['a.txt'](), undefined, caso);
  }
});

test('xmlTexto quita etiquetas y decodifica las cinco entidades y las referencias numéricas, &amp; la última', async () => {
  const casos = [
    ['<a>uno</a> <b x="1>">dos</b>', 'uno ">dos'],
    ['&lt;b&gt; &quot;x&quot; &apos;y&apos; &amp;', '<b> "x" \'y\' &'],
    ['&amp;lt; no es &lt;', '&lt; no es <'],
    ['&#233; &#x41; &#10;&#x1F600;', 'é A \n😀'],
    ['&nbsp; &eacute; &#X41; &#0; &#xD800; &#1114112; &#; &amp;#65; se quedan', '&nbsp; &eacute; &#X41; &#0; &#xD800; &#1114112; &#; &#65; se quedan'],
    ['a<b<c>d', 'ad'],
    ['suelto < sin cierre', 'suelto < sin cierre'],
    ['<?xml version="1.0"?><!-- nota --><r/>', ''],
  ];
  for (const [xml, esperado] of casos) assert.equal(xmlTexto(xml), esperado, xml);
  // Una referencia partida entre dos trozos del miembro se decodifica igual.
  const textos = [];
  const miembro = Object.assign(async () => '', {
    async* trozos() { yield* ['<t>a&#x1F6', '00;b&#1', '0;c</t>']; },
  });
  await xmlRecorrer(miembro, undefined, () => {}, (t) => textos.push(t));
  assert.equal(textos.join(''), 'a😀b\nc');
  // Sin retroceso: 400 KiB de "<" salen tal cual.
  const menores = '<'.repeat(400 * 1024);
  assert.equal(xmlTexto(menores), menores);
  assert.equal(xmlTexto('x' + '<a '.repeat(100000)), 'x' + '<a '.repeat(100000));
});

test('.docx: párrafos, tabuladores (no los topes), saltos, tres o más saltos en dos y recorte', async () => {
  const cuerpo = [
    '<w:p/><w:p></w:p>',
    '<w:p><w:pPr><w:tabs><w:tab w:val="left" w:pos="720"/><w:tab w:val="clear" w:pos="709"/></w:tabs></w:pPr>',
    '<w:r><w:t>Nombre</w:t><w:tab/><w:t>Valor</w:t></w:r></w:p>',
    '<w:p><w:r><w:t xml:space="preserve">Las ventas </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>sub</w:t></w:r>',
    '<w:r><w:t>ieron</w:t></w:r><w:r><w:br/><w:t>otra línea</w:t><w:br w:type="page"/></w:r></w:p>',
    '<w:p/><w:p/><w:p/><w:p/>',
    '<w:p><w:r><w:t>&lt;5 &amp; 6&gt; &amp;amp; &#233;</w:t></w:r></w:p>',
    '<w:p/><w:p><w:r><w:t>  </w:t></w:r></w:p>',
  ].join('');
  assert.equal(await textoDe(docxDe(cuerpo), 'a.docx'),
    'Nombre\tValor\nLas ventas subieron\notra línea\n\n<5 & 6> &amp; é');
});

test('.pptx: diapositivas por número (1, 2, 10), párrafos no vacíos y saltos como espacios', async () => {
  const datos = pptxDe({ 10: ['diez'], 2: ['dos', '', 'y más'], 1: ['uno'], 3: ['  '] });
  assert.equal(await textoDe(datos, 'p.PPTX'),
    'Diapositiva 1:\nuno\n\nDiapositiva 2:\ndos\ny más\n\nDiapositiva 10:\ndiez');
  // Salto vacío o con sus propiedades dentro (como escriben las suites); texto fuera de <a:p> no cuenta.
  const a = 'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"';
  const diapositiva = `<p:sld ${a}><p:nvPr>fuera</p:nvPr><a:p><a:r><a:t>uno</a:t></a:r><a:br/>`
    + '<a:r><a:t>dos</a:t></a:r><a:br><a:rPr sz="1800"/></a:br><a:r><a:t>tres &amp; cuatro</a:t></a:r></a:p>'
    + '<a:pPr>no es párrafo</a:pPr></p:sld>';
  assert.equal(await textoDe(crearZip([{ nombre: 'ppt/slides/slide7.xml', datos: diapositiva }]), 'x.pptx'),
    'Diapositiva 7:\nuno dos tres & cuatro');
});

test('.xlsx: cadenas compartidas y en línea, nombres de hoja, " ; " y filas vacías fuera', async () => {
  const hoja1 = [
    '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1"><v>3.5</v></c></row>',
    '<row r="2"><c r="A2" t="inlineStr"><is><t>en </t><r><t>línea</t></r></is></c><c r="B2"/><c r="C2"><f>A1*2</f><v>7</v></c></row>',
    '<row r="3"><c r="A3"/><c r="B3" t="s"><v>99</v></c><c r="C3" t="s"/></row>',
    '<row r="4"/>',
    '<row r="5"><c r="A5" t="str"><f>X</f><v>&lt;fórmula&gt;</v></c><c t="b"><v>1</v></c></row>',
  ].join('');
  const hoja2 = '<row><c t="s"><v>2</v></c></row>';
  const datos = xlsxDe({ hojas: [hoja1, hoja2], compartidas: ['Producto', 'Uds & más', 'otra'], nombres: ['Ventas "Q1"'] });
  assert.equal(await textoDe(datos, 'libro.xlsx'),
    'Hoja «Ventas "Q1"»:\nProducto ; Uds & más ; 3.5\nen línea ;  ; 7\n<fórmula> ; 1\n\nHoja «Hoja 2»:\notra');
  // Hojas por número (2 antes que 10) y con prefijo de espacio de nombres; sin libro ni compartidas.
  const x = 'xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"';
  const prefijada = (t) => `<x:worksheet ${x}><x:sheetData><x:row><x:c t="inlineStr"><x:is><x:t>${t}</x:t></x:is></x:c></x:row></x:sheetData></x:worksheet>`;
  const zip = crearZip([
    { nombre: 'xl/worksheets/sheet10.xml', datos: prefijada('diez') },
    { nombre: 'xl/worksheets/sheet2.xml', datos: prefijada('dos') },
  ]);
  assert.equal(await textoDe(zip, 'x.xlsx'), 'Hoja «Hoja 2»:\ndos\n\nHoja «Hoja 10»:\ndiez');
});

test('.xlsx de 5000 filas: se leen las primeras 2001', async () => {
  const filas = [];
  for (let i = 1; i <= 5000; i++) filas.push(`<row r="${i}"><c t="s"><v>${i % 3}</v></c><c><v>${i}</v></c></row>`);
  const datos = xlsxDe({ hojas: [filas.join('')], compartidas: ['a', 'b', 'c'], nombres: ['Datos'] });
  const texto = await textoDe(datos, 'filas.xlsx');
  const lineas = texto.split('\n');
  assert.equal(lineas[0], 'Hoja «Datos»:');
  assert.equal(lineas.length, 1 + 2001);
  assert.equal(lineas[1], 'b ; 1');
  assert.equal(lineas.at(-1), 'a ; 2001');
});

test('Documentos reales escritos por LibreOffice', async () => {
  assert.equal(await textoOffice(fijo('texto.docx')), TEXTO_DOCX);
  assert.equal(await textoOffice(fijo('hoja.xlsx')), [
    'Hoja «Ventas»:',
    'Producto ; Unidades ; Precio ; Total',
    'Manzanas ; 12 ; 0.5 ; 6',
    'Peras ; 1.25 ; Manzanas',
    '',
    'Hoja «Notas & ideas»:',
    'Comprar <más> "fruta" & verdura',
    'Línea uno\nLínea dos ; Otra celda partida',
  ].join('\n'));
  assert.equal(await textoOffice(fijo('diapositivas.pptx')), [
    'Diapositiva 1:', 'Plan de 2025', 'Crecer un 20 %', 'Abrir en Valencia & Sevilla', '',
    'Diapositiva 2:', 'Presupuesto', 'Primera parte segunda parte', '',
    'Diapositiva 3:', 'Gracias',
  ].join('\n'));
  await assert.rejects(textoOffice(archivo('x', 'viejo.doc')), /formato/);
});

test('añadirArchivos: documentos y texto, con sus límites y avisos', async (t) => {
  const ochenta = Array.from({ length: 800 }, (_, i) => String(i).padStart(3, '0') + 'x'.repeat(96));
  const casos = [
    {
      caso: '.docx de 80000 caracteres: se corta a 60000 con aviso',
      archivos: [archivo(docxDe(ochenta.map(parrafo).join('')), 'largo.docx')],
      adjuntos: [{ tipo: 'txt', nombre: 'largo.docx', datos: ochenta.join('\n').slice(0, 60000) }],
      avisos: [AVISO.largo('largo.docx')],
    },
    {
      caso: '.docx que no es ZIP: aviso de archivo antiguo',
      archivos: [archivo('{\\rtf1 hola}', 'viejo.docx')],
      avisos: [AVISO.antiguo('viejo.docx')],
    },
    { caso: '.doc: no se lee', archivos: [archivo('\xd0\xcf\x11\xe0', 'viejo.doc')], avisos: [AVISO.noPuedo('viejo.doc')] },
    {
      caso: '.xlsx de 30 MB: demasiado grande, sin leerlo',
      archivos: [{ name: 'enorme.xlsx', size: 30e6, type: '', arrayBuffer: () => assert.fail('no debe leerse') }],
      avisos: [AVISO.grande('enorme.xlsx')],
    },
    { caso: 'documento sin texto', archivos: [archivo(docxDe('<w:p/><w:p/>'), 'vacío.docx')], avisos: [AVISO.sinTexto('vacío.docx')] },
    {
      caso: 'extensión en mayúsculas',
      archivos: [archivo(docxDe(parrafo('Hola')), 'INFORME.DOCX')],
      adjuntos: [{ tipo: 'txt', nombre: 'INFORME.DOCX', datos: 'Hola' }],
    },
    { caso: 'texto de 5 000 000 bytes: no se lee', archivos: [archivo(Buffer.alloc(5e6, 'a'), 'g.txt')], avisos: [AVISO.noPuedo('g.txt')] },
    {
      caso: 'texto de 4 999 999 bytes: se lee y se corta',
      archivos: [archivo(Buffer.alloc(5e6 - 1, 'a'), 'g.log')],
      adjuntos: [{ tipo: 'txt', nombre: 'g.log', datos: 'a'.repeat(60000) }],
      avisos: [AVISO.largo('g.log')],
    },
    {
      caso: 'el corte no parte un emoji',
      archivos: [archivo('a'.repeat(59999) + '😀z', 'e.md')],
      adjuntos: [{ tipo: 'txt', nombre: 'e.md', datos: 'a'.repeat(59999) }],
      avisos: [AVISO.largo('e.md')],
    },
    {
      caso: 'texto por su tipo, sin extensión conocida; UTF-8',
      archivos: [archivo(Buffer.from('\ufeffcañón', 'utf8'), 'notas', 'text/plain'), archivo('{"a":1}', 'datos.JSON')],
      adjuntos: [{ tipo: 'txt', nombre: 'notas', datos: 'cañón' }, { tipo: 'txt', nombre: 'datos.JSON', datos: '{"a":1}' }],
    },
    { caso: 'binario desconocido', archivos: [archivo('x', 'programa.exe', 'application/x-msdownload')], avisos: [AVISO.noPuedo('programa.exe')] },
    {
      caso: 'un fallo no detiene a los demás',
      archivos: [archivo('no zip', 'a.xlsx'), archivo('hola', 'b.txt'), archivo('x', 'c.doc')],
      adjuntos: [{ tipo: 'txt', nombre: 'b.txt', datos: 'hola' }],
      avisos: [AVISO.antiguo('a.xlsx'), AVISO.noPuedo('c.doc')],
    },
  ];
  for (const c of casos) {
    await t.test(c.caso, async () => {
      const e = entorno();
      assert.deepEqual(await e.añadir(...c.archivos), c.adjuntos || []);
      assert.deepEqual(e.avisos, c.avisos || []);
    });
  }
});

test('añadirArchivos: imágenes según el modelo en uso', async (t) => {
  const foto = () => archivo('no importa', 'foto.png', 'image/png');
  const casos = [
    { caso: 'motor del navegador', M: NAVEGADOR, avisos: [AVISO.imgNavegador] },
    { caso: 'modelo local sin visión', M: { ...ESCRITORIO, imagenes: false }, avisos: [AVISO.imgModelo] },
    { caso: 'Nube con modelo sin visión', M: NUBE, aj: { modeloNube: 'ciego' }, avisos: [AVISO.imgModelo] },
    { caso: 'sin motor todavía', M: null, avisos: [AVISO.imgModelo] },
    { caso: 'Nube con modelo con visión', M: NUBE, adjuntos: [{ tipo: 'img', nombre: 'foto.png', datos: 'SlBFRw==' }] },
    { caso: 'escritorio', M: ESCRITORIO, adjuntos: [{ tipo: 'img', nombre: 'foto.png', datos: 'SlBFRw==' }] },
    { caso: 'imagen que no se decodifica', M: ESCRITORIO, falla: true, avisos: [AVISO.noAbre('foto.png')] },
  ];
  for (const c of casos) {
    await t.test(c.caso, async () => {
      const e = entorno({ M: c.M, aj: c.aj });
      imagenRota = !!c.falla;
      assert.deepEqual(await e.añadir(foto()), c.adjuntos || []);
      assert.deepEqual(e.avisos, c.avisos || []);
    });
  }
});

test('añadirArchivos: PDF solo en Nube, hasta 12 MB, guardado entero en el almacén', async (t) => {
  const bytes = Buffer.from('%PDF-1.7\n' + 'é'.repeat(40000) + '\n%%EOF');
  await t.test('privado con la nube disponible: pista de Nube', async () => {
    const e = entorno({ nubeOK: true });
    assert.deepEqual(await e.añadir(archivo(bytes, 'a.pdf')), []);
    assert.deepEqual(e.avisos, [AVISO.pdfNube]);
  });
  await t.test('privado sin nube: copiar y pegar', async () => {
    const e = entorno({ M: NAVEGADOR });
    assert.deepEqual(await e.añadir(archivo(bytes, 'a.PDF')), []);
    assert.deepEqual(e.avisos, [AVISO.pdfCopia]);
  });
  await t.test('más de 12 MB', async () => {
    const e = entorno({ M: NUBE, nubeOK: true });
    const grande = { name: 'g.pdf', size: 12e6 + 1, type: 'application/pdf', arrayBuffer: () => assert.fail('no debe leerse') };
    assert.deepEqual(await e.añadir(grande), []);
    assert.deepEqual(e.avisos, [AVISO.pdfGrande('g.pdf')]);
  });
  await t.test('en Nube: base64 en el almacén y un adjunto con su id', async () => {
    const e = entorno({ M: NUBE, nubeOK: true });
    const añadidos = await e.añadir(archivo(bytes, 'informe', 'application/pdf'));
    const id = añadidos[0]?.id;
    assert.match(id, /^pdf-[0-9a-z]+$/);
    assert.deepEqual(añadidos, [{ tipo: 'pdf', nombre: 'informe', id }]);
    assert.equal(e.almacen.get(id), bytes.toString('base64'));
    assert.deepEqual(e.avisos, []);
  });
  await t.test('si el almacén falla, no se pudo abrir', async () => {
    const e = entorno({ M: NUBE, nubeOK: true, idbFalla: true });
    assert.deepEqual(await e.añadir(archivo(bytes, 'a.pdf')), []);
    assert.deepEqual(e.avisos, [AVISO.noAbre('a.pdf')]);
  });
});

test('aBase64 en trozos de 32768 bytes da el base64 estándar con relleno', async () => {
  for (const n of [0, 1, 2, 3, 32768, 32769, 100001]) {
    const b = Buffer.alloc(n);
    for (let i = 0; i < n; i++) b[i] = (i * 7 + 3) & 0xff;
    assert.equal(await aBase64(archivo(b, 'x')), b.toString('base64'), String(n));
  }
});

// Una salida enorme para un ZIP pequeño: se comprime una vez y se reutiliza.
const BOMBAS = {};
function bomba(clave, crear) {
  BOMBAS[clave] ??= deflateRawSync(crear());
  return BOMBAS[clave];
}
const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';

test('Archivos hostiles: cada uno acaba en el aviso de fallo', async (t) => {
  const docx = (miembro) => crearZip([{ nombre: 'word/document.xml', ...miembro }]);
  const bombaCeros = bomba('ceros', () => Buffer.alloc(64 * MiB));
  const bombaEtiquetas = bomba('etiquetas', () => Buffer.from(`<w:document ${W}><w:body>` + '<w:r w:rsidR="00A1B2C3" w:rsidRPr="00D4E5F6"/>'.repeat(MiB)));
  const bombaBlancos = bomba('blancos', () => Buffer.from('<worksheet><sheetData>' + ' '.repeat(30 * MiB)));
  const casos = {
    'bomba de ceros': ['b.docx', docx({ comprimidos: bombaCeros })],
    'bomba de etiquetas vacías (más de 32 MiB)': ['b.docx', docx({ comprimidos: bombaEtiquetas })],
    'cuatro hojas de 30 MiB: pasan del tope del documento': ['b.xlsx', crearZip([1, 2, 3, 4].map((n) => (
      { nombre: `xl/worksheets/sheet${n}.xml`, comprimidos: bombaBlancos })))],
    '400 KiB de "<"': ['m.docx', docx({ datos: '<'.repeat(400 * 1024) })],
    'etiqueta sin cerrar al final': ['m.docx', docx({ datos: `<w:document ${W}><w:p><w:r><w:t>hola</w:t></w:r></w:p><w:bo` })],
    'texto antes de la raíz': ['m.docx', docx({ datos: 'hola <w:document/>' })],
    'tamaño declarado enorme': ['t.docx', docx({ datos: '<w:p/>', central: { tam: 0xffffffff } })],
    'cabecera local fuera del archivo': ['t.pptx', crearZip([{ nombre: 'ppt/slides/slide1.xml', datos: '<a/>', central: { local: 0x7fffffff } }])],
    'directorio central fuera del archivo': ['t.xlsx', crearZip([{ nombre: 'xl/worksheets/sheet1.xml', datos: '<a/>' }], { fin: { central: 0xffffff00 } })],
    'más entradas de las que hay': ['t.docx', crearZip([{ nombre: 'word/document.xml', datos: '<w:p/>' }], { fin: { total: 65535 } })],
    'nombres "__proto__" y sin el miembro esperado': ['p.docx', crearZip([{ nombre: '__proto__', datos: '<w:p/>' }, { nombre: 'constructor', datos: '<w:p/>' }])],
    'presentación sin diapositivas': ['p.pptx', crearZip([{ nombre: 'ppt/presentation.xml', datos: '<p/>' }])],
    'miembro que no es deflate': ['d.docx', docx({ datos: '<w:p/>', metodo: 0, central: { metodo: 14 } })],
  };
  for (const [caso, [nombre, datos]] of Object.entries(casos)) {
    await t.test(caso, async () => {
      const e = entorno();
      assert.deepEqual(await e.añadir(archivo(datos, nombre)), []);
      assert.deepEqual(e.avisos, [AVISO.antiguo(nombre)]);
    });
  }
});

test('Un documento más grande que el tope se lee si su principio ya da el texto que se usa', async () => {
  // document.xml de ~40 MiB (más que el tope de un miembro): basta su principio.
  const p = parrafo('Lorem ipsum dolor sit amet. '.repeat(40));
  const grande = crearZip([{ nombre: 'word/document.xml', comprimidos: bomba('docx-largo', () => Buffer.from(
    `<w:document ${W}><w:body>` + p.repeat(Math.ceil(40 * MiB / p.length)) + '</w:body></w:document>')) }]);
  const e = entorno();
  const [adjunto] = await e.añadir(archivo(grande, 'libro.docx'));
  assert.equal(adjunto.datos.length, 60000);
  assert.ok(adjunto.datos.startsWith('Lorem ipsum dolor sit amet. Lorem'));
  assert.deepEqual(e.avisos, [AVISO.largo('libro.docx')]);

  // Una hoja de ~40 MiB: se deja de leer al pasar de 2000 filas.
  const relleno = 'y'.repeat(4000);
  const fila = (i) => `<row r="${i}" x14ac:relleno="${relleno}"><c t="inlineStr"><is><t>f${i}</t></is></c></row>`;
  const hoja = crearZip([{ nombre: 'xl/worksheets/sheet1.xml', comprimidos: bomba('hoja-larga', () => {
    const filas = [];
    for (let i = 1; i <= 10000; i++) filas.push(fila(i));
    return Buffer.from(`<worksheet><sheetData>${filas.join('')}</sheetData></worksheet>`);
  }) }]);
  const lineas = (await textoOffice(archivo(hoja, 'h.xlsx'))).split('\n');
  assert.equal(lineas.length, 1 + 2001);
  assert.equal(lineas.at(-1), 'f2001');
});

test('Como mucho 500 diapositivas', async () => {
  const diapositivas = {};
  for (let n = 1; n <= 501; n++) diapositivas[n] = ['d' + n];
  const texto = await textoDe(pptxDe(diapositivas), 'muchas.pptx');
  assert.ok(texto.includes('Diapositiva 500:\nd500'));
  assert.ok(!texto.includes('Diapositiva 501:'));
});

test('borrarAdjuntos borra los PDF de todos los mensajes e ignora los fallos', async () => {
  const e = entorno();
  const c = { mensajes: [
    { role: 'user', content: 'a', pdfs: ['pdf-a', 'pdf-roto'] },
    { role: 'assistant', content: 'b' },
    { role: 'user', content: 'c', pdfs: ['pdf-c'] },
  ] };
  for (const k of ['pdf-a', 'pdf-c', 'pdf-otro']) e.almacen.set(k, 'x');
  await borrarAdjuntos(c);
  assert.deepEqual(e.borrados, ['pdf-a', 'pdf-roto', 'pdf-c']);
  assert.deepEqual([...e.almacen.keys()], ['pdf-otro']);
  await borrarAdjuntos({}); // sin mensajes: nada que hacer
});

test('Quitar un PDF pendiente lo borra del almacén salvo que un mensaje lo use', async () => {
  const convs = [{ id: 'c', mensajes: [{ role: 'user', pdfs: ['pdf-usado'] }] }];
  const e = entorno({ convs });
  adjuntos.push({ tipo: 'pdf', nombre: 'a.pdf', id: 'pdf-nuevo' }, { tipo: 'pdf', nombre: 'b.pdf', id: 'pdf-usado' },
    { tipo: 'txt', nombre: 'c.txt', datos: 'x' });
  pintarAdjuntos();
  // Se pulsa dos veces el «✕» de la primera ficha; cada pulsación vuelve a pintar las que quedan.
  e.zona.botones[0].click();
  e.zona.botones[0].click();
  await new Promise((r) => setTimeout(r, 10));
  assert.deepEqual(plano(adjuntos), [{ tipo: 'txt', nombre: 'c.txt', datos: 'x' }]);
  assert.deepEqual(e.borrados, ['pdf-nuevo']);
});

test('Pegar o soltar archivos los pasa; sin archivos, el navegador sigue a lo suyo', async () => {
  const e = entorno();
  conectarAdjuntos();
  const pegar = e.entrada.oyentes.paste;
  const soltarEn = e.documento.oyentes.drop;
  const evento = (campo, datos) => {
    const ev = { [campo]: datos, prevenido: false, preventDefault() { this.prevenido = true; } };
    return ev;
  };
  const f = archivo('x', 'a.txt');
  // Lo que llega a añadirArchivos se lee y se pinta: cada lote pintado es lo que recibió.
  const conArchivos = evento('clipboardData', { files: [f] });
  pegar(conArchivos);
  await e.zona.pintados(1);
  const soloTexto = evento('clipboardData', { files: [], items: [{ kind: 'string' }] });
  pegar(soloTexto);
  const desdeItems = evento('clipboardData', { files: [], items: [{ kind: 'file', getAsFile: () => f }] });
  pegar(desdeItems);
  await e.zona.pintados(2);
  const soltar = evento('dataTransfer', { files: [f, f], types: ['Files'] });
  soltarEn(soltar);
  await e.zona.pintados(3);
  const soltarTexto = evento('dataTransfer', { files: [], types: ['text/plain'] });
  soltarEn(soltarTexto);
  assert.deepEqual([conArchivos, soloTexto, desdeItems, soltar, soltarTexto].map((ev) => ev.prevenido), [true, false, true, true, false]);
  assert.deepEqual(e.zona.lotes, [['a.txt'], ['a.txt'], ['a.txt', 'a.txt']]);
});

