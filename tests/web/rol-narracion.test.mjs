// El turno con el máster sin navegador: separar la respuesta, lo que se le manda, lo que la
// página acepta de una línea de cambios, cómo se pinta una narración y el diccionario de la página.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { separar, textoVisible } from '../../pagina/rol/narracion/separar.js';
import { contexto, mensajesIA, accionInicio } from '../../pagina/rol/narracion/mensajes.js';
import { aplicar } from '../../pagina/rol/reglas/cambios.js';
import { crearPersonaje } from '../../pagina/rol/partidas/personaje.js';
import { htmlEntrada, htmlNarracion } from '../../pagina/rol/pantallas/historia.js';
import { EN, elegirIdioma } from '../../pagina/rol/pantallas/idioma.js';
import { cuerpoCompartir, enlacesEnvio } from '../../pagina/rol/motor/compartir.js';

const fija = () => 7;
const nueva = (idioma = 'es') => crearPersonaje({ mundo: 'neon', clase: 0, nombre: 'Vera' }, { idioma, ahora: 1_700_000_000_000, fuente: fija });

test('separar: narración y línea de cambios en cada forma en que llegan', () => {
  const C = { vida: -3, sugerencias: ['Huir'] };
  const J = JSON.stringify(C);
  const casos = [
    ['bien formada', `Entras.\n###\n${J}`, 'Entras.', C],
    ['"###" anterior en la narración: cuenta el último', `Lees ### en la pared.\n###${J}`, 'Lees ### en la pared.', C],
    ['sin "###", objeto al final con sugerencias', `Entras.\n${J}  \n`, 'Entras.', C],
    ['llaves en la narración antes del JSON final', `La pantalla muestra {ERROR 42} y {ok}. ${J}`, 'La pantalla muestra {ERROR 42} y {ok}.', C],
    ['llaves y comillas dentro de las cadenas del JSON', 'Ves algo. {"diario":"un } y un \\" y {","sugerencias":[]}', 'Ves algo.', { diario: 'un } y un " y {', sugerencias: [] }],
    ['sin "###" y sin sugerencias: todo es narración', 'Ves {"vida":3}', 'Ves {"vida":3}', null],
    ['sin línea de cambios', 'Solo narración.', 'Solo narración.', null],
    ['bloque de código tras "###"', 'Entras.\n###\n```json\n' + J + '\n```', 'Entras.', C],
    ['JSON con una frase detrás', `Entras.\n###\n${J} y eso es todo.`, 'Entras.', C],
    ['JSON truncado', 'Entras.\n###\n{"vida": -3, "sugerencias": ["Hu', 'Entras.', null],
    ['un valor JSON que no es objeto', 'Entras.\n###\n[1, 2]', 'Entras.', null],
    ['solo "###" y JSON: narración vacía', '###' + J, '', C],
    ['valla de código en la narración: se corta ahí', 'Entras.\n```\ncódigo\n```\nmás\n###' + J, 'Entras.', C],
    ['lo que no es texto', undefined, '', null],
  ];
  for (const [que, texto, narracion, cambios] of casos) {
    const r = separar(texto);
    assert.equal(r.narracion, narracion, que);
    assert.deepEqual(r.cambios, cambios, que);
    assert.equal(r.json, cambios ? JSON.stringify(cambios) : '', que);
  }
});

test('separar: un megabyte de llaves hostiles cuesta como un recorrido lineal', () => {
  const MB = 1 << 20;
  const hostiles = ['{'.repeat(MB), '{'.repeat(MB) + '}', '{"'.repeat(MB / 2) + '}', '{"a":'.repeat(MB / 5) + '"sugerencias"}',
    'x'.repeat(MB) + '{"sugerencias":[]}', '\\"'.repeat(MB / 2) + '"}'];
  // La referencia: una pasada por el texto que mira cada carácter.
  const lineal = (s) => {
    let n = 0;
    for (let i = 0; i < s.length; i++) if (s.charCodeAt(i) === 123) n++;
    return n;
  };
  const medir = (fn) => {
    const t0 = process.hrtime.bigint();
    for (let k = 0; k < 3; k++) fn();
    return Number(process.hrtime.bigint() - t0);
  };
  for (const s of hostiles) {
    separar(s);
    lineal(s);
    const proporcion = medir(() => separar(s)) / Math.max(medir(() => lineal(s)), 1);
    // Un recorrido cuadrático sobre un megabyte sería millones de veces el lineal.
    assert.ok(proporcion < 400, `proporción ${proporcion.toFixed(1)} con ${s.slice(0, 12)}…`);
  }
});

test('lo visible mientras llega: antes del "###" y sin el JSON que empieza', () => {
  for (const [texto, visible] of [
    ['Entras en la sala.\n###\n{"vi', 'Entras en la sala.\n'],
    ['Entras. {"sugerencias', 'Entras. '],
    ['Ves {ERROR 42} y sigues', 'Ves {ERROR 42} y sigues'],
    ['Ves {x} {"vida":1,"sugerencias":[', 'Ves {x} {"vida":1,"sugerencias":['.slice(0, 8)],
  ]) assert.equal(textoVisible(texto), visible);
});

test('lo que recibe el máster: últimas cuatro respuestas y el resumen de la partida', () => {
  const P = nueva();
  for (let i = 1; i <= 6; i++) P.hist.push({ a: 'acción ' + i, n: 'narración ' + i, j: i % 2 ? '{"xp":1}' : '' });
  P.diario = Array.from({ length: 20 }, (_, i) => 'd' + i);
  P.pnj = [{ n: 'ECO', rel: 'aliado', nota: 'IA' }, { n: 'Kai', rel: 'neutral', nota: '' }];
  P.inv[0].c = 2;
  const m = mensajesIA(P, 'Abro la puerta', 12, 6, 'en');
  assert.equal(m.length, 9);
  assert.deepEqual(m[0], { role: 'user', content: '[ACCIÓN] acción 3' });
  assert.deepEqual(m[1], { role: 'assistant', content: 'narración 3\n###{"xp":1}' });
  assert.deepEqual(m[3], { role: 'assistant', content: 'narración 4' });
  const lineas = m[8].content.split('\n');
  assert.deepEqual(lineas.map((l) => l.split(' ')[0]), ['[ESTADO]', '[DIARIO]', '[LUGARES]', '[PERSONAJES]', '[TIRADA]', '[ACCIÓN]']);
  const estado = JSON.parse(lineas[0].slice('[ESTADO] '.length));
  assert.deepEqual(Object.keys(estado), ['nombre', 'clase', 'nivel', 'vida', 'energia', 'esquirlas', 'arma', 'armadura', 'inventario', 'lugar', 'fragmento', 'mision', 'aliados', 'enemigo']);
  assert.equal(estado.vida, '24/24');
  assert.equal(estado.energia, '32/32 (Batería)');
  assert.equal(estado.armadura, 'Chaqueta de kevlar (-1)');
  assert.equal(estado.inventario[0], 'Estimulante x2');
  assert.equal(lineas[1], '[DIARIO] ' + P.diario.slice(-14).join(' | '));
  assert.equal(lineas[2], '[LUGARES] Callejón de Kowloon-9 (neon)');
  assert.equal(lineas[3], '[PERSONAJES] ECO (aliado: IA), Kai (neutral)');
  assert.equal(lineas[4], '[TIRADA] d20=12 · your weapon damage if you hit=6');
  assert.equal(lineas[5], '[ACCIÓN] Abro la puerta');

  const libre = crearPersonaje({ mundo: 'libre', nombre: 'Nia', claseInventada: 'Buzo', mundoLibre: 'Venecia bajo el mar' }, { idioma: 'es', fuente: fija });
  const c = contexto(libre, accionInicio(libre, 'es'), 1, 3, 'es').split('\n');
  assert.equal(c[1], '[MUNDO LIBRE] Venecia bajo el mar');
  assert.deepEqual(c.slice(2, 5), ['[DIARIO] —', '[LUGARES] —', '[PERSONAJES] —']);
  assert.match(c[6], /^\[ACCIÓN\] \[INICIO\] Crea la escena inicial de este mundo: «Venecia bajo el mar»\. Mi personaje es Nia, Buzo\./);
});

test('una línea de cambios hostil solo cambia lo que cabe en las reglas', () => {
  const casos = [
    ['fuera de rango', { vida: -500, energia: 900, xp: 1e9, esquirlas: -1e6 },
      (P, P0) => { assert.equal(P.vida, P0.vida - 24); assert.equal(P.energia, P0.energia); assert.equal(P.xp, 60); assert.equal(P.esquirlas, 0); }],
    ['tipos equivocados', { vida: 'mucha', energia: [3], arma: 'espada', lugar: { x: 1 }, aliados: 'Nadie', enemigo: 'Dron', sugerencias: 'Huir' },
      (P, P0) => { assert.equal(P.vida, P0.vida); assert.deepEqual(P.arma, P0.arma); assert.equal(P.lugar, P0.lugar); assert.deepEqual(P.aliados, []); assert.equal(P.enemigo, null); assert.deepEqual(P.sugerencias, P0.sugerencias); }],
    ['objetos que no existen y listas largas', { perder: ['Nada', 'Tampoco'], ganar: Array.from({ length: 9 }, (_, i) => 'O' + i), pnj: [{ n: '' }, { n: 'Ana', rel: 'jefa' }] },
      (P, P0) => { assert.equal(P.inv.length, P0.inv.length + 3); assert.deepEqual(P.pnj, [{ n: 'Ana', rel: 'neutral', nota: '' }]); }],
    ['nombre de energía fuera de la apertura', { nombreEnergia: 'Marea' }, (P) => assert.equal(P.nombreEnergia, 'Batería')],
    ['prototipo y claves raras', JSON.parse('{"__proto__":{"vida":1},"constructor":1,"vidaMax":999}'),
      (P, P0) => { assert.equal(P.vidaMax, P0.vidaMax); assert.equal({}.vida, undefined); }],
  ];
  for (const [que, cambios, comprobar] of casos) {
    const P = nueva();
    const P0 = structuredClone(P);
    const { cambios: leidos } = separar('Pasa algo.\n###' + JSON.stringify(cambios));
    aplicar(P, leidos ?? {}, { idioma: 'es' });
    comprobar(P, P0);
    assert.ok(true, que);
  }
});

test('la narración se pinta escapada: párrafos, negritas y diálogo, nada más', () => {
  const casos = [
    ['<img src=x onerror=alert(1)>', '<p>&lt;img src=x onerror=alert(1)&gt;</p>'],
    ['Uno\n\n\nDos\ntres', '<p>Uno</p><p>Dos<br>tres</p>'],
    ['Un **golpe** y **<b>**', '<p>Un <b>golpe</b> y <b>&lt;b&gt;</b></p>'],
    ['— Hola — dice.\nY se va.', '<p><span class="dialogo">— Hola — dice.</span><br>Y se va.</p>'],
    ['"comillas" & \'apóstrofos\'', '<p>&quot;comillas&quot; &amp; &#39;apóstrofos&#39;</p>'],
  ];
  for (const [texto, html] of casos) assert.equal(htmlNarracion(texto), html);
  const sis = htmlEntrada({ t: 'sis', h: '<b>OK</b><script>x</script>' }, 'es');
  assert.equal(sis, '<div class="ent sis"><b>OK</b>&lt;script&gt;x&lt;/script&gt;</div>');
  assert.doesNotMatch(htmlEntrada({ t: 'yo', x: '<i>' }, 'es'), /<i>/);
  assert.doesNotMatch(htmlEntrada({ t: 'mj', x: 'a', cambios: [['<b>', 'pos']], dado: 20 }, 'es'), /<b>/);
});

test('compartir: lo que se publica y los enlaces para enviarlo', () => {
  const P = nueva();
  P.log = [{ t: 'evento', x: 'E' }, { t: 'yo', x: 'Y' }, { t: 'mj', x: 'N', dado: 20, cambios: [] }, { t: 'sis', h: 'S' }];
  const c = cuerpoCompartir(P, 'es');
  assert.equal(c.titulo, 'La aventura de Vera · Callejón de Kowloon-9');
  assert.deepEqual(c.mensajes, [{ r: 'evento', t: 'E' }, { r: 'yo', t: 'Y' }, { r: 'ia', t: 'N', dado: 20 }]);
  assert.deepEqual(c.extra, { personaje: 'Vera', clase: 'Netrunner', nivel: '1', mundo: 'Neón' });
  assert.equal(c.accion, undefined);
  P.compartido = { id: 'abc', url: 'https://x/c/abc', clave: 'k' };
  assert.deepEqual([cuerpoCompartir(P, 'en').accion, cuerpoCompartir(P, 'en').id, cuerpoCompartir(P, 'en').clave], ['actualizar', 'abc', 'k']);
  // Llegada por un código, la leyenda no trae la clave: se publica un enlace nuevo.
  P.compartido = { id: 'abc', url: 'https://x/c/abc' };
  assert.deepEqual([cuerpoCompartir(P, 'en').accion, cuerpoCompartir(P, 'en').id], [undefined, undefined]);
  const e = enlacesEnvio('Vera & Co', 'https://x/c/abc', 'en');
  assert.equal(new URL(e.x).searchParams.get('text'), 'My adventure in Brisel RPG with Vera & Co');
  assert.equal(new URL(e.whatsapp).searchParams.get('text'), 'My adventure in Brisel RPG with Vera & Co https://x/c/abc');
  assert.equal(new URL(e.telegram).searchParams.get('url'), 'https://x/c/abc');
});

test('el idioma de la página: dirección, guardado, navegador', () => {
  const almacen = (v) => ({ d: v, getItem() { return this.d; }, setItem(k, x) { this.d = x; } });
  const casos = [
    [{ buscar: '?lang=en', almacen: almacen('es') }, 'en'],
    [{ buscar: '?lang=xx', almacen: almacen('en') }, 'en'],
    [{ buscar: '', almacen: almacen(null), navegador: 'ca-ES' }, 'es'],
    [{ buscar: '', almacen: almacen(null), navegador: 'EU' }, 'es'],
    [{ buscar: '', almacen: almacen(null), navegador: 'fr-FR' }, 'en'],
    [{ buscar: '', almacen: { getItem() { throw new Error('vetado'); } }, navegador: 'fr' }, 'es'],
  ];
  for (const [entrada, esperado] of casos) assert.equal(elegirIdioma(entrada), esperado, JSON.stringify(entrada.buscar) + entrada.navegador);
  const a = almacen('es');
  elegirIdioma({ buscar: '?lang=en', almacen: a });
  assert.equal(a.d, 'en');
});

test('cada texto fijo de rol.html tiene su inglés en el diccionario de la página', () => {
  const html = readFileSync(new URL('../../pagina/rol/pagina/rol.html', import.meta.url), 'utf8');
  const cuerpo = html.slice(html.indexOf('<body>'))
    .replace(/<(script|style|pre)\b[\s\S]*?<\/\1>/g, '')
    .replace(/<p id="(?:subtitulo|lore)"[\s\S]*?<\/p>/g, '');
  const desc = (s) => s.replace(/&amp;/g, '&').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"');
  const textos = cuerpo.replace(/<[^>]+>/g, '\n').split('\n').map((t) => desc(t.trim())).filter(Boolean);
  // Sin palabras que traducir: marcas, símbolos y nombres propios.
  const PROPIOS = new Set(['Brisel Rol', 'brisel', 'rol', '☰', '➤', 'WhatsApp', 'X', 'Telegram']);
  const atributos = [...cuerpo.matchAll(/\s(placeholder|aria-label|title)="([^"]*)"/g)].map((m) => desc(m[2]))
    .filter((t) => !t.startsWith('Brisel Nube:') && !t.startsWith('Modo Privado:') && t !== 'BRISEL-ROL:…');
  const faltan = [...textos, ...atributos].filter((t) => !PROPIOS.has(t) && !Object.hasOwn(EN, t));
  assert.deepEqual(faltan, []);
  for (const [es, en] of Object.entries(EN)) assert.ok(typeof en === 'string' && en.trim() && en !== es, es);
});
