// Un corpus variado de Markdown, siempre el mismo, y la huella de lo que el visor dibuja con él.
// Con la huella guardada (markdown-variado.json) la prueba comprueba que un cambio del visor
// deja su salida igual byte a byte. Solo si la salida debe cambiar a propósito se rehace:
//   node tests/fijos/markdown-variado.mjs --escribir
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { azar, markdownLargo } from '../comun/respuesta-larga.mjs';

const HUELLAS = fileURLToPath(new URL('./markdown-variado.json', import.meta.url));

// Piezas que tocan cada regla del visor y sus bordes: vallas abiertas, cerradas, pegadas y con
// lengua rara, los bloques «lista» y «documento», caracteres de marcado en todas partes, citas
// con fuente buena, mala o ausente, tablas, rayas, listas y finales de línea de todo tipo.
const PIEZAS = [
  'texto llano', 'año & niño', '<b>negrita cruda</b>', '"comillas" y \'apóstrofos\'', 'a < b > c', '&amp; ya escapado',
  '**fuerte**', '*énfasis*', ' *suelto* ', '`código ${x} <y> & "z"`', '``', '`a` y `b`', '***', '* * *', '---', '___', '_ _ _',
  '# T1', '## T2', '### T3', '#### T4', '##### cinco', '#sin', '- a', '* b', '• c', '1. uno', '2) dos', '  - anidada',
  '> cita', '>pegada', '> **cita** fuerte', '&gt; ya', '| a | b |', '|---|:-:|', '| `x` | **y** |', '|solo|', '| a | b',
  '[enlace](https://ejemplo.org/a?b=1&c="2")', '[malo](javascript:alert(1))', '[x](http://a.b/<c>)', '[[doble]](https://a.b)',
  '[^1]', '[^2]', '[^3]', '[^9]', '[^x]', 'frase[^1].', '```', '```js', '```python\nprint("hola <mundo>")\n```',
  '```\nsin lengua & <etiqueta>\n```', '```lista\n# Compra\n- [ ] Pan\n- [x] Leche & miel\n3.5 kg\n```',
  '```documento\nEstimado "señor":\n\nLe **escribo** <hoy>.\n```', '```c++ resto de línea\nint a<b>;\n```', '````', '```js\nabierto <sin cerrar>',
  '\u0000', '\u00000\u0000', '🙂', 'é\u0301', '\t', '    sangrado', 'línea\r\nwindows', 'línea\rvieja', '\n', '\n\n', ' ',
];
const CITAS = [
  undefined,
  {},
  { 1: { url: 'https://ejemplo.org/1', titulo: 'Uno "con" <comillas>' }, 2: { url: 'javascript:alert(1)' },
    3: { url: 'https://ejemplo.org/3?a=1&b=2' }, 9: { url: 'http://ejemplo.org/9', titulo: '' } },
];
const SEPARADORES = ['', ' ', '\n', '\n', '\n\n', '\r\n'];

export function corpusMarkdown() {
  const r = azar(0x6d61726b);
  const uno = (xs) => xs[Math.floor(r() * xs.length)];
  const casos = [];
  for (let k = 0; k < 600; k++) {
    let src = '';
    for (let n = 1 + Math.floor(r() * 14); n > 0; n--) src += uno(PIEZAS) + uno(SEPARADORES);
    casos.push({ src, citas: uno(CITAS), idioma: k % 3 === 0 ? 'en' : 'es' });
  }
  // Respuestas largas enteras (todas las clases de bloque juntas) y trozos suyos cortados en
  // cualquier sitio, como los que se redibujan mientras llega la respuesta.
  const largo = markdownLargo(40 * 1024);
  for (const idioma of ['es', 'en']) casos.push({ src: largo, citas: CITAS[2], idioma });
  for (let k = 0; k < 60; k++) {
    const desde = Math.floor(r() * largo.length);
    casos.push({ src: largo.slice(desde, desde + Math.floor(r() * 3000)), citas: uno(CITAS), idioma: 'es' });
  }
  return casos;
}

// Dibuja un caso en su idioma (los bloques especiales leen window.IDIOMA al dibujarse).
export function dibujarCaso(markdown, { src, citas, idioma }) {
  globalThis.window ??= globalThis;
  if (idioma === 'en') globalThis.IDIOMA = 'en';
  try {
    return markdown(src, citas);
  } finally {
    delete globalThis.IDIOMA;
  }
}

export const huella = (html) => createHash('sha256').update(html).digest('hex').slice(0, 24);
export const huellasGuardadas = () => JSON.parse(readFileSync(HUELLAS, 'utf8'));

if (process.argv[1] === fileURLToPath(import.meta.url) && process.argv.includes('--escribir')) {
  const { markdown } = await import('../../pagina/chat/markdown/markdown.js');
  const huellas = corpusMarkdown().map((c) => huella(dibujarCaso(markdown, c)));
  writeFileSync(HUELLAS, JSON.stringify(huellas, null, 0).replace(/","/g, '",\n"') + '\n');
  console.log(`${huellas.length} huellas en ${HUELLAS}`);
}
