// Texto de documentos de Word, Excel y PowerPoint.
import { ADJ_EXT_OFFICE, ADJ_MAX_DIAPOSITIVAS, ADJ_MAX_FILAS, ADJ_MAX_HOJAS, MAX_TXT } from './limites.js';
import { xmlAtributo, xmlLocal, xmlRecorrer } from './xml.js';
import { ZIP_MAX_DOCUMENTO, leerZip } from './zip.js';

export function adjEsOffice(nombre) {
  const n = String(nombre).toLowerCase();
  return ADJ_EXT_OFFICE.some((e) => n.endsWith(e));
}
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
export async function textoOffice(archivo) {
  const nombre = String(archivo.name || '').toLowerCase();
  const leer = nombre.endsWith('.docx') ? adjTextoDocx
    : nombre.endsWith('.pptx') ? adjTextoPptx
      : nombre.endsWith('.xlsx') ? adjTextoXlsx
        : null;
  if (!leer) throw new Error('formato');
  const zip = await leerZip(await archivo.arrayBuffer());
  return leer(zip, { resta: ZIP_MAX_DOCUMENTO });
}
