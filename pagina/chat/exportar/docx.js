// El texto de un bloque de documento como archivo de Word (.docx), escrito a mano.
import { zipSimple } from './zip.js';

const CABECERA_XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n';
const NS_W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';
const NS_REL = 'http://schemas.openxmlformats.org/package/2006/relationships';
const TIPO_REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/';
const LARGO_NOMBRE = 50;
const ESPACIO_TRAS_PARRAFO = 120; // veinteavos de punto

// Nombre de archivo a partir de la primera línea con texto: minúsculas sin acentos y guiones.
export function nombreDoc(texto) {
  const primera = String(texto ?? '').split('\n').find((l) => l.trim()) || 'documento';
  const base = primera.replace(/\*\*/g, '')
    .normalize('NFD').replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '')
    .slice(0, LARGO_NOMBRE)
    // El corte puede dejar un guion al final: "…-de--brisel" no.
    .replace(/-+$/, '');
  return (base || 'documento') + '-brisel';
}

// Lo que XML 1.0 no admite ni escapado (controles salvo tabulador y saltos, sustitutos sueltos,
// U+FFFE y U+FFFF): con uno solo Word da el archivo por dañado.
const NO_XML = /[^\t\n\r\u0020-\ud7ff\ue000-\ufffd\u{10000}-\u{10ffff}]/gu;
export function textoXml(texto) {
  return String(texto).replace(NO_XML, '').replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

// Trozos de una línea: [texto, negrita]. "**…**" (lo más corto, con algo dentro) va en negrita;
// un "**" sin pareja se queda como texto.
export function trozosLinea(linea) {
  const trozos = [];
  let desde = 0;
  for (const m of linea.matchAll(/\*\*([\s\S]+?)\*\*/g)) {
    if (m.index > desde) trozos.push([linea.slice(desde, m.index), false]);
    trozos.push([m[1], true]);
    desde = m.index + m[0].length;
  }
  if (desde < linea.length) trozos.push([linea.slice(desde), false]);
  return trozos;
}

function parrafo(linea) {
  const tramos = trozosLinea(linea)
    .map(([t, negrita]) => [textoXml(t), negrita])
    .filter(([t]) => t) // lo que queda vacío tras limpiar tampoco hace tramo
    .map(([t, negrita]) => '<w:r>' + (negrita ? '<w:rPr><w:b/></w:rPr>' : '') + '<w:t xml:space="preserve">' + t + '</w:t></w:r>');
  return '<w:p><w:pPr><w:spacing w:after="' + ESPACIO_TRAS_PARRAFO + '"/></w:pPr>' + tramos.join('') + '</w:p>';
}

// Cada línea, también las vacías, es un párrafo: así se conserva la separación del documento.
export function documentoXml(texto) {
  const lineas = String(texto ?? '').replace(/\r/g, '').split('\n');
  return '<w:document xmlns:w="' + NS_W + '"><w:body>' + lineas.map(parrafo).join('') +
    '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>' +
    '<w:pgMar w:top="1418" w:right="1418" w:bottom="1418" w:left="1418" w:header="709" w:footer="709" w:gutter="0"/>' +
    '</w:sectPr></w:body></w:document>';
}

const TIPOS = '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' +
  '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
  '<Default Extension="xml" ContentType="application/xml"/>' +
  '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>' +
  '<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>' +
  '</Types>';
const RELS = '<Relationships xmlns="' + NS_REL + '">' +
  '<Relationship Id="rId1" Type="' + TIPO_REL + 'officeDocument" Target="word/document.xml"/></Relationships>';
const RELS_DOC = '<Relationships xmlns="' + NS_REL + '">' +
  '<Relationship Id="rId1" Type="' + TIPO_REL + 'styles" Target="styles.xml"/></Relationships>';
// Solo los valores por defecto: Calibri 11,5 pt y el idioma del documento para la ortografía.
const estilosXml = (idioma) => '<w:styles xmlns:w="' + NS_W + '"><w:docDefaults><w:rPrDefault><w:rPr>' +
  '<w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:cs="Calibri"/><w:sz w:val="23"/><w:szCs w:val="23"/>' +
  '<w:lang w:val="' + idioma + '"/></w:rPr></w:rPrDefault></w:docDefaults></w:styles>';

// Las cinco partes del paquete, en el orden en que van en el ZIP, cada una con su declaración.
export function partesDocx(texto) {
  return [
    ['[Content_Types].xml', TIPOS],
    ['_rels/.rels', RELS],
    ['word/_rels/document.xml.rels', RELS_DOC],
    ['word/document.xml', documentoXml(texto)],
    ['word/styles.xml', estilosXml('es-ES')],
  ].map(([nombre, xml]) => [nombre, CABECERA_XML + xml]);
}

export function archivoDocx(texto) {
  return zipSimple(partesDocx(texto));
}
