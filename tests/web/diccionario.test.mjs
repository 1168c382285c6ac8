// Todo texto en español que la página puede enseñar tiene su inglés: una entrada del diccionario
// o una regla. El recolector (scripts/textos-sin-traducir.mjs) los saca del código sin ejecutarlo;
// aquí se comprueba que no falta ninguno y que el recolector ve lo que se ve y nada más.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { RAIZ } from '../comun/lanzador.mjs';
import { D } from '../../pagina/i18n/diccionario.js';
import {
  SIN_REGLA, cargarCapa, pareceEspanol, recogerTextos, revisar, textosDeModulo, verHuecos,
} from '../../scripts/textos-sin-traducir.mjs';

const textos = recogerTextos();

test('ningún texto de la página se queda sin inglés, salvo los conocidos sin regla, que siguen ahí', async () => {
  const { faltan, sinRegla, conocidos } = await revisar(textos);
  const ver = (l) => l.map((e) => `${e.archivo}:${e.linea} ${verHuecos(e.texto)}`);
  assert.deepEqual(ver(faltan), []);
  assert.deepEqual(ver(sinRegla), []);
  assert.deepEqual([...SIN_REGLA.keys()].filter((k) => !conocidos.has(k)), []);
  // La orden de línea dice lo mismo con su código de salida.
  const r = spawnSync(process.execPath, [path.join(RAIZ, 'scripts/textos-sin-traducir.mjs')], { encoding: 'utf8' });
  assert.equal(r.status, 0, r.stdout + r.stderr);
});

test('un texto que pierde su entrada sale con su archivo y línea; uno con cifras sin regla, también', async () => {
  const capa = await cargarCapa();
  const antes = await revisar(textos, capa);
  const nuevos = (r, l) => r[l].filter((e) => !antes[l].includes(e));
  const sinEntrada = new Map(D);
  sinEntrada.delete('Cambiar nombre');
  sinEntrada.delete('Otra respuesta');
  const faltan = nuevos(await revisar(textos, { ...capa, D: sinEntrada }), 'faltan');
  assert.deepEqual(faltan.map((e) => `${e.archivo}:${e.texto}`).sort(),
    ['chat/hilo/hilo.js:Otra respuesta', 'chat/lista/lista.js:Cambiar nombre']);
  assert.ok(faltan.every((e) => Number.isInteger(e.linea) && e.linea > 1));
  // Sin la regla de «Ahora usas {x}», el aviso de cambiar de modelo se queda sin cubrir.
  const sinRegla = capa.R.filter(([patron]) => !patron.test('Ahora usas Brisel Mini'));
  const r = nuevos(await revisar(textos, { ...capa, R: sinRegla }), 'sinRegla');
  assert.deepEqual(r.map((e) => verHuecos(e.texto)), ['Ahora usas {x}', 'Ahora usas Brisel {x}']);
});

test('el recolector ve el marcado, los avisos y lo que se compone; no ve código, claves ni lo que ya va en inglés', () => {
  for (const [codigo, esperado] of [
    ["aviso('Nombre guardado'); confirm('¿Seguro?');", ['Nombre guardado', '¿Seguro?']],
    // Una frase corta sin tildes no es un selector aunque acabe en punto; un selector sigue sin serlo.
    ["const td = el('td', 'vacio', 'Sin movimientos.'); el.querySelector('.lista .fila.activa');", ['Sin movimientos.']],
    // Marcado: cada nodo de texto por separado y los cuatro atributos; lo propio no.
    [`el.innerHTML = '<p class="nota">Escribe <b>BORRAR</b> para confirmar</p>'
      + '<input placeholder="Tu nombre" title="Nombre"><span data-sin-traducir>Ana <i>López</i></span><code>npm run</code>';`,
    ['Escribe', 'BORRAR', 'para confirmar', 'Nombre [title]', 'Tu nombre [placeholder]']],
    // Constantes, funciones y condiciones se siguen hasta el texto entero, con huecos donde va lo variable.
    [`const PREFIJO = 'Ahora usas '; function nombre(id) { return 'Brisel ' + id; }
      export function f(id, n) { aviso(PREFIJO + nombre(id)); b.textContent = n === 1 ? 'Una conversación' : n + ' conversaciones'; }`,
    ['Ahora usas Brisel {x}', 'Una conversación', '{x} conversaciones']],
    // Un texto que crece con += es uno solo.
    [`let t = 'Preparando… ' + s + ' s'; if (s > 8) t += ' (tarda más)'; nodo.title = t;`,
      ['Preparando… {x} s', 'Preparando… {x} s (tarda más)']],
    // Lo técnico: selectores, clases, claves, comparaciones, direcciones, medios.
    [`document.querySelector('#lista .conv'); el.classList.add('oculto'); localStorage.getItem('brisel_idioma');
      if (x === 'Hoy mismo') f(); fetch('/nube/info?idioma=es'); el.className = 'btn lima peq';
      const MQ = '(max-width: 720px)'; matchMedia(MQ); el.setAttribute('data-modo', 'Nube propia');`, []],
    // La rama española de EN_() no se ve en inglés; la inglesa ya está escrita.
    ["b.textContent = EN_() ? 'See all' : 'Ver todos'; t.title = en ? 'Copy' : 'Copiar';", []],
    // Lo que va al modelo lleva saltos de línea.
    ["mensajes.push({ role: 'system', content: 'Eres Brisel.\\n\\nReglas: responde en español.' });", []],
  ]) assert.deepEqual(textosDeModulo(codigo), esperado, codigo);
});

test('el detector de español: letras y palabras que el inglés no usa', () => {
  for (const [t, es] of [
    ['Sin resultados', true], ['Cambiar nombre', true], ['Conversación guardada', true], ['¿Cerrar?', true],
    ['Crear cuenta gratis', true], ['3 de 20 mensajes hoy', true], ['Brisel Mini · 42 words/s', false],
    ['No results', false], ['Delete “Plan de viaje”?', true], ['Español', true],
  ]) assert.equal(pareceEspanol(t), es, t);
});
