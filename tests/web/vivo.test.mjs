// Respuesta en vivo por bloques: lo que se fija en cada corte, más el último bloque dibujado
// de nuevo, da siempre lo mismo que dibujar la respuesta entera.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ultimoCorte } from '../../pagina/chat/hilo/vivo.js';
import { markdown } from '../../pagina/chat/markdown/markdown.js';
import { markdownLargo } from '../comun/respuesta-larga.mjs';

// Los bloques "lista" y "documento" leen el idioma de window.IDIOMA al dibujarse.
globalThis.window = globalThis;

// Deja crecer `texto` de `paso` en `paso` caracteres como en vivo y compara en cada momento.
function crecer(texto, paso) {
  let fijo = 0;
  let html = '';
  let cortes = 0;
  for (let n = Math.min(paso, texto.length); ; n = Math.min(n + paso, texto.length)) {
    const parcial = texto.slice(0, n);
    const corte = ultimoCorte(parcial, fijo);
    assert.ok(corte >= fijo && corte <= n);
    if (corte > fijo) {
      html += markdown(parcial.slice(fijo, corte));
      fijo = corte;
      cortes++;
    }
    assert.equal(html + markdown(parcial.slice(fijo)), markdown(parcial), `${JSON.stringify(parcial.slice(-80))} (${n} de ${texto.length})`);
    if (n === texto.length) return { cortes, fijo };
  }
}

test('por bloques da lo mismo que entero en cada momento: casos difíciles, carácter a carácter', () => {
  const casos = [
    'Hola\n\nmundo',
    'párrafo\n\n```js\nconst a = 1;\n\nconst b = 2;\n```\n\ndespués',
    '```\nabierto\n\n\nsin cerrar',
    'texto ``` en línea\n\nque abre un bloque\n\nhasta el final',
    '``````\n\nseis comillas',
    '| a | b |\n|---|---|\n| 1 | 2 |\n\n| c |\n\n> cita\n> sigue\n\n> otra',
    '- uno\n- dos\n\n- tres\n\n1. a\n2) b\n\n---\n\n# Título\n\n## Otro\n\ntexto *fino* y **grueso** `código`',
    'con\r\nretornos\r\n\r\ny\r\rmás\n\nfin',
    'nulo ``\u0000`js\nx\n\ny\n```\n\nz',
    '[enlace](https://ejemplo.es)\n\n[^1] cita\n\n\n\n   \n\nespacios',
    '```lista\n# Compra\n- pan\n\n- leche\n```\n\n```documento\nQuerida Ana:\n\nHola.\n```',
  ];
  for (const texto of casos) crecer(texto, 1);
});

test('una respuesta larga se fija a medida que llega y deja poco por dibujar cada vez', () => {
  const texto = markdownLargo(30 * 1024);
  const { cortes, fijo } = crecer(texto, 40);
  assert.ok(cortes > 50, `cortes: ${cortes}`);
  // Lo que queda por dibujar al final es el último bloque, no la respuesta.
  assert.ok(texto.length - fijo < 2000, `sin fijar: ${texto.length - fijo}`);
});
