// ZIP sin compresión: lo justo para empaquetar un .docx en la propia página, sin bibliotecas.

export const TIPO_DOCX = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';

const FIRMA_LOCAL = 0x04034b50;
const FIRMA_CENTRAL = 0x02014b50;
const FIRMA_FIN = 0x06054b50;
const VERSION = 20;
const NOMBRES_UTF8 = 0x0800;
const FECHA_1980 = 0x0021; // 1 de enero de 1980: la hora no dice nada de quien lo descarga

function tablaCrc() {
  const tabla = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    tabla[n] = c >>> 0;
  }
  return tabla;
}

export function crc32(bytes, tabla = tablaCrc()) {
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) c = tabla[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// Los bytes del archivo para una lista de [nombre, texto], en ese orden.
export function bytesZip(entradas) {
  const utf8 = new TextEncoder();
  const tabla = tablaCrc();
  const piezas = entradas.map(([nombre, texto]) => {
    const n = utf8.encode(nombre);
    const d = utf8.encode(texto);
    return { n, d, crc: crc32(d, tabla) };
  });
  const largoLocales = piezas.reduce((s, p) => s + 30 + p.n.length + p.d.length, 0);
  const largoCentral = piezas.reduce((s, p) => s + 46 + p.n.length, 0);
  const salida = new Uint8Array(largoLocales + largoCentral + 22);
  const v = new DataView(salida.buffer);
  let pos = 0;
  const u16 = (x) => { v.setUint16(pos, x, true); pos += 2; };
  const u32 = (x) => { v.setUint32(pos, x, true); pos += 4; };
  const bytes = (b) => { salida.set(b, pos); pos += b.length; };

  const desplazamientos = [];
  for (const p of piezas) {
    desplazamientos.push(pos);
    u32(FIRMA_LOCAL); u16(VERSION); u16(NOMBRES_UTF8); u16(0); u16(0); u16(FECHA_1980);
    u32(p.crc); u32(p.d.length); u32(p.d.length); u16(p.n.length); u16(0);
    bytes(p.n); bytes(p.d);
  }
  const inicioCentral = pos;
  piezas.forEach((p, i) => {
    u32(FIRMA_CENTRAL); u16(VERSION); u16(VERSION); u16(NOMBRES_UTF8); u16(0); u16(0); u16(FECHA_1980);
    u32(p.crc); u32(p.d.length); u32(p.d.length); u16(p.n.length);
    u16(0); u16(0); u16(0); u16(0); u32(0); u32(desplazamientos[i]);
    bytes(p.n);
  });
  u32(FIRMA_FIN); u16(0); u16(0); u16(piezas.length); u16(piezas.length);
  u32(largoCentral); u32(inicioCentral); u16(0);
  return salida;
}

export function zipSimple(entradas) {
  return new Blob([bytesZip(entradas)], { type: TIPO_DOCX });
}
