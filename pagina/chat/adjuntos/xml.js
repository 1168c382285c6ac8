// Recorrido de XML de Office sin DOM.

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
export function xmlTexto(texto) {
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
export function xmlLocal(nombre) {
  const k = nombre.indexOf(':');
  return k < 0 ? nombre : nombre.slice(k + 1);
}
// Valor (con entidades decodificadas) del atributo `nombre` en el cuerpo de una etiqueta, o
// undefined. Avanza siempre: lineal aunque el cuerpo esté mal formado.
export function xmlAtributo(cuerpo, nombre) {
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
export async function xmlRecorrer(miembro, presupuesto, alEtiqueta, alTexto, basta) {
  if (typeof miembro !== 'function' || typeof miembro.trozos !== 'function') throw new Error('falta');
  const escaner = escanerXml(alEtiqueta, alTexto);
  for await (const t of miembro.trozos(presupuesto)) {
    escaner.trozo(t);
    if (basta && basta()) return;
  }
  escaner.fin();
}
