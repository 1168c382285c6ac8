// Lector de ZIP por trozos, con límites contra archivos hostiles.

const ZIP_BUSQUEDA_FIN = 70000;
// Salida máxima de un miembro y de todo un documento: muy por encima de lo que piden 60000
// caracteres de texto, y aun así acotado frente a una bomba de descompresión.
const ZIP_MAX_MIEMBRO = 32 * 1024 * 1024;
export const ZIP_MAX_DOCUMENTO = 96 * 1024 * 1024;
// La descompresión del navegador infla de golpe cada trozo de entrada que recibe (hasta ~1000
// veces su tamaño): con trozos pequeños, lo inflado de más antes de cortar queda en pocos MB.
const ZIP_TROZO_ENTRADA = 8192;
const ZIP_TROZO_GUARDADO = 65536;
const ZIP_FIRMA_FIN = 0x06054b50;
const ZIP_FIRMA_CENTRAL = 0x02014b50;
const ZIP_FIRMA_LOCAL = 0x04034b50;
function zipError() {
  return new Error('zip');
}
// Mapa sin prototipo de cada nombre de miembro a su lector. El lector, llamado, da una promesa
// del contenido como texto UTF-8; su `trozos(presupuesto)` da el texto a trozos, para dejar de
// leer en cuanto baste. Nada se descomprime hasta que se pide.
export async function leerZip(buffer) {
  const u8 = ArrayBuffer.isView(buffer)
    ? new Uint8Array(buffer.buffer, buffer.byteOffset, buffer.byteLength)
    : new Uint8Array(buffer);
  const n = u8.length;
  const dv = new DataView(u8.buffer, u8.byteOffset, n);
  let fin = -1;
  for (let p = n - 22, tope = Math.max(0, n - ZIP_BUSQUEDA_FIN); p >= tope; p--) {
    if (dv.getUint32(p, true) === ZIP_FIRMA_FIN) { fin = p; break; }
  }
  if (fin < 0) throw zipError();
  const total = dv.getUint16(fin + 10, true);
  let p = dv.getUint32(fin + 16, true);
  const nombres = new TextDecoder();
  const mapa = Object.create(null);
  for (let i = 0; i < total; i++) {
    if (p + 46 > n || dv.getUint32(p, true) !== ZIP_FIRMA_CENTRAL) throw zipError();
    const largoNombre = dv.getUint16(p + 28, true);
    const entrada = {
      metodo: dv.getUint16(p + 10, true),
      tam: dv.getUint32(p + 20, true),
      local: dv.getUint32(p + 42, true),
    };
    if (p + 46 + largoNombre > n || entrada.local + 30 > n) throw zipError();
    const nombre = nombres.decode(u8.subarray(p + 46, p + 46 + largoNombre));
    mapa[nombre] = zipLector(u8, dv, entrada);
    p += 46 + largoNombre + dv.getUint16(p + 30, true) + dv.getUint16(p + 32, true);
  }
  return mapa;
}
function zipLector(u8, dv, entrada) {
  const lector = async (presupuesto) => {
    const partes = [];
    for await (const t of zipTrozosTexto(u8, dv, entrada, presupuesto)) partes.push(t);
    return partes.join('');
  };
  lector.trozos = (presupuesto) => zipTrozosTexto(u8, dv, entrada, presupuesto);
  return lector;
}
// Los bytes comprimidos del miembro, tras su cabecera local; todo comprobado contra el archivo.
function zipDatos(u8, dv, e) {
  const n = u8.length;
  if (e.local + 30 > n || dv.getUint32(e.local, true) !== ZIP_FIRMA_LOCAL) throw zipError();
  const ini = e.local + 30 + dv.getUint16(e.local + 26, true) + dv.getUint16(e.local + 28, true);
  if (ini + e.tam > n) throw zipError();
  return u8.subarray(ini, ini + e.tam);
}
// Bytes del miembro a trozos. Corta con error cuando la salida pasa el tope del miembro o lo
// que queda del presupuesto ({resta}) del documento. Dejar de iterar cancela la descompresión.
async function* zipTrozosBytes(u8, dv, e, presupuesto) {
  const datos = zipDatos(u8, dv, e);
  let salida = 0;
  const contar = (k) => {
    salida += k;
    if (salida > ZIP_MAX_MIEMBRO) throw new Error('zip: miembro demasiado grande');
    if (presupuesto && (presupuesto.resta -= k) < 0) throw new Error('zip: documento demasiado grande');
  };
  if (e.metodo === 0) {
    for (let i = 0; i < datos.length; i += ZIP_TROZO_GUARDADO) {
      const trozo = datos.subarray(i, i + ZIP_TROZO_GUARDADO);
      contar(trozo.length);
      yield trozo;
    }
    return;
  }
  // Cualquier otro método se trata como deflate: si no lo es, falla al descomprimir.
  let pos = 0;
  const fuente = new ReadableStream({
    pull(control) {
      if (pos >= datos.length) { control.close(); return; }
      control.enqueue(datos.slice(pos, pos + ZIP_TROZO_ENTRADA));
      pos += ZIP_TROZO_ENTRADA;
    },
  }, { highWaterMark: 0 });
  const lector = fuente.pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  try {
    for (;;) {
      const { value, done } = await lector.read();
      if (done) return;
      contar(value.byteLength);
      yield value;
    }
  } finally {
    lector.cancel().catch(() => {});
  }
}
async function* zipTrozosTexto(u8, dv, e, presupuesto) {
  const dec = new TextDecoder();
  for await (const b of zipTrozosBytes(u8, dv, e, presupuesto)) {
    const t = dec.decode(b, { stream: true });
    if (t) yield t;
  }
  const resto = dec.decode();
  if (resto) yield resto;
}
