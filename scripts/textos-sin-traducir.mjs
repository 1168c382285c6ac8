#!/usr/bin/env node
// Textos en español que las páginas traducidas pueden mostrar y que la capa de idioma no sabe
// poner en inglés: sin entrada en el diccionario ni regla que los cubra.
//
// Qué se recoge, sin ejecutar nada:
// - de cada HTML que carga i18n.js: los nodos de texto del cuerpo y del título y los cuatro
//   atributos traducidos, más los guiones de web/ que ese HTML carga;
// - de cada página de pagina/ cuyo HTML carga i18n.js: todos los módulos que importa su
//   principal.js. En ellos se evalúa cada expresión de texto (literales, plantillas, sumas,
//   condiciones, constantes y funciones que devuelven texto, también importadas) a un conjunto
//   de plantillas con huecos donde va lo que no se conoce; las que llevan marcado se parten en
//   sus nodos de texto y atributos, como haría el navegador;
// - del lanzador: los cuerpos de error fijos que la página enseña.
// Lo que nunca se traduce (data-sin-traducir, code, pre, textarea…) no cuenta, y un texto que
// solo se ve en español (la rama no inglesa de EN_()) tampoco.
//
// Uso: node scripts/textos-sin-traducir.mjs — lista lo que falta con archivo:línea y sale con 1.
import { readFileSync, readdirSync, existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import * as espree from 'espree';
import * as escopo from 'eslint-scope';

export const RAIZ = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const PAGINA = path.join(RAIZ, 'pagina');
const WEB = path.join(RAIZ, 'web');
const LANZADOR = path.join(RAIZ, 'launcher');

// Carpetas de pagina/ que no son páginas: lo común entra por los imports, y la capa de idioma
// escribe sus propios textos en los dos idiomas.
// El juego de rol no carga la capa de idioma: lleva su propio diccionario (rol/pantallas/idioma.js).
const NO_PAGINAS = new Set(['comun', 'i18n', 'rol']);
// Módulos cuya salida no pasa por la capa de idioma: lo que va dentro de la respuesta de un modelo,
// y los archivos que se guardan o imprimen (el Markdown de una conversación, la página de un
// documento), que salen en español como dice su formato.
const DENTRO_DE_RESPUESTAS = new Set(['chat/markdown/markdown.js', 'chat/exportar/texto.js', 'chat/exportar/descargar.js']);

// Textos de aspecto visible que nunca se muestran: van al modelo, a un título de conversación
// (que no se traduce) o a la entrada del usuario.
const NO_SE_MUESTRAN = new Set([
  'Describe esta imagen.',
  'Resume este documento.',
  '(Nota: algún PDF de este mensaje ya no está disponible en este dispositivo.)',
  'Imagen',
  'Continúa exactamente donde lo dejaste.',
  'documento.pdf',
  'IndexedDB bloqueada',
  'Transacción cancelada',
]);
// Funciones que componen lo que recibe el modelo, no lo que se ve: sus textos, y las constantes
// que solo se leen en ellas, no cuentan.
const AL_MODELO = new Set(['instruccionesBase', 'mensajesParaModelo', 'textoPerfil']);
// Constantes cuyo valor va al modelo o a un campo que escribe el usuario.
// REPETICIONES: la página escribe ella misma las dos formas, dentro de data-sin-traducir.
const CONSTANTES_NO_VISIBLES = new Set(['SISTEMA_DEF', 'REPETICIONES']);

// Textos que ninguna regla cubre (o solo en parte) y la capa deja en español, por grupos. Se
// comprueba que sigan siendo exactamente estos, para que uno nuevo no pase sin verlo; {x} es la
// parte variable.
const GRUPOS_SIN_REGLA = [
  ['nombre y versión de la línea «acerca de» de los ajustes, que la página marca sin traducir', ['Brisel IA {x}']],
];
export const SIN_REGLA = new Map(GRUPOS_SIN_REGLA.flatMap(([por, textos]) => textos.map((t) => [t, por])));

// Cada nodo hijo de `n` en el árbol de espree (sin las posiciones ni un padre puesto a mano).
function cadaHijo(n, fn) {
  for (const k of Object.keys(n)) {
    if (k === 'parent' || k === 'loc' || k === 'range') continue;
    const v = n[k];
    if (Array.isArray(v)) for (const x of v) fn(x);
    else if (v && typeof v.type === 'string') fn(v);
  }
}

export const HUECO = '\uE000';
const INGLES = '\uE001';
// Trozos que el análisis ve sueltos pero que la página enseña dentro de otro texto (§ es el trozo):
// lo que informa una descarga va tras «{modelo}: {n} % · »; el nombre de un modelo del catálogo,
// tras «Brisel »; y su descripción, tamaño y requisitos, en una sola línea unidos por « · ».
const PIEZAS = {
  argumentoDe: ['informar', 'prog'],
  devueltoPor: ['pasoDescarga', 'textoCarga'],
  progreso: HUECO + ': ' + HUECO + ' % · §',
  catalogo: { archivo: 'chat/motores/catalogo.js', clave: 'nombre', envoltura: 'Brisel §', linea: ['det', 'tam', 'req'] },
};
const MARCA_HUECO = '{x}';
export const verHuecos = (t) => t.split(HUECO).join(MARCA_HUECO);

// --- Español a la vista ---

// Palabras que solo son españolas (las que también son inglesas, como "no" o "me", no cuentan).
const PALABRAS_ES = new Set(('de del la las el los que con para por una unos unas tu tus su sus es y en al lo se mi mis sin '
  + 'muy hay este esta esto estos estas ya te le les nos pero como cuando donde hoy ahora aquí también solo sólo '
  + 'cuenta cuentas conversaciones mensaje mensajes modelo modelos nube privado borrar guardar cerrar buscar entrar crear '
  + 'usar ver gratis ajustes escribe descargar cancelar enviar copiar listo tienes puedes quedan hecho nuevo nueva '
  + 'otra otro respuesta pulsa prueba funciona equipo navegador archivo archivos correo foto nombre planes '
  + 'sesión inicia conectar desconectar eliminar editar cambiar seguir quieres recibir novedades anuncios').split(' '));
const LETRAS_ES = /[ñÑ¿¡áéíóúÁÉÍÓÚ]/;

// ¿Queda español en `t`? Letras que el inglés no usa o palabras que solo son españolas.
export function pareceEspanol(t) {
  const s = String(t ?? '');
  if (LETRAS_ES.test(s)) return true;
  for (const p of s.toLowerCase().split(/[^a-záéíóúñü]+/)) if (PALABRAS_ES.has(p)) return true;
  return false;
}

// --- La capa: diccionario y reglas ---

export async function cargarCapa() {
  const { D } = await import(pathToFileURL(path.join(PAGINA, 'i18n/diccionario.js')).href);
  const { R, R_PAGINA, F } = await import(pathToFileURL(path.join(PAGINA, 'i18n/reglas.js')).href);
  const { traductor } = await import(pathToFileURL(path.join(PAGINA, 'i18n/traducir.js')).href);
  return { D, R, R_PAGINA, F, traductor };
}
// La traducción de un texto entero, la misma que hace la capa con las tablas de `capa`;
// undefined si no la cambia.
const traductores = new WeakMap();
function traducirCon(capa, t) {
  if (!traductores.has(capa)) traductores.set(capa, capa.traductor({ D: capa.D, listas: [capa.R, capa.R_PAGINA], F: capa.F }));
  const r = traductores.get(capa)(t);
  return r === t ? undefined : r;
}
// Palabras que se escriben igual en los dos idiomas: nombres, marcas, unidades.
const NEUTRAS = new Set(('brisel astrel id google windows mac linux chrome edge firefox safari ollama word excel powerpoint '
  + 'pdf mini plus pro telegram english stripe webgpu iphone ipad gb mb kb min s ms px api widget app web chat plan error '
  + 'no ok llama docx xlsx pptx doc xls txt https com library gta').split(' '));
// Las palabras de `t` (sin sus huecos) que habría que traducir.
export function palabrasPropias(t) {
  return t.split(HUECO).join(' ').split(/[^\p{L}]+/u)
    .filter((p) => p && (p.length > 1 || p === 'y') && !NEUTRAS.has(p.toLowerCase()));
}
// Cubierto: el diccionario lo tiene, o su traducción no deja español (la capa solo cambia la
// parte que casa con una regla). Con huecos, vale con que algún relleno de ejemplo lo consiga.
const RELLENOS = ['7', '1', 'Ana', '3,4', 'Brisel Mini'];
function cubierto(capa, t) {
  if (capa.D.has(t)) return true;
  return (t.includes(HUECO) ? RELLENOS.map((x) => t.split(HUECO).join(x)) : [t]).some((relleno) => {
    const r = traducirCon(capa, relleno);
    return r !== undefined && !pareceEspanol(r);
  });
}

// --- ¿Es texto para leer? ---

// Para lo que no va en marcado: una frase, o una palabra con mayúscula, que no sea código.
function pareceTextoVisible(t) {
  const s = t.split(HUECO).join(' ').trim();
  if (!/[A-Za-zÁÉÍÓÚáéíóúñÑ]/.test(s)) return false;
  if (/\n/.test(t)) return false; // instrucciones y documentos para el modelo
  const junto = t.split(HUECO).join('').trim();
  if (/^(?:https?:|\/|\.\/|\.\.\/|#|\[|data:|mailto:)\S*$/.test(junto) || /^\S*:\/\/\S*$/.test(junto)) return false;
  if (/^[\w$.-]+$/.test(junto) && !/^[A-ZÁÉÍÓÚÑ][a-záéíóúñ]+$/.test(junto)) return false; // identificadores, claves, tipos
  if (/^\(?[a-z-]+: [\w.-]+\)?$/.test(junto)) return false; // consultas de medios y CSS
  if (/^[\w-]+\/[\w.+*-]+/.test(s)) return false; // tipos MIME
  if (/[{}=]|;\S/.test(s) && !pareceEspanol(s)) return false; // código o CSS
  if (/^[a-z][\w-]*(?: [a-z][\w-]*)*$/.test(s) && !pareceEspanol(s)) return false; // listas de clases
  // Una frase corta sin tildes («Sin movimientos.») no es un selector: empieza en mayúscula, son
  // palabras sueltas y acaba en punto.
  const frase = /^[A-ZÁÉÍÓÚÑ¿¡][a-záéíóúñü]*(?: [a-záéíóúñü]+)+[.!?…]$/.test(s);
  if (!frase && /^[.#]?[\w-]+(?:[ >,.#:[\]()=+~"'*-]+[\w-]*)+$/.test(s) && /[.#>[\]]/.test(s) && !/ [a-záéíóúñ]{3,} /.test(s)) return false; // selectores
  return /\s/.test(s) || LETRAS_ES.test(s) || /^[A-ZÁÉÍÓÚÑ¿¡][a-záéíóúñ]/.test(s);
}

// --- Marcado ---

const ATR = ['title', 'placeholder', 'aria-label', 'alt'];
const VACIOS = new Set(['area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta', 'source', 'track', 'wbr']);
const SIN_TEXTO = new Set(['script', 'style', 'textarea', 'code', 'pre', 'svg']);
const CLASES_PROPIAS = ['burbuja', 'yo', 'fichero'];
const ENTIDADES = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: '\u00a0', '#39': "'" };
const entidades = (t) => t.replace(/&(#?\w+);/g, (todo, e) => (e in ENTIDADES ? ENTIDADES[e]
  : /^#\d+$/.test(e) ? String.fromCodePoint(Number(e.slice(1))) : todo));

export function pareceMarcado(t) {
  return /<\/?(?:[a-zA-Z][\w-]*|\uE000)(?=[\s>/\uE000])|^<!--/.test(t);
}

function leerAtributos(texto) {
  const atr = {};
  const re = /([^\s=/>\uE000]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))?/g;
  let m;
  while ((m = re.exec(texto))) atr[m[1].toLowerCase()] = entidades(m[2] ?? m[3] ?? m[4] ?? '');
  return atr;
}

// Parte un trozo de marcado (con huecos) en textos y atributos traducibles. `lineaDe(i)` da la
// línea de la posición i; `conCuerpo`: en un documento entero, solo el cuerpo y el título.
export function textosDeMarcado(html, { conCuerpo = false } = {}) {
  const salida = [];
  const pila = [];
  const propio = () => pila.some((e) => e.propio);
  let visible = !conCuerpo;
  let i = 0;
  let textoDesde = 0;
  let texto = '';
  const cerrarTexto = () => {
    const crudo = entidades(texto);
    texto = '';
    if (!visible || propio() || pila.some((e) => SIN_TEXTO.has(e.nombre))) return;
    const t = crudo.replace(/\s+/g, ' ').trim();
    if (t) salida.push({ texto: t, pos: textoDesde });
  };
  while (i < html.length) {
    if (html.startsWith('<!--', i)) {
      cerrarTexto();
      const fin = html.indexOf('-->', i + 4);
      i = fin < 0 ? html.length : fin + 3;
      textoDesde = i;
      continue;
    }
    const etiqueta = /^<(\/?)([a-zA-Z][\w-]*|\uE000)/.exec(html.slice(i, i + 40));
    if (!etiqueta) {
      if (!texto) textoDesde = i;
      texto += html[i++];
      continue;
    }
    cerrarTexto();
    // Fin de la etiqueta, saltando las comillas de sus atributos.
    let j = i + etiqueta[0].length;
    let comilla = '';
    for (; j < html.length; j++) {
      const c = html[j];
      if (comilla) { if (c === comilla) comilla = ''; } else if (c === '"' || c === "'") comilla = c;
      else if (c === '>') break;
    }
    const nombre = etiqueta[2].toLowerCase();
    const cuerpo = html.slice(i + etiqueta[0].length, j);
    const pos = i;
    i = j + 1;
    textoDesde = i;
    if (etiqueta[1]) {
      const k = pila.map((e) => e.nombre).lastIndexOf(nombre);
      if (k >= 0) pila.length = k;
      if (conCuerpo && (nombre === 'title' || nombre === 'body')) visible = false;
      continue;
    }
    if (conCuerpo && (nombre === 'title' || nombre === 'body')) visible = true;
    const atr = leerAtributos(cuerpo);
    const clases = String(atr.class || '').split(/\s+/);
    const sinTraducir = 'data-sin-traducir' in atr || pila.some((e) => e.sinTraducir);
    const esPropio = sinTraducir || SIN_TEXTO.has(nombre) || CLASES_PROPIAS.some((c) => clases.includes(c)) || nombre === 'input';
    // Los atributos de las cajas de texto sí se traducen; los de lo propio, no.
    const cajaTexto = (nombre === 'input' || nombre === 'textarea') && !sinTraducir;
    if (visible && (cajaTexto || !(esPropio || propio()))) {
      for (const a of ATR) {
        const v = (atr[a] || '').replace(/\s+/g, ' ').trim();
        if (v) salida.push({ texto: v, pos, atributo: a });
      }
    }
    if (!VACIOS.has(nombre) && !cuerpo.trimEnd().endsWith('/')) pila.push({ nombre, propio: esPropio, sinTraducir });
  }
  cerrarTexto();
  return salida;
}

// --- JavaScript: de expresiones a plantillas ---

const LIMITE_VARIANTES = 64;
// Textos que la página ya escribe en inglés: se marcan para no pedirles traducción.
const ingles = (x) => x && new Set([...x].map((t) => INGLES + t));
// ¿Un objeto con un valor por idioma, { es: …, en: … }?
function porIdioma(n) {
  if (!n || n.type !== 'ObjectExpression') return false;
  const claves = n.properties.filter((p) => p.type === 'Property').map((p) => (p.key.type === 'Identifier' ? p.key.name : String(p.key.value)));
  return claves.includes('es') && claves.includes('en');
}
function unir(...conjuntos) {
  const r = new Set();
  for (const c of conjuntos) if (c) for (const x of c) r.add(x);
  return r;
}
// Todas las combinaciones; si son demasiadas, cada parte al menos una vez.
function producto(a, b) {
  const r = new Set();
  if (a.size * b.size <= LIMITE_VARIANTES) {
    for (const x of a) for (const y of b) r.add(x + y);
    return r;
  }
  const [a0] = a;
  const [b0] = b;
  for (const x of a) r.add(x + b0);
  for (const y of b) r.add(a0 + y);
  return r;
}
const soloHueco = () => new Set([HUECO]);

// Llamadas que dejan el texto tal cual o lo escapan.
const TRANSPARENTES = new Set(['esc', 'String']);
// Llamadas y métodos cuyo argumento de texto nunca es para leer.
const METODOS_TECNICOS = new Set(['querySelector', 'querySelectorAll', 'getElementById', 'closest', 'matches', 'createElement',
  'addEventListener', 'removeEventListener', 'removeAttribute', 'getAttribute', 'hasAttribute', 'toggleAttribute',
  'add', 'remove', 'toggle', 'contains', 'getItem', 'setItem', 'removeItem', 'startsWith', 'endsWith', 'includes',
  'indexOf', 'lastIndexOf', 'split', 'replace', 'replaceAll', 'test', 'match', 'exec', 'search', 'has', 'get', 'set', 'delete',
  'matchMedia', 'postMessage', 'open', 'transaction', 'objectStore', 'replaceState', 'pushState', 'assign',
  'createObjectStore', 'getContext', 'toDataURL', 'register', 'insertAdjacentHTML', 'padStart', 'padEnd', 'join',
  'toLocaleString', 'toLocaleDateString', 'toLocaleTimeString', 'decode', 'encode', 'lanzarGancho',
  'alGancho', 'hayGancho', 'consultarGancho', 'fetch', 'import', 'encodeURIComponent', 'decodeURIComponent', 'parseFloat',
  'parseInt', 'Number', 'mostrar', 'pedir', 'abrirDialogo', 'dispatchEvent', 'scrollIntoView', 'setProperty']);
const CONSTRUCTORES_TECNICOS = new Set(['URL', 'RegExp', 'Worker', 'Blob', 'Intl.NumberFormat', 'Intl.DateTimeFormat',
  'URLSearchParams', 'Event', 'CustomEvent', 'Error', 'TextDecoder', 'Intl.DisplayNames']);
// Atributos y propiedades que se ven, y las que no.
const PROPIEDADES_VISIBLES = new Set(['textContent', 'innerText', 'innerHTML', 'outerHTML', 'title', 'placeholder', 'alt', 'ariaLabel']);
const CLAVES_TECNICAS = new Set(['id', 'url', 'tipo', 'method', 'cache', 'credentials', 'type', 'role', 'model', 'keep_alive',
  'modo', 'valor', 'clase', 'accion', 'asistente', 'idioma', 'zona', 'codigo', 'estado', 'scope', 'block', 'behavior',
  'headers', 'body', 'signal', 'mode', 'tam', 'req', 'content', 'pg', 'ref', 'instr']);

function nombreLlamada(callee) {
  if (!callee) return '';
  if (callee.type === 'Identifier') return callee.name;
  if (callee.type === 'MemberExpression') {
    if (!callee.computed && callee.property.type === 'Identifier') return callee.property.name;
  }
  if (callee.type === 'Import') return 'import';
  return '';
}
function nombreConstructor(callee) {
  if (callee.type === 'Identifier') return callee.name;
  if (callee.type === 'MemberExpression' && callee.object.type === 'Identifier' && !callee.computed) return callee.object.name + '.' + callee.property.name;
  return '';
}

class Modulo {
  constructor(archivo, codigo, tipo) {
    this.archivo = archivo;
    this.rel = path.relative(PAGINA, archivo).startsWith('..') ? path.relative(RAIZ, archivo) : path.relative(PAGINA, archivo);
    this.ast = espree.parse(codigo, { ecmaVersion: 'latest', sourceType: tipo, loc: true, range: true });
    this.escopos = escopo.analyze(this.ast, { ecmaVersion: 2022, sourceType: tipo });
    this.padre = new Map();
    this.referencia = new Map();
    this.exportados = new Map();
    this.importados = new Map();
    const recorrer = (n, p) => {
      if (!n || typeof n.type !== 'string') return;
      this.padre.set(n, p);
      cadaHijo(n, (x) => recorrer(x, n));
    };
    recorrer(this.ast, null);
    for (const s of this.escopos.scopes) for (const r of s.references) this.referencia.set(r.identifier, r);
    const global = this.escopos.acquire(this.ast);
    const deModulo = global && global.childScopes.find((s) => s.type === 'module') || global;
    this.ambito = deModulo;
    for (const n of this.ast.body) {
      if (n.type === 'ImportDeclaration') {
        for (const e of n.specifiers) {
          const nombre = e.type === 'ImportSpecifier' ? e.imported.name : e.type === 'ImportDefaultSpecifier' ? 'default' : '*';
          this.importados.set(e.local.name, { desde: path.resolve(path.dirname(archivo), n.source.value), nombre });
        }
      } else if (n.type === 'ExportNamedDeclaration') {
        if (n.declaration) {
          const d = n.declaration;
          if (d.type === 'VariableDeclaration') for (const v of d.declarations) { if (v.id.type === 'Identifier') this.exportados.set(v.id.name, { local: v.id.name }); }
          else if (d.id) this.exportados.set(d.id.name, { local: d.id.name });
        }
        for (const e of n.specifiers || []) {
          if (n.source) this.exportados.set(e.exported.name, { desde: path.resolve(path.dirname(archivo), n.source.value), nombre: e.local.name });
          else this.exportados.set(e.exported.name, { local: e.local.name });
        }
      }
    }
  }
  linea(n) { return n.loc.start.line; }
  variableLocal(nombre) {
    return this.ambito && this.ambito.set.get(nombre);
  }
}

export class Recolector {
  constructor() {
    this.modulos = new Map();
    this.encontrados = []; // { texto, archivo, linea, atributo? }
    this.incrustadas = new Set(); // variables y funciones que se usan dentro de un texto mayor
    this.enteras = new Set(); // … y las que se usan como texto entero
  }

  modulo(archivo, tipo = 'module') {
    if (!this.modulos.has(archivo)) {
      if (!existsSync(archivo)) return null;
      this.modulos.set(archivo, new Modulo(archivo, readFileSync(archivo, 'utf8'), tipo));
    }
    return this.modulos.get(archivo);
  }
  // Todos los módulos que importa `entrada`, ella incluida.
  cargarDesde(entrada) {
    const pendientes = [entrada];
    while (pendientes.length) {
      const a = pendientes.pop();
      if (this.modulos.has(a)) continue;
      const m = this.modulo(a);
      if (!m) continue;
      for (const n of m.ast.body) {
        if ((n.type === 'ImportDeclaration' || n.type === 'ExportNamedDeclaration' || n.type === 'ExportAllDeclaration') && n.source) {
          pendientes.push(path.resolve(path.dirname(a), n.source.value));
        }
      }
    }
  }

  // La variable a la que se refiere un identificador: { mod, variable } o null.
  resolver(mod, id) {
    const ref = mod.referencia.get(id);
    let variable = ref && ref.resolved;
    if (!variable) return null;
    const def = variable.defs[0];
    if (def && def.type === 'ImportBinding') {
      const imp = mod.importados.get(variable.name);
      return imp ? this.exportado(imp.desde, imp.nombre) : null;
    }
    return { mod, variable };
  }
  exportado(archivo, nombre, vistos = new Set()) {
    const m = this.modulo(archivo);
    const clave = archivo + '#' + nombre;
    if (!m || vistos.has(clave)) return null;
    vistos.add(clave);
    const e = m.exportados.get(nombre);
    if (!e) return null;
    if (e.desde) return this.exportado(e.desde, e.nombre, vistos);
    const imp = m.importados.get(e.local);
    if (imp) return this.exportado(imp.desde, imp.nombre, vistos);
    const variable = m.variableLocal(e.local);
    return variable ? { mod: m, variable } : null;
  }

  // ¿Esta condición pregunta si la interfaz está en inglés? 'en' si es así, 'es' si al revés.
  preguntaIdioma(mod, n) {
    if (n.type === 'UnaryExpression' && n.operator === '!') {
      const r = this.preguntaIdioma(mod, n.argument);
      return r === 'en' ? 'es' : r === 'es' ? 'en' : '';
    }
    if (n.type === 'CallExpression' && n.callee.type === 'Identifier' && n.callee.name === 'EN_') return 'en';
    if (n.type === 'Identifier' && /^en$/i.test(n.name)) return 'en';
    if (n.type === 'BinaryExpression' && ['===', '==', '!==', '!='].includes(n.operator)) {
      const lit = [n.left, n.right].find((x) => x.type === 'Literal');
      if (lit && (lit.value === 'en' || lit.value === 'es')) {
        const igual = n.operator === '===' || n.operator === '==';
        return (lit.value === 'en') === igual ? 'en' : 'es';
      }
    }
    return '';
  }

  // Los objetos literales a los que puede referirse una expresión.
  objetos(mod, n, vistos = new Set()) {
    if (!n || vistos.has(n)) return [];
    vistos.add(n);
    if (n.type === 'ObjectExpression' || n.type === 'ArrayExpression') return [{ mod, n }];
    if (n.type === 'LogicalExpression') return [...this.objetos(mod, n.left, vistos), ...this.objetos(mod, n.right, vistos)];
    if (n.type === 'Identifier') {
      const r = this.resolver(mod, n);
      const def = r && r.variable.defs[0];
      if (!def || def.type !== 'Variable' || !def.node.init || def.node.id.type !== 'Identifier') return [];
      return this.objetos(r.mod, def.node.init, vistos);
    }
    if (n.type === 'MemberExpression') {
      const res = [];
      for (const o of this.objetos(mod, n.object, vistos)) {
        for (const v of this.miembros(o, n)) {
          for (const x of this.objetos(o.mod, v, vistos)) res.push({ ...x, ingles: o.ingles || porIdioma(o.n) });
        }
      }
      return res;
    }
    return [];
  }
  // Los valores de `o` que puede leer el acceso `acceso` (todos si la clave no se conoce). De un
  // objeto con un valor por idioma ({ es, en }), en inglés se lee el de "en".
  miembros(o, acceso) {
    const clave = !acceso.computed && acceso.property.type === 'Identifier' ? acceso.property.name
      : acceso.property.type === 'Literal' ? String(acceso.property.value) : null;
    if (o.n.type === 'ArrayExpression') return o.n.elements.filter(Boolean);
    const props = o.n.properties.filter((p) => p.type === 'Property');
    const nombre = (p) => (p.key.type === 'Identifier' ? p.key.name : String(p.key.value));
    if (porIdioma(o.n)) return props.filter((p) => nombre(p) === 'en').map((p) => p.value);
    if (clave === null) return props.map((p) => p.value);
    return props.filter((p) => nombre(p) === clave).map((p) => p.value);
  }

  // Conjunto de plantillas de texto de una expresión, o null si no es texto.
  valor(mod, n, dentro, pila = new Set()) {
    if (!n) return null;
    switch (n.type) {
      case 'Literal':
        if (typeof n.value === 'string') return new Set([n.value]);
        // Una cifra es una parte variable: la cubren las reglas, no el diccionario.
        if (typeof n.value === 'number') return soloHueco();
        return null;
      case 'TemplateLiteral': {
        let r = new Set([n.quasis[0].value.cooked]);
        n.expressions.forEach((e, k) => {
          r = producto(r, this.valor(mod, e, true, pila) || soloHueco());
          r = producto(r, new Set([n.quasis[k + 1].value.cooked]));
        });
        return r;
      }
      case 'BinaryExpression': {
        if (n.operator !== '+') return null;
        const a = this.valor(mod, n.left, true, pila);
        const b = this.valor(mod, n.right, true, pila);
        if (!a && !b) return null;
        return producto(a || soloHueco(), b || soloHueco());
      }
      case 'ConditionalExpression': {
        const idioma = this.preguntaIdioma(mod, n.test);
        // La página ya escribe en inglés lo de esa rama: se marca para no pedirle traducción.
        if (idioma === 'en') return ingles(this.valor(mod, n.consequent, dentro, pila));
        if (idioma === 'es') return ingles(this.valor(mod, n.alternate, dentro, pila));
        const a = this.valor(mod, n.consequent, dentro, pila);
        const b = this.valor(mod, n.alternate, dentro, pila);
        if (!a && !b) return null;
        return unir(a || soloHueco(), b || soloHueco());
      }
      case 'LogicalExpression': {
        const b = this.valor(mod, n.right, dentro, pila);
        if (n.operator === '&&') return b ? unir(b, new Set([''])) : null;
        const a = this.valor(mod, n.left, dentro, pila);
        if (!a && !b) return null;
        // `x || ''` y `x ?? 0` son x: el respaldo vacío no es otro texto.
        if (!a && [...b].every((x) => x === '' || x === HUECO)) return soloHueco();
        return unir(a || soloHueco(), b || soloHueco());
      }
      case 'SequenceExpression':
        return this.valor(mod, n.expressions.at(-1), dentro, pila);
      case 'AwaitExpression':
        return this.valor(mod, n.argument, dentro, pila);
      case 'Identifier':
        return this.valorDeVariable(mod, n, dentro, pila);
      case 'MemberExpression': {
        const objs = this.objetos(mod, n.object);
        if (!objs.length) return null;
        let r = null;
        for (const o of objs) {
          for (const v of this.miembros(o, n)) {
            const x = this.valor(o.mod, v, dentro, pila);
            if (x) r = unir(r, o.ingles || porIdioma(o.n) ? ingles(x) : x);
          }
        }
        return r;
      }
      case 'CallExpression': {
        const callee = n.callee;
        if (callee.type === 'Identifier' && TRANSPARENTES.has(callee.name)) {
          return this.valor(mod, n.arguments[0], dentro, pila) || soloHueco();
        }
        if (callee.type === 'Identifier') {
          const r = this.resolver(mod, callee);
          const fn = r && this.funcionDe(r);
          const selector = fn && this.selectorDeIdioma(r.mod, fn);
          if (selector) return ingles(this.valor(mod, n.arguments[selector.en], dentro, pila));
          if (fn) return this.valorDeFuncion(r, fn, dentro, pila);
        }
        return null;
      }
      default:
        return null;
    }
  }
  // Una función que solo elige entre dos de sus parámetros según el idioma, como
  // `(es, en) => (EN_() ? en : es)`: { es, en } con sus posiciones, o null.
  selectorDeIdioma(mod, fn) {
    const cuerpo = fn.expression ? fn.body
      : fn.body.body.length === 1 && fn.body.body[0].type === 'ReturnStatement' ? fn.body.body[0].argument : null;
    if (!cuerpo || cuerpo.type !== 'ConditionalExpression') return null;
    const idioma = this.preguntaIdioma(mod, cuerpo.test);
    const pos = (x) => fn.params.findIndex((p) => p.type === 'Identifier' && x.type === 'Identifier' && p.name === x.name);
    const [a, b] = [pos(cuerpo.consequent), pos(cuerpo.alternate)];
    if (!idioma || a < 0 || b < 0) return null;
    return idioma === 'en' ? { en: a, es: b } : { en: b, es: a };
  }
  // El nodo de función de una variable (declaración o constante con función), o null.
  funcionDe(r) {
    const def = r.variable.defs[0];
    if (!def) return null;
    if (def.type === 'FunctionName') return def.node;
    if (def.type === 'Variable' && def.node.init && /Function/.test(def.node.init.type)) return def.node.init;
    return null;
  }
  devoluciones(fn) {
    if (fn.expression) return [fn.body];
    const res = [];
    const buscar = (n) => {
      if (!n || typeof n.type !== 'string') return;
      if (n !== fn && /Function/.test(n.type)) return;
      if (n.type === 'ReturnStatement') { if (n.argument) res.push(n.argument); return; }
      cadaHijo(n, buscar);
    };
    buscar(fn.body);
    return res;
  }
  valorDeFuncion(r, fn, dentro, pila) {
    if (pila.has(fn)) return null;
    pila.add(fn);
    (dentro ? this.incrustadas : this.enteras).add(fn);
    let res = null;
    for (const e of this.devoluciones(fn)) {
      const x = this.valor(r.mod, e, dentro, pila);
      if (x) res = unir(res, x);
    }
    pila.delete(fn);
    return res;
  }
  valorDeVariable(mod, id, dentro, pila) {
    const r = this.resolver(mod, id);
    return r ? this.valorDe(r, dentro, pila, true) : null;
  }
  // El valor de una variable: lo inicial y lo asignado, cada uno seguido de todo lo que se le
  // añade con +=. `marcar`: apuntar si se usa dentro de un texto mayor o entera.
  valorDe(r, dentro, pila, marcar) {
    const v = r.variable;
    const def = v.defs[0];
    if (!def || def.type !== 'Variable' || def.node.id.type !== 'Identifier' || pila.has(v)) return null;
    if (CONSTANTES_NO_VISIBLES.has(v.name)) return null;
    pila.add(v);
    if (marcar) (dentro ? this.incrustadas : this.enteras).add(v);
    let bases = null;
    const añadidos = [];
    if (def.node.init) bases = unir(bases, this.valor(r.mod, def.node.init, dentro, pila) || soloHueco());
    for (const ref of v.references) {
      if (!ref.isWrite() || !ref.writeExpr || ref.writeExpr === def.node.init) continue;
      const x = this.valor(r.mod, ref.writeExpr, true, pila) || soloHueco();
      if (this.esAñadido(r.mod, ref.identifier)) añadidos.push(x);
      else bases = unir(bases, x);
    }
    pila.delete(v);
    if (!bases) return null;
    if ([...bases].every((b) => b === HUECO) && !añadidos.length) return null;
    let todo = bases;
    for (const a of añadidos) todo = producto(todo, a);
    return añadidos.length ? unir(bases, todo) : bases;
  }
  esAñadido(mod, id) {
    const p = mod.padre.get(id);
    return !!p && p.type === 'AssignmentExpression' && p.operator === '+=' && p.left === id;
  }
  // Variables que crecen con +=: su valor entero es un texto; cada trozo, no.
  conAñadidos(mod) {
    const res = [];
    for (const s of mod.escopos.scopes) {
      for (const v of s.variables) {
        const def = v.defs[0];
        if (!def || def.type !== 'Variable' || def.node.id.type !== 'Identifier') continue;
        if (v.references.some((ref) => ref.isWrite() && this.esAñadido(mod, ref.identifier))) res.push(v);
      }
    }
    return res;
  }
  // ¿Todas las lecturas de la variable son técnicas (selectores, claves, comparaciones, .length)?
  soloUsoTecnico(mod, v) {
    // Una función que se pasa el parámetro a sí misma no lo hace visible por eso.
    this.mirando = this.mirando || new Set();
    if (this.mirando.has(v)) return true;
    this.mirando.add(v);
    const lecturas = v.references.filter((ref) => ref.isRead());
    const r = lecturas.length > 0 && lecturas.every((ref) => {
      const p = mod.padre.get(ref.identifier);
      if (p && p.type === 'MemberExpression' && p.object === ref.identifier && !p.computed && p.property.name === 'length') return true;
      return this.contexto(mod, ref.identifier) === 'tecnico';
    });
    this.mirando.delete(v);
    return r;
  }

  // --- Raíces: expresiones de texto que no forman parte de otra mayor ---

  // ¿El valor de `n` se usa como texto visible según dónde está? 'visible', 'tecnico' o ''.
  contexto(mod, n) {
    const p = mod.padre.get(n);
    if (!p) return '';
    switch (p.type) {
      case 'ImportDeclaration': case 'ExportNamedDeclaration': case 'ExportAllDeclaration': case 'ImportExpression':
        return 'tecnico';
      case 'Property':
        if (p.key === n && !p.computed) return 'tecnico';
        if (p.value === n && porIdioma(mod.padre.get(p))) return 'tecnico';
        if (p.value === n) {
          const clave = p.key.type === 'Identifier' ? p.key.name : String(p.key.value);
          if (CLAVES_TECNICAS.has(clave)) return 'tecnico';
        }
        return '';
      case 'MemberExpression':
        return p.computed && p.property === n ? 'tecnico' : '';
      case 'BinaryExpression':
        return p.operator === '+' ? '' : 'tecnico';
      case 'SwitchCase':
        return p.test === n ? 'tecnico' : '';
      case 'AssignmentExpression': {
        if (p.right !== n || p.left.type !== 'MemberExpression') return '';
        const prop = !p.left.computed && p.left.property.name;
        if (PROPIEDADES_VISIBLES.has(prop)) return 'visible';
        if (p.left.object.type === 'MemberExpression' && ['dataset', 'style'].includes(p.left.object.property.name)) return 'tecnico';
        if (['className', 'href', 'src', 'type', 'id', 'accept', 'lang', 'value', 'name', 'referrerPolicy', 'decoding', 'fillStyle',
          'imageSmoothingQuality', 'cssText', 'hash', 'search'].includes(prop)) return 'tecnico';
        return '';
      }
      case 'NewExpression':
        return CONSTRUCTORES_TECNICOS.has(nombreConstructor(p.callee)) ? 'tecnico' : '';
      case 'CallExpression': {
        if (p.callee === n) return 'tecnico';
        if (p.callee.type === 'Identifier') {
          // Lo que se da a un selector de idioma ya está escrito en los dos.
          const r = this.resolver(mod, p.callee);
          const fn = r && this.funcionDe(r);
          if (fn && this.selectorDeIdioma(r.mod, fn)) return 'tecnico';
          // Un argumento que la función solo usa como clase, selector o clave no es para leer.
          const param = fn && fn.params[p.arguments.indexOf(n)];
          const v = param && param.type === 'Identifier' && r.mod.escopos.getDeclaredVariables(fn).find((x) => x.name === param.name);
          if (v && this.soloUsoTecnico(r.mod, v)) return 'tecnico';
        }
        const nombre = nombreLlamada(p.callee);
        if (['aviso', 'confirm', 'prompt', 'alert'].includes(nombre)) return p.arguments[0] === n ? 'visible' : 'tecnico';
        if (nombre === 'setAttribute') {
          if (p.arguments[0] === n) return 'tecnico';
          const a = p.arguments[0];
          return a && a.type === 'Literal' && ATR.includes(a.value) ? 'visible' : 'tecnico';
        }
        if (nombre === 'insertAdjacentHTML') return p.arguments[1] === n ? 'visible' : 'tecnico';
        if (METODOS_TECNICOS.has(nombre)) return 'tecnico';
        return '';
      }
      default:
        return '';
    }
  }
  // ¿`n` es una pieza de una expresión de texto mayor?
  esPieza(mod, n) {
    const p = mod.padre.get(n);
    if (!p) return false;
    if (p.type === 'BinaryExpression' && p.operator === '+') return true;
    if (p.type === 'TemplateLiteral') return true;
    if (p.type === 'ConditionalExpression' && p.test !== n) return true;
    if (p.type === 'LogicalExpression' && (p.operator !== '&&' || p.right === n)) return true;
    if (p.type === 'CallExpression' && p.callee.type === 'Identifier' && TRANSPARENTES.has(p.callee.name) && p.arguments[0] === n) return true;
    if (p.type === 'SequenceExpression' || p.type === 'AwaitExpression') return true;
    return false;
  }
  // La variable o función de la que `n` es el valor (inicial, asignado o devuelto), o null.
  dueño(mod, n) {
    const p = mod.padre.get(n);
    if (!p) return null;
    const variableDe = (id) => {
      const r = this.resolver(mod, id);
      return r ? r.variable : null;
    };
    if (p.type === 'VariableDeclarator' && p.init === n && p.id.type === 'Identifier') return variableDe(p.id);
    if (p.type === 'AssignmentExpression' && p.right === n && p.left.type === 'Identifier') return variableDe(p.left);
    if (p.type === 'ReturnStatement') {
      let f = p;
      while (f && !/Function/.test(f.type)) f = mod.padre.get(f);
      return f;
    }
    if (/ArrowFunction/.test(p.type) && p.body === n) return p;
    return null;
  }

  // Cómo se ve una raíz que solo aparece dentro de otro texto que el análisis no sigue.
  envolturaDe(mod, n) {
    const p = mod.padre.get(n);
    if (p && p.type === 'CallExpression' && p.arguments[1] === n && PIEZAS.argumentoDe.includes(nombreLlamada(p.callee))) return PIEZAS.progreso;
    let q = p;
    while (q && q.type === 'ArrayExpression') q = mod.padre.get(q);
    if (q && q.type === 'ReturnStatement') {
      let f = q;
      while (f && !/Function/.test(f.type)) f = mod.padre.get(f);
      const nombre = f && (f.id ? f.id.name : mod.padre.get(f)?.id?.name);
      if (PIEZAS.devueltoPor.includes(nombre)) return PIEZAS.progreso;
    }
    if (p && p.type === 'Property' && p.value === n && mod.rel === PIEZAS.catalogo.archivo && p.key.name === PIEZAS.catalogo.clave) {
      return PIEZAS.catalogo.envoltura;
    }
    return null;
  }

  // La línea de detalle de cada modelo del catálogo, como la dibuja el diálogo de modelos.
  lineasDeCatalogo(mod) {
    const res = [];
    const visitar = (n) => {
      if (!n || typeof n.type !== 'string') return;
      if (n.type === 'ObjectExpression') {
        const valor = (k) => n.properties.find((p) => p.key && p.key.name === k && p.value.type === 'Literal')?.value.value;
        const partes = PIEZAS.catalogo.linea.map(valor).filter(Boolean);
        if (valor('det') && partes.length > 1) res.push({ n, visible: true, valoresFijos: new Set([partes.join(' · ')]) });
      }
      cadaHijo(n, visitar);
    };
    visitar(mod.ast);
    return res;
  }

  recogerModulo(mod) {
    if (DENTRO_DE_RESPUESTAS.has(mod.rel)) return [];
    const raices = [];
    const crecen = new Set(this.conAñadidos(mod));
    const trozoDeOtra = (n) => {
      const p = mod.padre.get(n);
      if (p && p.type === 'AssignmentExpression' && p.operator === '+=' && p.right === n && p.left.type === 'Identifier') return true;
      if (p && p.type === 'VariableDeclarator' && p.init === n) return [...crecen].some((v) => v.defs[0].node === p);
      return false;
    };
    const visitar = (n) => {
      if (!n || typeof n.type !== 'string') return;
      if (n.type === 'VariableDeclarator' && n.id.type === 'Identifier' && CONSTANTES_NO_VISIBLES.has(n.id.name)) return;
      // Lo escrito por idioma ({ es, en }) ya está en los dos.
      if (porIdioma(n)) return;
      const esTexto = (n.type === 'Literal' && typeof n.value === 'string') || n.type === 'TemplateLiteral'
        || (n.type === 'BinaryExpression' && n.operator === '+') || n.type === 'ConditionalExpression' || n.type === 'LogicalExpression'
        || (n.type === 'CallExpression' && n.callee.type === 'Identifier' && TRANSPARENTES.has(n.callee.name));
      const esNombre = n.type === 'Identifier' || n.type === 'MemberExpression' || n.type === 'CallExpression';
      if ((esTexto || esNombre) && !this.esPieza(mod, n) && !trozoDeOtra(n)) {
        const ctx = this.contexto(mod, n);
        if (ctx !== 'tecnico' && (esTexto || ctx === 'visible')) raices.push({ n, visible: ctx === 'visible' });
      }
      cadaHijo(n, visitar);
    };
    visitar(mod.ast);
    if (mod.rel === PIEZAS.catalogo.archivo) raices.push(...this.lineasDeCatalogo(mod));
    for (const r of raices) {
      if (r.valoresFijos) { r.valores = r.valoresFijos; continue; }
      if (r.n.type === 'Identifier' && !r.visible) continue;
      r.valores = this.valor(mod, r.n, false);
      r.envoltura = this.envolturaDe(mod, r.n);
    }
    for (const v of crecen) {
      const valores = this.valorDe({ mod, variable: v }, false, new Set(), false);
      if (valores) raices.push({ n: v.defs[0].node, variable: v, valores });
    }
    return raices.filter((r) => r.valores).map((r) => ({ ...r, mod }));
  }

  // La función con nombre que contiene a `n`, o null.
  funcionQueContiene(mod, n) {
    for (let f = mod.padre.get(n); f; f = mod.padre.get(f)) {
      if (!/Function/.test(f.type)) continue;
      const nombre = f.id ? f.id.name : mod.padre.get(f)?.id?.name;
      if (nombre) return nombre;
    }
    return null;
  }
  // ¿La raíz solo acaba en lo que recibe el modelo?
  soloAlModelo(mod, n, dueño) {
    if (AL_MODELO.has(this.funcionQueContiene(mod, n))) return true;
    let v = dueño && dueño.defs ? dueño : null;
    if (!v) {
      // El valor de una propiedad de un objeto constante: cuenta la constante.
      let q = mod.padre.get(n);
      while (q && (q.type === 'Property' || q.type === 'ObjectExpression' || q.type === 'ArrayExpression')) q = mod.padre.get(q);
      if (q && q.type === 'VariableDeclarator' && q.id.type === 'Identifier') v = this.resolver(mod, q.id)?.variable;
    }
    const lecturas = v ? v.references.filter((ref) => ref.isRead()) : [];
    return lecturas.length > 0 && lecturas.every((ref) => AL_MODELO.has(this.funcionQueContiene(mod, ref.identifier)));
  }

  // Textos de una raíz ya evaluada.
  anotar(r) {
    const dueño = r.variable || this.dueño(r.mod, r.n);
    if (this.soloAlModelo(r.mod, r.n, dueño)) return;
    if (dueño && this.incrustadas.has(dueño) && !this.enteras.has(dueño)) return;
    if (dueño && dueño.defs && this.soloUsoTecnico(r.mod, dueño)) return;
    const linea = r.mod.linea(r.n);
    for (const plantilla of r.valores) {
      if (pareceMarcado(plantilla)) {
        for (const t of textosDeMarcado(plantilla)) this.encontrar(t.texto, r.mod.rel, linea, t.atributo);
      } else if (r.visible || pareceTextoVisible(plantilla)) {
        const t = plantilla.replace(/\s+/g, ' ').trim();
        if (!r.envoltura || (r.envoltura === PIEZAS.progreso && !t.includes(HUECO))) this.encontrar(t, r.mod.rel, linea);
        if (r.envoltura) this.encontrar(r.envoltura.replace('§', t), r.mod.rel, linea);
      }
    }
  }
  encontrar(texto, archivo, linea, atributo) {
    const t = texto.trim();
    if (!t || !/[A-Za-zÁÉÍÓÚáéíóúñÑ]/.test(t.split(HUECO).join(''))) return;
    if (NO_SE_MUESTRAN.has(t) || t.includes(INGLES)) return;
    this.encontrados.push({ texto: t, archivo, linea, atributo });
  }

  recogerHtml(archivo) {
    const html = readFileSync(archivo, 'utf8');
    const rel = path.relative(RAIZ, archivo);
    const lineaDe = (pos) => html.slice(0, pos).split('\n').length;
    for (const t of textosDeMarcado(html, { conCuerpo: true })) this.encontrar(t.texto, rel, lineaDe(t.pos), t.atributo);
  }

  // Cuerpos {"error": …} fijos del lanzador: la página los enseña tal cual.
  recogerLanzador() {
    if (!existsSync(LANZADOR)) return;
    for (const f of readdirSync(LANZADOR).filter((x) => x.endsWith('.cpp')).sort()) {
      const codigo = readFileSync(path.join(LANZADOR, f), 'utf8');
      const re = /\\?"error\\?":\s*\\?"((?:[^"\\]|\\u[0-9a-f]{4})+)\\?"/g;
      let m;
      while ((m = re.exec(codigo))) {
        const texto = m[1].replace(/\\u([0-9a-f]{4})/gi, (_, h) => String.fromCharCode(parseInt(h, 16)));
        if (pareceTextoVisible(texto)) this.encontrar(texto, path.relative(RAIZ, path.join(LANZADOR, f)), codigo.slice(0, m.index).split('\n').length);
      }
    }
  }
}

// --- Páginas ---

const cargaI18n = (html) => /<script[^>]+src="[^"]*\bi18n\.js/.test(html);
function guionesDeWeb(html) {
  const r = [];
  for (const m of html.matchAll(/<script[^>]+src="([^"?#]+)/g)) {
    const f = path.join(WEB, m[1]);
    if (!m[1].includes('i18n.js') && existsSync(f)) r.push(f);
  }
  return r;
}
// Las páginas traducidas: sus HTML, sus guiones de web/ y la entrada de sus módulos.
export function paginasTraducidas() {
  const res = [];
  for (const d of readdirSync(PAGINA, { withFileTypes: true }).filter((x) => x.isDirectory() && !NO_PAGINAS.has(x.name))) {
    const dir = path.join(PAGINA, d.name);
    const entrada = path.join(dir, 'principal.js');
    const htmls = readdirSync(dir).filter((f) => f.endsWith('.html')).map((f) => path.join(dir, f));
    const propia = `${d.name}.js`;
    for (const f of existsSync(WEB) ? readdirSync(WEB).filter((x) => x.endsWith('.html')) : []) {
      const h = readFileSync(path.join(WEB, f), 'utf8');
      if (h.includes(`src="${propia}`)) htmls.push(path.join(WEB, f));
    }
    // Una página sin HTML propio a la vista cuenta como traducida; con él, solo si carga i18n.js.
    if (htmls.length && !htmls.some((h) => cargaI18n(readFileSync(h, 'utf8')))) continue;
    if (!existsSync(entrada) && !htmls.length) continue;
    res.push({ nombre: d.name, entrada: existsSync(entrada) ? entrada : null, htmls });
  }
  return res;
}

// Los textos visibles de un módulo suelto (para probar el recolector): plantillas con {x}.
export function textosDeModulo(codigo, nombre = 'chat/prueba.js') {
  const rec = new Recolector();
  const archivo = path.join(PAGINA, nombre);
  rec.modulos.set(archivo, new Modulo(archivo, codigo, 'module'));
  for (const r of rec.recogerModulo(rec.modulos.get(archivo))) rec.anotar(r);
  return [...new Set(rec.encontrados.map((e) => verHuecos(e.texto) + (e.atributo ? ` [${e.atributo}]` : '')))];
}

// Todos los textos visibles de las páginas traducidas: [{ texto, archivo, linea, atributo }].
export function recogerTextos() {
  const rec = new Recolector();
  const guiones = new Set();
  for (const p of paginasTraducidas()) {
    if (p.entrada) rec.cargarDesde(p.entrada);
    for (const h of p.htmls) {
      rec.recogerHtml(h);
      for (const g of guionesDeWeb(readFileSync(h, 'utf8'))) guiones.add(g);
    }
  }
  for (const g of guiones) rec.modulo(g, 'script');
  // Primero se evalúa todo (así se sabe qué se usa dentro de textos mayores), luego se anota.
  const raices = [];
  for (const m of [...rec.modulos.values()].sort((a, b) => a.rel.localeCompare(b.rel))) raices.push(...(rec.recogerModulo(m) || []));
  for (const r of raices) rec.anotar(r);
  rec.recogerLanzador();
  // Uno por texto, en su primera aparición.
  const vistos = new Map();
  for (const e of rec.encontrados) if (!vistos.has(e.texto)) vistos.set(e.texto, e);
  return [...vistos.values()];
}

// Lo que falta: textos fijos sin traducción, y textos con partes variables sin regla fuera de
// los conocidos (SIN_REGLA). `conocidos`: los de SIN_REGLA que se han visto.
export async function revisar(textos = recogerTextos(), capa = null) {
  capa = capa || await cargarCapa();
  const faltan = [];
  const sinRegla = [];
  const conocidos = new Set();
  for (const e of textos) {
    // Nombres, cifras y signos se quedan como están.
    if (!palabrasPropias(e.texto).length || cubierto(capa, e.texto)) continue;
    const visto = verHuecos(e.texto);
    if (SIN_REGLA.has(visto)) conocidos.add(visto);
    else if (!e.texto.includes(HUECO)) faltan.push(e);
    else sinRegla.push(e);
  }
  return { faltan, sinRegla, conocidos, capa };
}

const lugar = (e) => `${e.archivo}:${e.linea}${e.atributo ? ` [${e.atributo}]` : ''}`;

async function principal() {
  const { faltan, sinRegla, conocidos } = await revisar();
  for (const e of faltan) console.log(`${lugar(e)}\t${e.texto}`);
  for (const e of sinRegla) console.log(`${lugar(e)}\tsin regla: ${verHuecos(e.texto)}`);
  const perdidos = [...SIN_REGLA.keys()].filter((k) => !conocidos.has(k));
  for (const k of perdidos) console.log(`ya no aparece (quitar de SIN_REGLA): ${k}`);
  const total = faltan.length + sinRegla.length + perdidos.length;
  if (total) console.log(`\n${faltan.length} sin traducción, ${sinRegla.length} sin regla, ${perdidos.length} conocidos que ya no aparecen`);
  process.exitCode = total ? 1 : 0;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) await principal();
