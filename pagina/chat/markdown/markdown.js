// Visor de Markdown seguro para las respuestas de los modelos.
// Regla de oro: el texto se escapa entero antes de añadir etiquetas propias. Las reglas
// en línea solo añaden etiquetas sin atributos hasta la de enlaces, y la de citas salta
// las etiquetas ya escritas, así que ningún texto del modelo acaba dentro de un atributo
// sin pasar por el escape ni puede abrir una etiqueta o un atributo.
// Todas las expresiones recorren el texto en tiempo lineal: este visor se vuelve a
// ejecutar sobre el último bloque de la respuesta cada ~60 ms mientras llega.
import { esc } from '../../comun/escapar.js';
import { EN_ } from '../../comun/idioma.js';
import { urlWeb } from '../../comun/url-segura.js';

// Mapa de citas de la respuesta que se está dibujando; lo lee `enLinea`.
let citasActuales = {};
function mdCita(n) {
  const c = Object.prototype.hasOwnProperty.call(citasActuales, n) ? citasActuales[n] : null;
  if (!c || !urlWeb(c.url)) return '';
  return '<sup class="cita"><a href="' + esc(c.url) + '" target="_blank" rel="noopener noreferrer" title="' +
    esc(c.titulo || c.url) + '">' + n + '</a></sup>';
}
// Bloque cercado: ``` + etiqueta de lengua opcional; el resto de esa línea se ignora;
// el contenido llega hasta las siguientes ``` o hasta el final (bloque aún abierto: entonces
// el tercer grupo queda vacío).
export const MD_VALLA = /```([A-Za-z0-9_+-]*)[^\n]*\n?([\s\S]*?)(```|$)/g;
const MD_MARCA = /^\u0000\d+\u0000$/;
const MD_LENGUA = /[A-Za-z0-9_+-]*/y;
// Lo mismo que sustituir cada MD_VALLA por una marca "\n\u0000k\u0000\n" (k: su sitio en
// `bloques`), buscando las vallas con indexOf: la expresión avanza carácter a carácter por el
// contenido de cada bloque y en respuestas con mucho código era la mitad del dibujo.
function sacarBloques(texto, bloques) {
  let abre = texto.indexOf('```');
  if (abre < 0) return texto;
  const trozos = [];
  let desde = 0;
  while (abre >= 0) {
    MD_LENGUA.lastIndex = abre + 3;
    const lengua = MD_LENGUA.exec(texto)[0];
    const salto = texto.indexOf('\n', MD_LENGUA.lastIndex);
    const inicio = salto < 0 ? texto.length : salto + 1;
    const cierra = texto.indexOf('```', inicio);
    const fin = cierra < 0 ? texto.length : cierra;
    const contenido = fin > inicio && texto.charCodeAt(fin - 1) === 10 ? texto.slice(inicio, fin - 1) : texto.slice(inicio, fin);
    trozos.push(texto.slice(desde, abre), '\n\u0000' + bloques.length + '\u0000\n');
    bloques.push([lengua, contenido]);
    desde = cierra < 0 ? texto.length : cierra + 3;
    abre = texto.indexOf('```', desde);
  }
  trozos.push(texto.slice(desde));
  return trozos.join('');
}
export function markdown(src, citas) {
  citasActuales = citas && typeof citas === 'object' ? citas : {};
  const bloques = [];
  // Un U+0000 del propio texto se haría pasar por la marca de un bloque. Las sustituciones
  // solo corren si hay algo que sustituir: en el texto habitual no hay ni uno ni otro.
  let crudo = String(src ?? '');
  if (crudo.includes('\r')) crudo = crudo.replace(/\r\n?/g, '\n');
  // (lastIndexOf y no includes: en texto con acentos, includes de U+0000 es diez veces más lento.)
  if (crudo.lastIndexOf('\u0000') >= 0) crudo = crudo.replace(/\u0000/g, '');
  const sinBloques = sacarBloques(crudo, bloques);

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

  for (const linea of esc(sinBloques).split('\n')) {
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
      // La marca ocupa siempre una línea entera: el bloque se dibuja aquí mismo, sin una
      // pasada más sobre toda la salida para ponerlo en su sitio.
      cerrarTodo();
      const [lengua, contenido] = bloques[t.slice(1, -1)];
      salida.push(mdBloque(lengua, contenido));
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

  return salida.join('');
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
  const clase = lengua ? ' class="language-' + esc(lengua) + '"' : '';
  // Dentro de la respuesta no traduce nadie: los rótulos van ya en el idioma de la interfaz.
  const en = EN_();
  return '<div class="codigo"><div class="cab"><span>' + (lengua ? esc(lengua) : (en ? 'code' : 'código')) + '</span>' +
    '<button type="button" data-copiar>' + (en ? 'Copy' : 'Copiar') + '</button></div>' +
    '<pre><code' + clase + '>' + esc(contenido) + '</code></pre></div>';
}
// Lista guardable: título opcional "# …" y un elemento por línea, sin su viñeta,
// número o casilla. La copia oculta es lo que leen "Copiar" y "Guardar en mis listas".
function mdLista(contenido) {
  const en = EN_();
  const lineas = contenido.split('\n').map((l) => l.trim()).filter(Boolean);
  let titulo = '';
  if (lineas.length && lineas[0].startsWith('#')) titulo = lineas.shift().replace(/^#+\s*/, '');
  if (!titulo) titulo = en ? 'List' : 'Lista';
  // La viñeta y el número exigen espacio detrás: "3.5 kg" o "**Pan**" no son marcas.
  // Tras la viñeta puede venir aún la casilla ("- [ ] Pan"), la forma habitual de los modelos.
  const elementos = lineas.map((l) => l.replace(/^(?:[-*•]\s+|\d+[.)]\s+)?(?:\[[ xX]\]\s*)?/, '')).filter(Boolean);
  return '<div class="codigo listaBloque" data-sin-traducir><div class="cab">' +
    '<span class="tit">' + esc(titulo) + '</span>' +
    '<button type="button" data-lista-guardar>' + (en ? 'Save to my lists' : 'Guardar en mis listas') + '</button>' +
    '<button type="button" data-copiar>' + (en ? 'Copy' : 'Copiar') + '</button></div>' +
    '<ul class="papelLista">' + elementos.map((e) => '<li>' + esc(e) + '</li>').join('') + '</ul>' +
    '<pre hidden><code>' + esc([titulo, ...elementos].join('\n')) + '</code></pre></div>';
}
// Documento tipo carta: párrafos separados por líneas en blanco, **negrita** y saltos.
// La copia oculta guarda el texto original, que es lo que usan "Word" y "Copiar".
function mdDocumento(contenido) {
  const en = EN_();
  const escapado = esc(contenido);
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
export function enLinea(texto) {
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
