'use strict';
// Adjuntos: imágenes, PDF, documentos de Word, Excel y PowerPoint y archivos de texto, todo leído
// dentro de la página. Este archivo solo define; 99-arranque.js llama a `conectarAdjuntos()`.
//
// Los documentos de Office vienen de fuera y un archivo pequeño y malicioso no debe colgar ni
// agotar la página. Por eso: cada posición y tamaño del ZIP se comprueba contra el archivo; los
// miembros se descomprimen a trozos pequeños y se corta la lectura pasado un tope; el XML se
// recorre en tiempo lineal (nada de expresiones con retroceso sobre texto ajeno); se leen como
// mucho tantas diapositivas y hojas; y en cuanto hay más texto del que se va a usar, se deja de leer.

// --- Límites (bytes: 1 MB = 10^6) ---
const MAX_TXT = 60000; // caracteres de texto de un archivo
const ADJ_MAX_PDF = 12e6;
const ADJ_MAX_OFFICE = 25e6;
const ADJ_MAX_TEXTO = 5e6; // desde este tamaño un archivo ya no se lee como texto
const ADJ_LADO_IMAGEN = 1280;
const ADJ_CALIDAD_JPEG = 0.85;
const ADJ_MAX_FILAS = 2000; // una hoja se deja de leer al pasar de aquí (2001 filas como mucho)
const ADJ_MAX_DIAPOSITIVAS = 500;
const ADJ_MAX_HOJAS = 100;
const ADJ_TROZO_BASE64 = 32768; // bytes por llamada a fromCharCode: límite de argumentos

const ZIP_BUSQUEDA_FIN = 70000;
// Salida máxima de un miembro y de todo un documento: muy por encima de lo que piden 60000
// caracteres de texto, y aun así acotado frente a una bomba de descompresión.
const ZIP_MAX_MIEMBRO = 32 * 1024 * 1024;
const ZIP_MAX_DOCUMENTO = 96 * 1024 * 1024;
// La descompresión del navegador infla de golpe cada trozo de entrada que recibe (hasta ~1000
// veces su tamaño): con trozos pequeños, lo inflado de más antes de cortar queda en pocos MB.
const ZIP_TROZO_ENTRADA = 8192;
const ZIP_TROZO_GUARDADO = 65536;
const ZIP_FIRMA_FIN = 0x06054b50;
const ZIP_FIRMA_CENTRAL = 0x02014b50;
const ZIP_FIRMA_LOCAL = 0x04034b50;

const ADJ_EXT_OFFICE = ['.docx', '.xlsx', '.pptx'];
const ADJ_EXT_TEXTO = ['.txt', '.md', '.csv', '.json', '.xml', '.html', '.htm', '.css', '.js', '.ts', '.py',
  '.java', '.c', '.cpp', '.cs', '.php', '.rb', '.go', '.rs', '.sql', '.yaml', '.yml', '.log', '.ini', '.tsv'];

// --- Añadir archivos ---

function adjEsOffice(nombre) {
  const n = String(nombre).toLowerCase();
  return ADJ_EXT_OFFICE.some((e) => n.endsWith(e));
}

// ¿Lee imágenes el modelo en uso? En Nube manda el modelo elegido; en privado, el motor.
function adjLeeImagenes() {
  if (!M) return false;
  if (M.tipo === 'nube') {
    const f = Array.isArray(M.catalogo) && M.catalogo.find((e) => e && e.id === aj.modeloNube);
    return !!(f && f.imagenes);
  }
  return !!M.imagenes;
}

// Corta al máximo sin partir un carácter fuera del plano básico.
function adjRecortar(texto, nombre) {
  if (texto.length <= MAX_TXT) return texto;
  aviso('«' + nombre + '» es largo: Brisel leerá solo el principio.');
  const corte = /[\uD800-\uDBFF]/.test(texto[MAX_TXT - 1]) ? MAX_TXT - 1 : MAX_TXT;
  return texto.slice(0, corte);
}

async function adjLeerArchivo(archivo) {
  const nombre = String(archivo.name || '');
  const minus = nombre.toLowerCase();
  const tipo = String(archivo.type || '');
  const tam = Number(archivo.size) || 0;

  if (tipo.startsWith('image/')) {
    if (!adjLeeImagenes()) {
      aviso(M && M.tipo === 'navegador'
        ? 'El modo Privado del navegador no lee imágenes. Usa Brisel Nube o la app.'
        : 'Este modelo no lee imágenes.');
      return;
    }
    const datos = await reducirImagen(archivo);
    adjuntos.push({ tipo: 'img', nombre, datos });
    return;
  }

  if (tipo === 'application/pdf' || minus.endsWith('.pdf')) {
    if (!(M && M.tipo === 'nube')) {
      aviso(nubeOK
        ? 'Los PDF se leen con Brisel Nube: cambia a Nube arriba, o copia y pega el texto.'
        : 'Para leer un PDF, copia y pega su texto.');
      return;
    }
    if (tam > ADJ_MAX_PDF) {
      aviso('«' + nombre + '» ocupa más de 12 MB. Prueba con un PDF más pequeño.');
      return;
    }
    const id = 'pdf-' + nuevaId();
    await idb.poner(id, await aBase64(archivo));
    adjuntos.push({ tipo: 'pdf', nombre, id });
    return;
  }

  if (adjEsOffice(minus)) {
    if (tam > ADJ_MAX_OFFICE) {
      aviso('«' + nombre + '» es demasiado grande.');
      return;
    }
    const texto = await textoOffice(archivo);
    if (!texto.trim()) {
      aviso('«' + nombre + '» no tiene texto que leer.');
      return;
    }
    adjuntos.push({ tipo: 'txt', nombre, datos: adjRecortar(texto, nombre) });
    return;
  }

  if (tam < ADJ_MAX_TEXTO && (tipo.startsWith('text/') || ADJ_EXT_TEXTO.some((e) => minus.endsWith(e)))) {
    const texto = new TextDecoder().decode(await archivo.arrayBuffer());
    adjuntos.push({ tipo: 'txt', nombre, datos: adjRecortar(texto, nombre) });
    return;
  }

  aviso('No puedo leer «' + nombre + '». Prueba con PDF, Word, Excel, PowerPoint, texto o una imagen.');
}

// Lee cada archivo, uno tras otro, en un adjunto pendiente, o lo rechaza con un aviso.
// Un archivo que falla no impide leer los demás.
async function añadirArchivos(lista) {
  for (const archivo of Array.from(lista || [])) {
    if (!archivo) continue;
    try {
      await adjLeerArchivo(archivo);
    } catch {
      const nombre = String(archivo.name || '');
      aviso(adjEsOffice(nombre)
        ? 'No se pudo leer «' + nombre + '». Si es un archivo antiguo (.doc, .xls), guárdalo como .docx o .xlsx.'
        : 'No se pudo abrir «' + nombre + '».');
    }
  }
  pintarAdjuntos();
}

// --- Fichas de los adjuntos pendientes ---

function pintarAdjuntos() {
  const zona = $('#adjuntos');
  if (zona) {
    zona.innerHTML = adjuntos.map((a, i) => {
      const icono = a.tipo === 'img'
        ? '<img class="miniatura" src="data:image/jpeg;base64,' + esc(a.datos) + '" alt="">'
        : a.tipo === 'pdf'
          ? '<b class="etiquetaPdf">PDF</b>'
          : '<span class="icoDoc" aria-hidden="true">📄</span>';
      return '<span class="adjunto">' + icono
        + '<span class="nombreAdjunto" title="' + esc(a.nombre) + '">' + esc(a.nombre) + '</span>'
        + '<button type="button" class="quitarAdjunto" aria-label="Quitar" data-i="' + i + '">✕</button></span>';
    }).join('');
    for (const b of zona.querySelectorAll('.quitarAdjunto')) {
      b.addEventListener('click', () => quitarAdjunto(Number(b.dataset.i)));
    }
  }
  if (typeof actualizarEnviar === 'function') actualizarEnviar();
}

// Un PDF quitado antes de enviarlo no lo usa ningún mensaje: se borra del almacén para no
// dejarlo huérfano. Si algún mensaje lo tiene (se volvió a adjuntar al editar), se queda.
function quitarAdjunto(i) {
  const [a] = adjuntos.splice(i, 1);
  if (a && a.tipo === 'pdf' && a.id && !adjPdfEnUso(a.id)) {
    Promise.resolve().then(() => idb.borrar(a.id)).catch(() => {});
  }
  pintarAdjuntos();
}

function adjPdfEnUso(id) {
  const enMensajes = (Array.isArray(convs) ? convs : []).some((c) => c && Array.isArray(c.mensajes)
    && c.mensajes.some((m) => m && Array.isArray(m.pdfs) && m.pdfs.includes(id)));
  return enMensajes || adjuntos.some((a) => a && a.id === id);
}

// Borra del almacén los PDF de todos los mensajes de `c`; los fallos no importan.
function borrarAdjuntos(c) {
  const ids = [];
  for (const m of (c && Array.isArray(c.mensajes) ? c.mensajes : [])) {
    if (m && Array.isArray(m.pdfs)) for (const id of m.pdfs) if (typeof id === 'string') ids.push(id);
  }
  return Promise.all(ids.map((id) => Promise.resolve().then(() => idb.borrar(id)).catch(() => {})))
    .then(() => undefined);
}

// --- Imágenes y base64 ---

// Promesa de los datos JPEG en base64 (sin "data:") con el lado mayor en 1280 px como mucho.
function reducirImagen(archivo) {
  return new Promise((resolver, rechazar) => {
    const url = URL.createObjectURL(archivo);
    const img = new Image();
    img.onload = () => {
      URL.revokeObjectURL(url);
      try {
        const an = img.naturalWidth;
        const al = img.naturalHeight;
        if (!an || !al) throw new Error('imagen');
        const f = Math.min(1, ADJ_LADO_IMAGEN / Math.max(an, al));
        const lienzo = document.createElement('canvas');
        lienzo.width = Math.max(1, Math.round(an * f));
        lienzo.height = Math.max(1, Math.round(al * f));
        const g = lienzo.getContext('2d');
        // JPEG no tiene transparencia: sobre fondo blanco, un PNG transparente no sale negro.
        g.fillStyle = '#fff';
        g.fillRect(0, 0, lienzo.width, lienzo.height);
        g.imageSmoothingQuality = 'high';
        g.drawImage(img, 0, 0, lienzo.width, lienzo.height);
        const dato = lienzo.toDataURL('image/jpeg', ADJ_CALIDAD_JPEG);
        const coma = dato.indexOf(',');
        if (!dato.startsWith('data:image/jpeg') || coma < 0) throw new Error('imagen');
        resolver(dato.slice(coma + 1));
      } catch (e) {
        rechazar(e);
      }
    };
    img.onerror = () => {
      URL.revokeObjectURL(url);
      rechazar(new Error('imagen'));
    };
    img.src = url;
  });
}

async function aBase64(archivo) {
  const bytes = new Uint8Array(await archivo.arrayBuffer());
  const partes = [];
  for (let i = 0; i < bytes.length; i += ADJ_TROZO_BASE64) {
    partes.push(String.fromCharCode.apply(null, bytes.subarray(i, i + ADJ_TROZO_BASE64)));
  }
  return btoa(partes.join(''));
}

// --- ZIP ---

function zipError() {
  return new Error('zip');
}

// Mapa sin prototipo de cada nombre de miembro a su lector. El lector, llamado, da una promesa
// del contenido como texto UTF-8; su `trozos(presupuesto)` da el texto a trozos, para dejar de
// leer en cuanto baste. Nada se descomprime hasta que se pide.
async function leerZip(buffer) {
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

// --- XML ---

const XML_ENTIDADES = { lt: '<', gt: '>', quot: '"', apos: "'", amp: '&' };

const XML_LARGO_ENTIDAD = 10; // "&#1114111;", la referencia más larga

// Un carácter escrito como número ("&#10;", "&#x41;"); lo que no es un carácter válido se queda.
function xmlCaracter(todo, n) {
  if (!(n > 0 && n <= 0x10ffff) || (n >= 0xd800 && n <= 0xdfff)) return todo;
  return String.fromCodePoint(n);
}

// Las cinco entidades predefinidas y las referencias numéricas en una pasada: equivale a
// decodificar "&amp;" la última. Otras entidades con nombre se quedan como están.
function xmlEntidades(t) {
  if (t.indexOf('&') < 0) return t;
  return t.replace(/&(?:(lt|gt|quot|apos|amp)|#([0-9]{1,7})|#x([0-9a-fA-F]{1,6}));/g, (todo, nombre, dec, hex) => {
    if (nombre) return XML_ENTIDADES[nombre];
    return xmlCaracter(todo, dec ? parseInt(dec, 10) : parseInt(hex, 16));
  });
}

// El texto sin etiquetas ("<" hasta el siguiente ">") y con las cinco entidades decodificadas.
// Un "<" sin ">" detrás no es etiqueta y se queda. Recorrido lineal con indexOf.
function xmlTexto(texto) {
  const s = String(texto ?? '');
  const partes = [];
  let i = 0;
  while (i < s.length) {
    const a = s.indexOf('<', i);
    if (a < 0) { partes.push(s.slice(i)); break; }
    const b = s.indexOf('>', a + 1);
    if (b < 0) { partes.push(s.slice(i)); break; }
    partes.push(s.slice(i, a));
    i = b + 1;
  }
  return xmlEntidades(partes.join(''));
}

// Nombre sin prefijo de espacio de nombres ("x:row" → "row").
function xmlLocal(nombre) {
  const k = nombre.indexOf(':');
  return k < 0 ? nombre : nombre.slice(k + 1);
}

// Valor (con entidades decodificadas) del atributo `nombre` en el cuerpo de una etiqueta, o
// undefined. Avanza siempre: lineal aunque el cuerpo esté mal formado.
function xmlAtributo(cuerpo, nombre) {
  const n = cuerpo.length;
  let i = 0;
  while (i < n && cuerpo.charCodeAt(i) > 32 && cuerpo.charCodeAt(i) !== 47) i++;
  while (i < n) {
    while (i < n && (cuerpo.charCodeAt(i) <= 32 || cuerpo.charCodeAt(i) === 47)) i++;
    const ini = i;
    while (i < n) {
      const c = cuerpo.charCodeAt(i);
      if (c === 61 || c <= 32 || c === 47) break;
      i++;
    }
    const clave = cuerpo.slice(ini, i);
    while (i < n && cuerpo.charCodeAt(i) <= 32) i++;
    if (i >= n || cuerpo.charCodeAt(i) !== 61) {
      if (i === ini) i++;
      continue;
    }
    i++;
    while (i < n && cuerpo.charCodeAt(i) <= 32) i++;
    const comilla = cuerpo[i];
    if (comilla !== '"' && comilla !== "'") return undefined;
    const fin = cuerpo.indexOf(comilla, i + 1);
    if (fin < 0) return undefined;
    if (clave === nombre) return xmlEntidades(cuerpo.slice(i + 1, fin));
    i = fin + 1;
  }
  return undefined;
}

// Recorre XML que llega a trozos: `alEtiqueta(nombre, cierre, vacia, cuerpo)` por etiqueta y
// `alTexto(texto)` con el texto de entre etiquetas ya decodificado. Cada carácter se mira un
// número fijo de veces. Una parte que no empieza por "<", que trae U+0000 o que acaba con una
// etiqueta sin cerrar no es XML: error.
function escanerXml(alEtiqueta, alTexto) {
  let etiquetaPend = null; // etiqueta empezada sin su ">" aún (sin el "<")
  let textoPend = ''; // posible entidad partida entre dos trozos
  let empezado = false;

  const texto = (t, completo) => {
    t = textoPend + t;
    textoPend = '';
    if (!completo) {
      const amp = t.lastIndexOf('&');
      if (amp >= 0 && amp >= t.length - XML_LARGO_ENTIDAD && t.indexOf(';', amp) < 0) {
        textoPend = t.slice(amp);
        t = t.slice(0, amp);
      }
    }
    if (!t) return;
    if (!empezado) {
      if (/\S/.test(t)) throw new Error('xml');
      return;
    }
    alTexto(xmlEntidades(t));
  };

  const etiqueta = (cuerpo) => {
    empezado = true;
    const cierre = cuerpo.charCodeAt(0) === 47;
    const vacia = !cierre && cuerpo.charCodeAt(cuerpo.length - 1) === 47;
    let j = cierre ? 1 : 0;
    const ini = j;
    while (j < cuerpo.length) {
      const c = cuerpo.charCodeAt(j);
      if (c <= 32 || c === 47) break;
      j++;
    }
    alEtiqueta(cuerpo.slice(ini, j), cierre, vacia, cuerpo);
  };

  return {
    trozo(s) {
      if (s.indexOf('\0') >= 0) throw new Error('xml');
      let i = 0;
      if (etiquetaPend !== null) {
        const k = s.indexOf('>');
        if (k < 0) { etiquetaPend += s; return; }
        const cuerpo = etiquetaPend + s.slice(0, k);
        etiquetaPend = null;
        etiqueta(cuerpo);
        i = k + 1;
      }
      while (i < s.length) {
        const a = s.indexOf('<', i);
        if (a < 0) { texto(s.slice(i), false); return; }
        texto(s.slice(i, a), true);
        const b = s.indexOf('>', a + 1);
        if (b < 0) { etiquetaPend = s.slice(a + 1); return; }
        etiqueta(s.slice(a + 1, b));
        i = b + 1;
      }
    },
    fin() {
      if (etiquetaPend !== null || !empezado) throw new Error('xml');
      texto('', true);
    },
  };
}

// Pasa un miembro por el escáner hasta su final o hasta que `basta()` diga que ya hay bastante.
async function xmlRecorrer(miembro, presupuesto, alEtiqueta, alTexto, basta) {
  if (typeof miembro !== 'function' || typeof miembro.trozos !== 'function') throw new Error('falta');
  const escaner = escanerXml(alEtiqueta, alTexto);
  for await (const t of miembro.trozos(presupuesto)) {
    escaner.trozo(t);
    if (basta && basta()) return;
  }
  escaner.fin();
}

// --- Texto de documentos de Office ---

// Texto de Word según se va leyendo: tres o más saltos seguidos quedan en dos y se quitan los
// blancos del principio. `largo()` cuenta hasta el último carácter que no es blanco.
function adjTextoWord() {
  const partes = [];
  let largo = 0;
  let util = 0;
  let saltos = 0;
  let empezado = false;
  const guardar = (s) => {
    partes.push(s);
    let k = s.length - 1;
    while (k >= 0 && /\s/.test(s[k])) k--;
    if (k >= 0) util = largo + k + 1;
    largo += s.length;
  };
  return {
    añadir(s) {
      if (!empezado) {
        s = s.replace(/^\s+/, '');
        if (!s) return;
        empezado = true;
      }
      let i = 0;
      while (i < s.length) {
        const j = s.indexOf('\n', i);
        const fin = j < 0 ? s.length : j;
        if (fin > i) { guardar(s.slice(i, fin)); saltos = 0; }
        if (j < 0) break;
        if (saltos < 2) { guardar('\n'); saltos++; }
        i = j + 1;
      }
    },
    largo: () => util,
    texto: () => partes.join('').trim(),
  };
}

// Si el texto ya pasa de MAX_TXT se deja de leer: lo que quede se iba a cortar.
async function adjTextoDocx(zip, presupuesto) {
  const salida = adjTextoWord();
  // Dentro de <w:tabs> los <w:tab .../> son topes de tabulación, no tabuladores. Un salto o un
  // tabulador cuenta al abrirse, esté vacío o no.
  let enTabs = 0;
  await xmlRecorrer(zip['word/document.xml'], presupuesto, (nombre, cierre, vacia) => {
    if (nombre === 'w:tabs') {
      if (!vacia) enTabs = Math.max(0, enTabs + (cierre ? -1 : 1));
    } else if (nombre === 'w:tab') {
      if (!cierre && !enTabs) salida.añadir('\t');
    } else if (nombre === 'w:p') {
      if (cierre || vacia) salida.añadir('\n');
    } else if (nombre === 'w:br') {
      if (!cierre) salida.añadir('\n');
    }
  }, (t) => salida.añadir(t), () => salida.largo() > MAX_TXT);
  return salida.texto();
}

// [número, nombre] de los miembros cuyo nombre encaja con `patron`, por número creciente.
function adjNumerados(zip, patron) {
  const lista = [];
  for (const nombre of Object.keys(zip)) {
    const m = patron.exec(nombre);
    if (m) lista.push([Number(m[1]), nombre]);
  }
  return lista.sort((a, b) => a[0] - b[0] || (a[1] < b[1] ? -1 : 1));
}

async function adjTextoPptx(zip, presupuesto) {
  const diapositivas = adjNumerados(zip, /^ppt\/slides\/slide(\d+)\.xml$/).slice(0, ADJ_MAX_DIAPOSITIVAS);
  if (!diapositivas.length) throw new Error('falta');
  const bloques = [];
  let largo = 0;
  for (const [numero, nombre] of diapositivas) {
    // Las suites escriben el salto como <a:br><a:rPr .../></a:br>, no solo vacío: cuenta igual.
    const parrafos = [];
    let parrafo = null;
    await xmlRecorrer(zip[nombre], presupuesto, (et, cierre, vacia) => {
      if (et === 'a:p') {
        if (cierre) {
          if (parrafo !== null) parrafos.push(parrafo);
          parrafo = null;
        } else if (!vacia) {
          parrafo = '';
        }
      } else if (et === 'a:br' && !cierre && parrafo !== null) {
        parrafo += ' ';
      }
    }, (t) => { if (parrafo !== null) parrafo += t; });
    const lineas = parrafos.map((p) => p.trim()).filter(Boolean);
    if (!lineas.length) continue;
    const bloque = 'Diapositiva ' + numero + ':\n' + lineas.join('\n');
    bloques.push(bloque);
    largo += bloque.length + 2;
    if (largo > MAX_TXT) break;
  }
  return bloques.join('\n\n');
}

function adjValorCelda(celda, compartidas) {
  if (celda.t === 's') {
    const v = (celda.v ?? '').trim();
    if (!/^\d+$/.test(v)) return '';
    const k = Number(v);
    return k < compartidas.length ? compartidas[k] : '';
  }
  if (celda.t === 'inlineStr') return celda.todo;
  return celda.v ?? '';
}

async function adjTextoXlsx(zip, presupuesto) {
  const hojas = adjNumerados(zip, /^xl\/worksheets\/sheet(\d+)\.xml$/).slice(0, ADJ_MAX_HOJAS);
  if (!hojas.length) throw new Error('falta');

  const compartidas = [];
  if (zip['xl/sharedStrings.xml']) {
    let si = null;
    await xmlRecorrer(zip['xl/sharedStrings.xml'], presupuesto, (et, cierre, vacia) => {
      if (xmlLocal(et) !== 'si') return;
      if (vacia) compartidas.push('');
      else if (!cierre) si = '';
      else if (si !== null) { compartidas.push(si); si = null; }
    }, (t) => { if (si !== null) si += t; });
  }

  const nombres = [];
  if (zip['xl/workbook.xml']) {
    await xmlRecorrer(zip['xl/workbook.xml'], presupuesto, (et, cierre, vacia, cuerpo) => {
      if (!cierre && xmlLocal(et) === 'sheet') nombres.push(xmlAtributo(cuerpo, 'name') ?? '');
    }, () => {});
  }

  const bloques = [];
  let largo = 0;
  for (let i = 0; i < hojas.length && largo <= MAX_TXT; i++) {
    const [numero, miembro] = hojas[i];
    const lineas = [];
    let largoHoja = 0;
    let fila = null;
    let celda = null;
    let enV = false;
    await xmlRecorrer(zip[miembro], presupuesto, (et, cierre, vacia, cuerpo) => {
      const l = xmlLocal(et);
      if (l === 'row') {
        if (vacia) return;
        if (!cierre) { fila = []; return; }
        if (fila && lineas.length <= ADJ_MAX_FILAS && fila.some((v) => v.trim() !== '')) {
          const linea = fila.join(' ; ');
          lineas.push(linea);
          largoHoja += linea.length + 1;
        }
        fila = null;
        celda = null;
      } else if (l === 'c') {
        if (!fila) return;
        if (vacia) fila.push('');
        else if (!cierre) celda = { t: xmlAtributo(cuerpo, 't'), v: null, todo: '' };
        else if (celda) { fila.push(adjValorCelda(celda, compartidas)); celda = null; }
      } else if (l === 'v') {
        if (!celda) return;
        if (vacia) celda.v = celda.v ?? '';
        else if (!cierre) { celda.v = ''; enV = true; } else enV = false;
      }
    }, (t) => {
      if (!celda) return;
      celda.todo += t;
      if (enV) celda.v += t;
    }, () => lineas.length > ADJ_MAX_FILAS || largo + largoHoja > MAX_TXT);
    if (!lineas.length) continue;
    const bloque = 'Hoja «' + (nombres[i] || 'Hoja ' + numero) + '»:\n' + lineas.join('\n');
    bloques.push(bloque);
    largo += bloque.length + 2;
  }
  return bloques.join('\n\n');
}

// Promesa del texto de un .docx, .xlsx o .pptx (por la extensión del nombre).
async function textoOffice(archivo) {
  const nombre = String(archivo.name || '').toLowerCase();
  const leer = nombre.endsWith('.docx') ? adjTextoDocx
    : nombre.endsWith('.pptx') ? adjTextoPptx
      : nombre.endsWith('.xlsx') ? adjTextoXlsx
        : null;
  if (!leer) throw new Error('formato');
  const zip = await leerZip(await archivo.arrayBuffer());
  return leer(zip, { resta: ZIP_MAX_DOCUMENTO });
}

// --- Pegar, arrastrar y soltar ---

function adjArchivosDe(dt) {
  if (!dt) return [];
  let lista = Array.from(dt.files || []);
  if (!lista.length && dt.items) {
    lista = Array.from(dt.items).filter((it) => it && it.kind === 'file').map((it) => it.getAsFile()).filter(Boolean);
  }
  return lista;
}

// Solo cuentan los arrastres que traen archivos: arrastrar texto sigue funcionando como siempre.
function adjTraeArchivos(e) {
  const tipos = e.dataTransfer && e.dataTransfer.types;
  return !!tipos && Array.from(tipos).includes('Files');
}

function adjMarcarArrastre(si) {
  const caja = $('#caja');
  if (caja) caja.classList.toggle('arrastrando', si);
}

// Entradas menos salidas de elementos durante el arrastre: en cero, ha salido de la ventana.
let adjArrastres = 0;

function alPegarAdjuntos(e) {
  const archivos = adjArchivosDe(e.clipboardData);
  if (!archivos.length) return;
  e.preventDefault();
  añadirArchivos(archivos);
}

function alEntrarArrastre(e) {
  if (!adjTraeArchivos(e)) return;
  adjArrastres++;
  adjMarcarArrastre(true);
}

function alArrastrarEncima(e) {
  if (!adjTraeArchivos(e)) return;
  e.preventDefault(); // sin esto el navegador no deja soltar
  adjMarcarArrastre(true);
}

function alSalirArrastre(e) {
  if (!adjTraeArchivos(e)) return;
  adjArrastres = Math.max(0, adjArrastres - 1);
  if (!adjArrastres || !e.relatedTarget) {
    adjArrastres = 0;
    adjMarcarArrastre(false);
  }
}

function alSoltarArchivos(e) {
  adjArrastres = 0;
  adjMarcarArrastre(false);
  const archivos = adjArchivosDe(e.dataTransfer);
  if (!archivos.length) return;
  e.preventDefault(); // que el navegador no abra el archivo en la pestaña
  añadirArchivos(archivos);
}

// Conecta el botón de adjuntar, el selector, el pegado en la entrada y soltar en la página.
function conectarAdjuntos() {
  const boton = $('#btnAdjuntar');
  const selector = $('#archivo');
  const entrada = $('#entrada');
  if (boton && selector) boton.addEventListener('click', () => selector.click());
  if (selector) {
    selector.addEventListener('change', () => {
      const lista = Array.from(selector.files || []);
      selector.value = ''; // así se puede volver a elegir el mismo archivo
      if (lista.length) añadirArchivos(lista);
    });
  }
  if (entrada) entrada.addEventListener('paste', alPegarAdjuntos);
  document.addEventListener('dragenter', alEntrarArrastre);
  document.addEventListener('dragover', alArrastrarEncima);
  document.addEventListener('dragleave', alSalirArrastre);
  document.addEventListener('drop', alSoltarArchivos);
}
