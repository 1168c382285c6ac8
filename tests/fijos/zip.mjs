// ZIP pequeños escritos a mano para las pruebas de adjuntos, con trampas a la carta: tamaños y
// posiciones falsas en el directorio central o en el registro final.
import { deflateRawSync } from 'node:zlib';

const TABLA_CRC = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(b) {
  let c = 0xffffffff;
  for (const x of b) c = TABLA_CRC[(c ^ x) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// miembros: [{ nombre, datos (texto o Buffer), metodo: 0 | 8 (8 si falta), comprimidos (Buffer
// ya comprimido, opcional), central: { tam, local, metodo } (valores falsos para el directorio) }]
// fin: { total, central } (valores falsos para el registro final); comentario: texto final.
export function crearZip(miembros, { fin = {}, comentario = '' } = {}) {
  const locales = [];
  const centrales = [];
  let pos = 0;
  for (const m of miembros) {
    const nombre = Buffer.from(m.nombre, 'utf8');
    const datos = Buffer.isBuffer(m.datos) ? m.datos : Buffer.from(m.datos ?? '', 'utf8');
    const metodo = m.metodo ?? 8;
    const comp = m.comprimidos ?? (metodo === 0 ? datos : deflateRawSync(datos));
    const crc = crc32(datos);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(0x0800, 6); // nombres en UTF-8
    local.writeUInt16LE(metodo, 8);
    local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(comp.length, 18);
    local.writeUInt32LE(datos.length, 22);
    local.writeUInt16LE(nombre.length, 26);
    locales.push(local, nombre, comp);
    const c = m.central || {};
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(20, 4);
    central.writeUInt16LE(20, 6);
    central.writeUInt16LE(0x0800, 8);
    central.writeUInt16LE(c.metodo ?? metodo, 10);
    central.writeUInt32LE(crc, 16);
    central.writeUInt32LE(c.tam ?? comp.length, 20);
    central.writeUInt32LE(datos.length, 24);
    central.writeUInt16LE(nombre.length, 28);
    central.writeUInt32LE(c.local ?? pos, 42);
    centrales.push(central, nombre);
    pos += 30 + nombre.length + comp.length;
  }
  const dir = Buffer.concat(centrales);
  const com = Buffer.from(comentario, 'utf8');
  const final = Buffer.alloc(22);
  final.writeUInt32LE(0x06054b50, 0);
  final.writeUInt16LE(fin.total ?? miembros.length, 8);
  final.writeUInt16LE(fin.total ?? miembros.length, 10);
  final.writeUInt32LE(dir.length, 12);
  final.writeUInt32LE(fin.central ?? pos, 16);
  final.writeUInt16LE(com.length, 20);
  return Buffer.concat([...locales, dir, final, com]);
}

const CABECERA = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n';
const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';
const A = 'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"';
const S = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"';

export const xmlEsc = (t) => String(t).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// Cuerpo de document.xml con los párrafos dados (cada uno, XML de sus carreras).
export function docxDe(cuerpo, opciones) {
  return crearZip([
    { nombre: '[Content_Types].xml', datos: CABECERA + '<Types/>' },
    { nombre: 'word/document.xml', datos: CABECERA + `<w:document ${W}><w:body>${cuerpo}</w:body></w:document>` },
  ], opciones);
}

export const parrafo = (texto) => `<w:p><w:r><w:t xml:space="preserve">${xmlEsc(texto)}</w:t></w:r></w:p>`;

// diapositivas: { número: [párrafos] }
export function pptxDe(diapositivas) {
  const miembros = [{ nombre: 'ppt/presentation.xml', datos: CABECERA + '<p:presentation/>' }];
  for (const [n, parrafos] of Object.entries(diapositivas)) {
    const ps = parrafos.map((p) => `<a:p><a:r><a:t>${xmlEsc(p)}</a:t></a:r></a:p>`).join('');
    miembros.push({ nombre: `ppt/slides/slide${n}.xml`, datos: CABECERA + `<p:sld ${A}><p:txBody>${ps}</p:txBody></p:sld>` });
  }
  return crearZip(miembros);
}

// hojas: [XML de sheetData]; compartidas: [textos]; nombres: [nombres de hoja] o null.
export function xlsxDe({ hojas, compartidas = null, nombres = null, metodo }) {
  const miembros = [];
  if (nombres) {
    const ss = nombres.map((n, i) => `<sheet name="${xmlEsc(n).replace(/"/g, '&quot;')}" sheetId="${i + 1}"/>`).join('');
    miembros.push({ nombre: 'xl/workbook.xml', datos: CABECERA + `<workbook ${S}><sheets>${ss}</sheets></workbook>` });
  }
  if (compartidas) {
    const si = compartidas.map((t) => `<si><t>${xmlEsc(t)}</t></si>`).join('');
    miembros.push({ nombre: 'xl/sharedStrings.xml', datos: CABECERA + `<sst ${S} count="${compartidas.length}">${si}</sst>` });
  }
  hojas.forEach((h, i) => miembros.push({
    nombre: `xl/worksheets/sheet${i + 1}.xml`, metodo,
    datos: CABECERA + `<worksheet ${S}><sheetData>${h}</sheetData></worksheet>`,
  }));
  return crearZip(miembros);
}
