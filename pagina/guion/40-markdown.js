// Visor de Markdown seguro para las respuestas de los modelos.
// Regla de oro: el texto se escapa entero antes de añadir etiquetas propias. Las reglas
// en línea solo añaden etiquetas sin atributos hasta la de enlaces, y la de citas salta
// las etiquetas ya escritas, así que ningún texto del modelo acaba dentro de un atributo
// sin pasar por el escape ni puede abrir una etiqueta o un atributo.
// Todas las expresiones recorren el texto en tiempo lineal: este visor se vuelve a
// ejecutar sobre el último bloque de la respuesta cada ~60 ms mientras llega.

// Mapa de citas de la respuesta que se está dibujando; lo lee `enLinea`.
let citasActuales = {};

const MD_ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

// Escape propio (mismo criterio que `esc`) para no depender del orden de los guiones.
function escMd(v) {
  return String(v ?? '').replace(/[&<>"']/g, (c) => MD_ESCAPES[c]);
}

// Textos propios de los bloques marcados `data-sin-traducir`: se escriben ya en inglés.
function mdIngles() {
  return typeof window !== 'undefined' && window.IDIOMA === 'en';
}

// Solo direcciones http(s) llegan a un href: escapar no basta contra `javascript:`.
function mdUrlSegura(url) {
  return typeof url === 'string' && /^https?:\/\//i.test(url);
}

// Bloque cercado: ``` + etiqueta de lengua opcional; el resto de esa línea se ignora;
// el contenido llega hasta las siguientes ``` o hasta el final (bloque aún abierto: entonces
// el tercer grupo queda vacío).
const MD_VALLA = /```([A-Za-z0-9_+-]*)[^\n]*\n?([\s\S]*?)(```|$)/g;
const MD_MARCA = /^\u0000\d+\u0000$/;

function markdown(src, citas) {
  citasActuales = citas && typeof citas === 'object' ? citas : {};
  const bloques = [];
  // Un U+0000 del propio texto se haría pasar por la marca de un bloque.
  const crudo = String(src ?? '').replace(/\r\n?/g, '\n').replace(/\u0000/g, '');
  const sinBloques = crudo.replace(MD_VALLA, (_, lengua, contenido) => {
    bloques.push([lengua, contenido.endsWith('\n') ? contenido.slice(0, -1) : contenido]);
    return '\n\u0000' + (bloques.length - 1) + '\u0000\n';
  });

  const salida = [];
  let parrafo = [];
  let lista = null;
  let cita = [];
  let filas = [];
  const cerrarParrafo = () => {
    if (parrafo.length) salida.push('<p>' + enLinea(parrafo.join('<br>')) + '</p>');
    parrafo = [];
  };
  const cerrarLista = () => {
    if (lista) salida.push('</' + lista + '>');
    lista = null;
  };
  const cerrarCita = () => {
    if (cita.length) salida.push('<blockquote>' + enLinea(cita.join('<br>')) + '</blockquote>');
    cita = [];
  };
  const cerrarTabla = () => {
    if (filas.length) salida.push(mdTabla(filas));
    filas = [];
  };
  const cerrarTodo = () => {
    cerrarParrafo();
    cerrarLista();
    cerrarCita();
    cerrarTabla();
  };
  const elemento = (tipo, resto) => {
    cerrarParrafo();
    if (lista !== tipo) {
      cerrarLista();
      salida.push('<' + tipo + '>');
      lista = tipo;
    }
    salida.push('<li>' + enLinea(resto.trim()) + '</li>');
  };

  for (const linea of escMd(sinBloques).split('\n')) {
    const t = linea.trim();
    let m;
    if (t.length > 1 && t[0] === '|' && t[t.length - 1] === '|') {
      cerrarParrafo();
      cerrarLista();
      cerrarCita();
      // La fila separadora (|---|:-:|) no se dibuja.
      if (!/^[\s:|-]*$/.test(t.slice(1, -1))) filas.push(t);
      continue;
    }
    cerrarTabla();
    if (MD_MARCA.test(t)) {
      cerrarTodo();
      salida.push(t);
    } else if ((m = /^(#{1,4})\s+([^\n]*)$/.exec(linea))) {
      cerrarTodo();
      const n = Math.min(m[1].length, 3);
      salida.push('<h' + n + '>' + enLinea(m[2].trim()) + '</h' + n + '>');
    } else if (linea.startsWith('&gt;')) {
      cerrarParrafo();
      cerrarLista();
      cita.push(linea.slice(4).replace(/^ /, ''));
    } else {
      cerrarCita();
      if ((m = /^\s*[-*•]\s+([^\n]*)$/.exec(linea))) elemento('ul', m[1]);
      else if ((m = /^\s*\d+[.)]\s+([^\n]*)$/.exec(linea))) elemento('ol', m[1]);
      else if (/^\s*(?:-{3,}|\*{3,}|_{3,})\s*$/.test(linea)) {
        cerrarTodo();
        salida.push('<hr>');
      } else if (!t) {
        cerrarParrafo();
        cerrarLista();
      } else {
        cerrarLista();
        parrafo.push(linea);
      }
    }
  }
  cerrarTodo();

  return salida.join('').replace(/\u0000(\d+)\u0000/g, (_, k) => (bloques[k] ? mdBloque(bloques[k][0], bloques[k][1]) : ''));
}

// Filas ya recortadas: se quitan la barra inicial y la final y se parte en cada "|".
function mdTabla(filas) {
  let html = '<table>';
  filas.forEach((fila, i) => {
    const celda = i === 0 ? 'th' : 'td';
    html += '<tr>' + fila.slice(1, -1).split('|').map((c) => '<' + celda + '>' + enLinea(c.trim()) + '</' + celda + '>').join('') + '</tr>';
  });
  return html + '</table>';
}

function mdBloque(lengua, contenido) {
  if (lengua === 'lista') return mdLista(contenido);
  if (lengua === 'documento') return mdDocumento(contenido);
  const clase = lengua ? ' class="language-' + escMd(lengua) + '"' : '';
  return '<div class="codigo"><div class="cab"><span>' + (lengua ? escMd(lengua) : 'código') + '</span>' +
    '<button type="button" data-copiar>Copiar</button></div>' +
    '<pre><code' + clase + '>' + escMd(contenido) + '</code></pre></div>';
}

// Lista guardable: título opcional "# …" y un elemento por línea, sin su viñeta,
// número o casilla. La copia oculta es lo que leen "Copiar" y "Guardar en mis listas".
function mdLista(contenido) {
  const en = mdIngles();
  const lineas = contenido.split('\n').map((l) => l.trim()).filter(Boolean);
  let titulo = '';
  if (lineas.length && lineas[0].startsWith('#')) titulo = lineas.shift().replace(/^#+\s*/, '');
  if (!titulo) titulo = en ? 'List' : 'Lista';
  // La viñeta y el número exigen espacio detrás: "3.5 kg" o "**Pan**" no son marcas.
  // Tras la viñeta puede venir aún la casilla ("- [ ] Pan"), la forma habitual de los modelos.
  const elementos = lineas.map((l) => l.replace(/^(?:[-*•]\s+|\d+[.)]\s+)?(?:\[[ xX]\]\s*)?/, '')).filter(Boolean);
  return '<div class="codigo listaBloque" data-sin-traducir><div class="cab">' +
    '<span class="tit">' + escMd(titulo) + '</span>' +
    '<button type="button" data-lista-guardar>' + (en ? 'Save to my lists' : 'Guardar en mis listas') + '</button>' +
    '<button type="button" data-copiar>' + (en ? 'Copy' : 'Copiar') + '</button></div>' +
    '<ul class="papelLista">' + elementos.map((e) => '<li>' + escMd(e) + '</li>').join('') + '</ul>' +
    '<pre hidden><code>' + escMd([titulo, ...elementos].join('\n')) + '</code></pre></div>';
}

// Documento tipo carta: párrafos separados por líneas en blanco, **negrita** y saltos.
// La copia oculta guarda el texto original, que es lo que usan "Word" y "Copiar".
function mdDocumento(contenido) {
  const en = mdIngles();
  const escapado = escMd(contenido);
  const parrafos = escapado.split(/\n{2,}/).map((p) => p.trim()).filter(Boolean)
    .map((p) => '<p>' + p.replace(/\*\*([\s\S]+?)\*\*/g, '<strong>$1</strong>').replace(/\n/g, '<br>') + '</p>');
  return '<div class="codigo documento" data-sin-traducir><div class="cab">' +
    '<span>' + (en ? 'Document' : 'Documento') + '</span>' +
    '<button type="button" data-doc-word title="' + (en ? 'Download as Word' : 'Descargar en Word') + '">Word</button>' +
    '<button type="button" data-doc-pdf title="' + (en ? 'Save as PDF or print' : 'Guardar en PDF o imprimir') + '">PDF</button>' +
    '<button type="button" data-copiar>' + (en ? 'Copy' : 'Copiar') + '</button></div>' +
    '<div class="papel">' + parrafos.join('') + '</div>' +
    '<pre hidden><code>' + escapado + '</code></pre></div>';
}

// Reglas en línea sobre texto YA escapado, en este orden; cada una actúa sobre el
// resultado de la anterior (también dentro de `código`).
function enLinea(texto) {
  return String(texto ?? '')
    .replace(/`([^`\n]+)`/g, '<code>$1</code>')
    .replace(/\*\*([^*\n]+)\*\*/g, '<strong>$1</strong>')
    // Un <br> cuenta como el salto de línea que representa.
    .replace(/(^|[\s(]|<br>)\*([^*\n]+)\*(?=[\s).,;:!?]|<br>|$)/g, '$1<em>$2</em>')
    // La dirección no admite "<" (no puede contener etiquetas de las reglas previas)
    // ni corchetes (una cita dentro rompería el atributo; además evita recorridos
    // cuadráticos con muchos "[").
    .replace(/\[([^[\]\n]+)\]\((https?:\/\/[^\s)<[\]]+)\)/gi,
      '<a href="$2" target="_blank" rel="noopener noreferrer">$1</a>')
    // Las etiquetas de enlace ya escritas (las únicas con atributos) se saltan: una cita
    // nunca cae dentro de un atributo.
    .replace(/<a [^>]*>|\[\^(\d+)\]/g, (todo, n) => (n === undefined ? todo : mdCita(n)));
}

function mdCita(n) {
  const c = Object.prototype.hasOwnProperty.call(citasActuales, n) ? citasActuales[n] : null;
  if (!c || !mdUrlSegura(c.url)) return '';
  return '<sup class="cita"><a href="' + escMd(c.url) + '" target="_blank" rel="noopener noreferrer" title="' +
    escMd(c.titulo || c.url) + '">' + n + '</a></sup>';
}

// Separa el razonamiento escrito entre <think> y </think> (solo el primer par).
function separarRazon(m) {
  let texto = String((m && (m.texto || m.content)) || '');
  let razon = String((m && m.razon) || '');
  const i = texto.indexOf('<think>');
  if (i >= 0) {
    const despues = texto.slice(i + 7);
    const j = despues.indexOf('</think>');
    razon += j < 0 ? despues : despues.slice(0, j);
    texto = texto.slice(0, i) + (j < 0 ? '' : despues.slice(j + 8));
  }
  return { texto: texto.replace(/^\s+/, ''), razon: razon.trim() };
}

function sinCitas(texto) {
  return String(texto ?? '').replace(/\[\^\d+\]/g, '');
}

function dominio(dir) {
  try {
    const host = new URL(dir).hostname;
    return host ? host.replace(/^www\./, '') : dir;
  } catch {
    return dir;
  }
}

function mdEnlaceFuente(url, titulo, contenido) {
  return '<a href="' + escMd(url) + '" target="_blank" rel="noopener noreferrer" title="' + escMd(titulo || url) + '">' + contenido + '</a>';
}

// Fila de fuentes bajo la respuesta: las citadas, numeradas; si no hay citas, los
// primeros 6 resultados consultados.
function htmlFuentes(m) {
  if (!m) return '';
  const citas = m.citas && typeof m.citas === 'object' ? m.citas : {};
  const nums = Object.keys(citas)
    .filter((k) => /^\d+$/.test(k) && citas[k] && mdUrlSegura(citas[k].url))
    .sort((a, b) => a - b);
  if (nums.length) {
    return '<div class="fuentesTit">Fuentes</div><div class="fuentes">' +
      nums.map((k) => mdEnlaceFuente(citas[k].url, citas[k].titulo, '<b>' + escMd(k) + '</b> ' + escMd(dominio(citas[k].url)))).join('') +
      '</div>';
  }
  const fuentes = Array.isArray(m.fuentes) ? m.fuentes.filter((f) => f && mdUrlSegura(f.url)).slice(0, 6) : [];
  if (!fuentes.length) return '';
  return '<div class="fuentesTit">Resultados consultados</div><div class="fuentes">' +
    fuentes.map((f) => mdEnlaceFuente(f.url, f.titulo, escMd(dominio(f.url)))).join('') + '</div>';
}
