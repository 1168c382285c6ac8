// El visor de Markdown de la página frente a markdown-it y marked, en Node, con las mismas
// entradas de 100 KB: prosa, código, tablas y citas, y la respuesta mezclada del banco de la
// página. Los dos de fuera se instalan solo para esto (bench/.pares/node_modules, que git no ve):
//   npm install --no-save --prefix bench/.pares markdown-it marked
//   node bench/pagina-markdown.mjs [--kb 100] [--rondas 15] [--rapido]
// Cada ronda pasa los tres visores, por turnos, sobre la misma entrada durante al menos
// MIN_MS de CPU cada uno; se cuenta la CPU del proceso (usuario + sistema), no el reloj: la
// máquina es compartida. La cifra es la mediana de las rondas, y la razón se calcula ronda a
// ronda (caudal propio / caudal del otro: más de 1 es que el nuestro es más rápido).
// Se mide lo que paga la página: la salida hecha una sola cadena, como la necesita innerHTML.
// markdown-it y marked la devuelven como cuerda (concatenaciones que V8 no ha juntado aún) y
// medir solo su `.length` no pagaría esa copia; `aplanar` la obliga igual en los tres.
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { markdownLargo } from '../tests/comun/respuesta-larga.mjs';

const AQUI = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const opcion = (n, omision) => { const i = args.indexOf(n); return i >= 0 ? args[i + 1] : omision; };
const RAPIDO = args.includes('--rapido');
const KB = Number(opcion('--kb', 100));
const RONDAS = Number(opcion('--rondas', RAPIDO ? 3 : 15));
const MIN_MS = RAPIDO ? 100 : 300;

// Los bloques «lista» y «documento» del visor miran el idioma en window.
globalThis.window ??= globalThis;
const { markdown } = await import('../pagina/chat/markdown/markdown.js');

export function cargarPares(dir = path.join(AQUI, '.pares')) {
  const requerir = createRequire(path.join(dir, 'x.js'));
  const MarkdownIt = requerir('markdown-it');
  const { marked } = requerir('marked');
  const version = (n) => requerir(`${n}/package.json`).version;
  // markdown-it con su configuración por omisión (sin HTML crudo: como el nuestro, nada del
  // modelo pasa como marcado); marked también por omisión (GFM, que deja pasar el HTML crudo).
  const md = new MarkdownIt();
  return {
    'markdown-it': { version: version('markdown-it'), dibujar: (t) => md.render(t) },
    marked: { version: version('marked'), dibujar: (t) => marked.parse(t) },
  };
}

// Las entradas: los bloques de una respuesta larga repartidos por clase hasta `bytes` cada una.
// En las citas, cada línea acaba con su marca [^n] y la respuesta trae el mapa de fuentes (el
// nuestro las dibuja como enlaces; los otros dos las dejan como texto).
export function entradas(bytes) {
  const bloques = markdownLargo(bytes * 30).split('\n\n');
  const clase = (b) => (b.startsWith('```') ? 'código' : b.startsWith('|') ? 'tablas' : b.startsWith('>') ? 'citas' : 'prosa');
  const porClase = { prosa: [], 'código': [], tablas: [], citas: [] };
  const largo = { prosa: 0, 'código': 0, tablas: 0, citas: 0 };
  let n = 0;
  for (const b of bloques) {
    const c = clase(b);
    if (largo[c] >= bytes) continue;
    const bloque = c === 'citas' ? b.replace(/\.$/gm, () => ` [^${(n++ % 9) + 1}].`) : b;
    porClase[c].push(bloque);
    largo[c] += Buffer.byteLength(bloque) + 2;
  }
  const citas = Object.fromEntries(Array.from({ length: 9 }, (_, k) => [k + 1, { url: `https://ejemplo.org/fuente/${k + 1}`, titulo: `Fuente ${k + 1}` }]));
  const salida = Object.entries(porClase).map(([nombre, xs]) => ({ nombre, texto: xs.join('\n\n'), citas }));
  salida.push({ nombre: 'mezcla', texto: markdownLargo(bytes), citas });
  for (const e of salida) if (Buffer.byteLength(e.texto) < bytes * 0.9) throw new Error(`entrada corta: ${e.nombre}`);
  return salida;
}

// Leer un carácter de una cuerda hace que V8 la copie entera en una cadena plana (y la deje
// así): la misma copia que hace innerHTML, sin añadir un recorrido propio a ninguno de los tres.
export const aplanar = (html) => { html.charCodeAt(html.length >> 1); return html; };
const cpu = () => { const u = process.cpuUsage(); return (u.user + u.system) / 1000; };
// Veces que cabe el dibujo en MIN_MS de CPU: ms de CPU por dibujo.
function medir(dibujar) {
  const desde = cpu();
  let veces = 0;
  let hecho;
  do { hecho = aplanar(dibujar()); veces++; } while (cpu() - desde < MIN_MS);
  if (!hecho.length) throw new Error('dibujo vacío');
  return (cpu() - desde) / veces;
}
const mediana = (xs) => { const s = [...xs].sort((a, b) => a - b); const n = s.length; return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2; };
// Etiquetas de bloque del HTML de cada visor: que los tres entienden lo mismo de la entrada.
const ETIQUETAS = ['p', 'li', 'table', 'tr', 'pre', 'blockquote', 'h2', 'h3', 'strong', 'em', 'code', 'a'];
const cuenta = (html) => Object.fromEntries(ETIQUETAS.map((t) => [t, (html.match(new RegExp(`<${t}[ >]`, 'g')) ?? []).length]));

export function compararVisores({ bytes = KB * 1024, rondas = RONDAS, log = () => {} } = {}) {
  const pares = cargarPares();
  const visores = { brisel: { version: 'página', dibujar: null }, ...pares };
  const resultados = [];
  for (const e of entradas(bytes)) {
    visores.brisel.dibujar = (t) => markdown(t, e.citas);
    const nombres = Object.keys(visores);
    const ms = Object.fromEntries(nombres.map((n) => [n, []]));
    // Calentar: el JIT de V8 no debe contar en la primera ronda de nadie.
    for (const n of nombres) for (let k = 0; k < 5; k++) aplanar(visores[n].dibujar(e.texto));
    for (let r = 0; r < rondas; r++) {
      // Por turnos y girando el orden: la carga de la máquina cae por igual en los tres.
      for (let k = 0; k < nombres.length; k++) { const n = nombres[(r + k) % nombres.length]; ms[n].push(medir(() => visores[n].dibujar(e.texto))); }
    }
    const kb = Buffer.byteLength(e.texto) / 1024;
    const fila = { entrada: e.nombre, kb, etiquetas: {}, visores: {} };
    for (const n of nombres) {
      fila.etiquetas[n] = cuenta(visores[n].dibujar(e.texto));
      fila.visores[n] = { ms: mediana(ms[n]), min: Math.min(...ms[n]), max: Math.max(...ms[n]), mbs: kb / 1024 / (mediana(ms[n]) / 1000) };
      if (n !== 'brisel') {
        const razones = ms.brisel.map((x, r) => ms[n][r] / x);
        fila.visores[n].razon = { mediana: mediana(razones), min: Math.min(...razones), max: Math.max(...razones) };
      }
    }
    log(`  ${e.nombre}: ${nombres.map((n) => `${n} ${fila.visores[n].ms.toFixed(2)} ms`).join(', ')}`);
    resultados.push(fila);
  }
  return { versiones: Object.fromEntries(Object.entries(pares).map(([n, v]) => [n, v.version])), resultados };
}

const f = (x, d = 2) => x.toFixed(d).replace('.', ',');
export function informeVisores({ versiones, resultados }) {
  const L = ['## Visor de Markdown frente a markdown-it y marked', '',
    `markdown-it ${versiones['markdown-it']} y marked ${versiones.marked}, con su configuración por omisión, en Node ${process.version}. ` +
    `CPU por dibujo, con la salida hecha una sola cadena como la pide innerHTML; mediana de ${RONDAS} rondas; razón = caudal propio / caudal del otro, ronda a ronda (mediana, mín–máx).`, '',
    '| Entrada | KB | Página: ms (MB/s) | markdown-it: ms (MB/s) | marked: ms (MB/s) | Razón frente a markdown-it | Razón frente a marked |',
    '|---|---|---|---|---|---|---|'];
  for (const r of resultados) {
    const c = (n) => `${f(r.visores[n].ms)} (${f(r.visores[n].mbs, 1)})`;
    const z = (n) => { const q = r.visores[n].razon; return `${f(q.mediana)} (${f(q.min)}–${f(q.max)})`; };
    L.push(`| ${r.entrada} | ${f(r.kb, 1)} | ${c('brisel')} | ${c('markdown-it')} | ${c('marked')} | ${z('markdown-it')} | ${z('marked')} |`);
  }
  L.push('', 'Lo que entendió cada visor (etiquetas de apertura; página / markdown-it / marked):', '');
  for (const r of resultados) {
    const distintas = ETIQUETAS.filter((t) => r.etiquetas.brisel[t] || r.etiquetas['markdown-it'][t] || r.etiquetas.marked[t])
      .map((t) => `${t} ${r.etiquetas.brisel[t]}/${r.etiquetas['markdown-it'][t]}/${r.etiquetas.marked[t]}`);
    L.push(`- ${r.entrada}: ${distintas.join(', ')}`);
  }
  return L.join('\n') + '\n';
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const r = compararVisores({ log: (...a) => console.error(...a) });
  console.log(informeVisores(r));
}
