// Partidas del juego de rol sin navegador: crear una leyenda, su código, los códigos hostiles, el
// nombre del archivo y la lista guardada (pestañas a la vez, almacén lleno).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { crearPersonaje, escenaInicial } from '../../pagina/rol/partidas/personaje.js';
import { codigoPartida, leerCodigo, nombreArchivo, PREFIJO } from '../../pagina/rol/partidas/codigo.js';
import { repararPartida } from '../../pagina/rol/partidas/reparar.js';
import {
  abrirGuardada, avisoSinEspacio, cargarCodigo, CLAVE_ACTIVA, CLAVE_PARTIDAS, CLAVE_TEMPORAL, gestionarPartida, guardarTodo,
  leerActiva, leerPartidas, leerTemporal,
} from '../../pagina/rol/partidas/almacen.js';
import { crearPendientes } from '../../pagina/rol/partidas/pendientes.js';
import { aplicar } from '../../pagina/rol/reglas/cambios.js';
import { comprobarNivel } from '../../pagina/rol/reglas/vida.js';
import { comandoLocal } from '../../pagina/rol/reglas/comandos.js';
import { ponerGlobal, AlmacenFalso as Almacen } from './navegador-falso.mjs';

const AHORA = 1_700_000_000_000;
const fija = (v) => () => v;

// Los almacenes de una pestaña nueva, puestos como los del navegador.
function instalar(a) {
  ponerGlobal('localStorage', a.local);
  ponerGlobal('sessionStorage', a.sesion);
  return a;
}
const navegador = (limite) => instalar({ local: new Almacen(limite), sesion: new Almacen() });
const b64 = (s) => Buffer.from(s, 'utf8').toString('base64');

function leyenda(nombre = 'Vera Kade', campos = {}, idioma = 'es') {
  const P = crearPersonaje({ mundo: 'neon', clase: 1, nombre }, { idioma, ahora: AHORA, fuente: fija(5) });
  return Object.assign(P, campos);
}

test('una leyenda nueva: clase elegida, clase inventada y Mundo libre', () => {
  const P = crearPersonaje({ mundo: 'valdenegro', clase: 1, nombre: '  Ysolde\tde Cobre  ' }, { idioma: 'en', ahora: AHORA, fuente: fija(5) });
  assert.deepEqual({ ...P, log: undefined, hist: undefined }, {
    v: 1, id: 'p' + AHORA.toString(36) + '105', creada: AHORA, nombre: 'Ysolde de Cobre', clase: 'Copper sorcerer', origen: 'valdenegro',
    fragmento: 'valdenegro', mundoLibre: '', nivel: 1, xp: 0, vida: 22, vidaMax: 22, energia: 34, energiaMax: 34, nombreEnergia: 'Mana',
    esquirlas: 35, arma: { n: 'Living-crystal staff', min: 4, max: 9 }, armadura: null,
    inv: [{ n: 'Mana vial', t: 'energia', v: 10, c: 2 }, { n: 'Red-root potion', t: 'cura', v: 10, c: 1 }, { n: 'A book that rewrites itself', t: 'otro', v: 0, c: 1 }],
    lugar: 'Ravenblack Gate', mision: 'Find out why the Bronze Colossus has awakened', aliados: [], enemigo: null, pnj: [], diario: [],
    mapa: [{ l: 'Ravenblack Gate', f: 'valdenegro' }], turno: 0, victorias: 0, muertes: 0, muerto: false,
    sugerencias: ['Head to the hills', 'Visit the temple', 'Talk to the old woman'], log: undefined, hist: undefined,
  });
  const inventada = crearPersonaje({ mundo: 'bruma', clase: null, claseInventada: 'Cazafantasmas', nombre: 'Leo' }, { idioma: 'es', ahora: AHORA });
  assert.deepEqual([inventada.clase, inventada.arma, inventada.armadura, inventada.inv, inventada.vida, inventada.energia, inventada.esquirlas],
    ['Cazafantasmas', { n: 'Linterna pesada', min: 2, max: 6 }, null, [{ n: 'Botiquín básico', t: 'cura', v: 10, c: 1 }], 30, 24, 30]);
  const libre = crearPersonaje({ mundo: 'libre', clase: 2, claseInventada: 'Buzo', nombre: 'Mar', mundoLibre: 'Venecia submarina' }, { idioma: 'en', ahora: AHORA });
  assert.deepEqual([libre.clase, libre.arma, libre.inv, libre.lugar, libre.mision, libre.mapa, libre.sugerencias, libre.nombreEnergia, libre.mundoLibre],
    ['Buzo', { n: 'Improvised weapon', min: 3, max: 7 }, [], '', '', [], [], 'Energy', 'Venecia submarina']);
  for (const mala of [{ mundo: 'constructor', nombre: 'X' }, { mundo: 'neon', nombre: ' \n ' }, null]) assert.equal(crearPersonaje(mala, { idioma: 'es' }), null);
  // La leyenda no comparte objetos con los datos: cambiarla no toca el universo.
  const Q = leyenda();
  Q.arma.min = 1;
  Q.inv[0].c = 9;
  assert.deepEqual([leyenda().arma.min, leyenda().inv[0].c], [6, 1]);
});

test('la escena de apertura: evento, narración con el nombre, diario e historial', () => {
  const P = leyenda('Vera');
  assert.equal(escenaInicial(P, 'es'), true);
  assert.equal(P.log[0].x, '✦ NEÓN ✦');
  assert.equal(P.log[1].t, 'mj');
  assert.match(P.log[1].x, /Te han limpiado bien, Vera\./);
  assert.doesNotMatch(P.log[1].x, /\{nombre\}/);
  assert.deepEqual(P.diario, ['Llegaste a Callejón de Kowloon-9. Descubre quién te robó el chip.']);
  assert.deepEqual(P.hist, [{ a: '[INICIO] Empieza la aventura.', n: P.log[1].x, j: '' }]);
  assert.equal(escenaInicial(crearPersonaje({ mundo: 'libre', nombre: 'M', claseInventada: 'x' }, { idioma: 'es' }), 'es'), false);
});

test('el código de una partida vuelve igual, con la historia recortada a sus 40 últimas entradas', () => {
  const P = leyenda('José 🐉 Ñandú', {
    log: Array.from({ length: 55 }, (_, i) => ({ t: 'mj', x: `Párrafo ${i}\n\n—Dice «algo» 🐉`, cambios: [['+5 vida', 'pos']], dado: 20 })),
    hist: [{ a: 'Ataco', n: 'Golpeas.', j: '{"vida":-3}' }],
    compartido: { id: 'abc', url: 'https://brisel.example/r/abc', clave: 'k' },
    archivada: true, descansos: 2, actualizada: AHORA + 5,
  });
  aplicar(P, { ganar: [{ n: 'Perla', t: 'otro', d: 'Brilla' }, "Rock & <Roll>'s \"disco\""], enemigo: { n: 'Kraken', vida: 30 }, pnj: [{ n: 'Ana', rel: 'aliado' }] }, { idioma: 'es' });
  // Un mensaje de la página con lo que su escapado convierte en entidades vuelve tal cual.
  comandoLocal(P, 'inventory', { idioma: 'en' });
  const codigo = codigoPartida(P);
  assert.ok(codigo.startsWith(PREFIJO));
  const json = JSON.parse(Buffer.from(codigo.slice(PREFIJO.length), 'base64').toString('utf8'));
  assert.equal(Object.keys(json).at(-1), 'log', 'la historia va la última');
  const r = leerCodigo(codigo, { idioma: 'es', ahora: AHORA + 99 });
  assert.equal(r.ok, true);
  assert.deepEqual(r.corregidos, []);
  // Todo vuelve menos la clave del enlace compartido, que no sale del dispositivo.
  const sinClave = { ...P, compartido: { id: 'abc', url: 'https://brisel.example/r/abc' } };
  assert.deepEqual(r.partida, { ...sinClave, log: P.log.slice(-40) });
  assert.doesNotMatch(Buffer.from(codigo.slice(PREFIJO.length), 'base64').toString('utf8'), /clave/);
  // Con espacios, saltos de línea y sin relleno también vale; y un JSON sin prefijo.
  const troceado = '  ' + PREFIJO + codigo.slice(PREFIJO.length).replace(/=+$/, '').replace(/(.{60})/g, '$1\n ') + '\n';
  assert.deepEqual(leerCodigo(troceado, { idioma: 'es' }).partida, r.partida);
  assert.deepEqual(leerCodigo(JSON.stringify(P), { idioma: 'es' }).partida, sinClave, 'un código con la clave no la trae');
});

test('códigos que no son una partida: se rechazan con un mensaje claro y sin tocar nada', () => {
  const casos = [
    ['no es Base64', PREFIJO + '¡¡no!!'],
    ['Base64 mal cortado', PREFIJO + 'abcde'],
    ['no es UTF-8', PREFIJO + Buffer.from([0x7b, 0xff, 0xfe, 0x7d]).toString('base64')],
    ['no es JSON', PREFIJO + b64('{nombre: x')],
    ['prefijo en minúsculas', 'brisel-rol:' + b64('{"nombre":"x","arma":{}}')],
    ['una lista', '[{"nombre":"x","arma":{}}]'],
    ['sin arma', '{"nombre":"Vera"}'],
    ['arma que no es objeto', '{"nombre":"Vera","arma":"espada"}'],
    ['nombre vacío', '{"nombre":" \\n ","arma":{}}'],
    ['nombre que no es texto', '{"nombre":{"n":"x"},"arma":{}}'],
    ['null', 'null'],
    ['nada', ''],
    ['no es texto', 42],
    ['5000 listas anidadas en inv', PREFIJO + b64('{"nombre":"x","arma":{},"inv":' + '['.repeat(5000) + ']'.repeat(5000) + '}')],
    ['4000 listas anidadas en log', '{"nombre":"x","arma":{},"log":' + '['.repeat(4000) + ']'.repeat(4000) + '}'],
    ['objetos anidados', '{"nombre":"x","arma":{},"pnj":' + '{"a":'.repeat(3000) + '1' + '}'.repeat(3000) + '}'],
  ];
  for (const [que, entrada] of casos) {
    assert.deepEqual(leerCodigo(entrada, { idioma: 'es' }), { ok: false, error: 'Ese código no es válido. Cópialo de nuevo entero.' }, que);
  }
  assert.equal(leerCodigo('{}', { idioma: 'en' }).error, "That code isn't valid. Copy it again in full.");
  // 10 MB de texto no llegan a decodificarse.
  const enorme = PREFIJO + 'A'.repeat(10 * 1024 * 1024);
  assert.deepEqual(leerCodigo(enorme, { idioma: 'es' }), { ok: false, error: 'Ese código es demasiado largo para ser una partida.' });

  const a = navegador();
  const estado = { P: leyenda() };
  guardarTodo(estado, { ahora: AHORA });
  const antes = a.local.getItem(CLAVE_PARTIDAS);
  const r = cargarCodigo(enorme, { estado, idioma: 'en' });
  assert.deepEqual(r, { ok: false, error: 'That code is too long to be a game.' });
  assert.equal(estado.P.nombre, 'Vera Kade');
  assert.equal(a.local.getItem(CLAVE_PARTIDAS), antes);
});

test('códigos hostiles: tipos equivocados, números enormes, marcado y nombres del prototipo se reparan', () => {
  const hostil = {
    nombre: '<img src=x onerror=alert(1)>', arma: {}, inv: 'a', xp: 1e300, nivel: -4, vida: 1e999, vidaMax: '50', energia: -3,
    esquirlas: { valueOf: 1 }, muerto: 'sí', turno: 'muchos', fragmento: 'constructor', enemigo: { n: 'Dron', vida: 1e9, max: -5 },
    diario: Array.from({ length: 1000 }, (_, i) => 'línea ' + i), mapa: [{ l: 'a', f: 'neon' }, 'b', null, { l: { x: 1 } }],
    pnj: [{ n: 'Ana', rel: '__proto__' }], aliados: 'todos', sugerencias: [1, { a: 1 }, 'ir'], armadura: { n: '', red: 3 },
    log: [
      { t: 'sis', h: '<b>Bien</b> <img src=x onerror=alert(1)><script>alert(2)</script> &amp; &lt;b&gt; & <b>abierta' },
      { t: 'sis', h: '</b>cerrada<b onclick="x">' },
      { t: 'mj', x: 'Narración', cambios: 'x', dado: 99 },
      { t: 'aviso', x: 'Error' }, { t: 'yo' }, 'suelta', { t: 'evento', x: '✦ ok ✦' },
    ],
    hist: [{ a: 'Ataco', n: 'Golpeas', j: '[1,2]' }, { a: 'Huyo', n: 'Corres', j: '{"vida":-2' }, { a: 'Miro', n: 'Ves', j: '{"xp":5}' }],
    compartido: { id: 'x', url: 'javascript:alert(1)', clave: 'k' },
    constructor: 'x',
    extra: 'ignorado',
  };
  const json = JSON.stringify(hostil).replace('"esquirlas":{"valueOf":1}', '"esquirlas":{"valueOf":1},"__proto__":{"nivel":50}');
  const r = leerCodigo(PREFIJO + b64(json), { idioma: 'es', ahora: AHORA });
  assert.equal(r.ok, true);
  const P = r.partida;
  assert.equal(Object.getPrototypeOf(P), Object.prototype);
  assert.equal(P.nombre, '<img src=x onerror=alert', 'se guarda como texto, cortado; la página lo escapa al pintarlo');
  assert.deepEqual([P.xp, P.nivel, P.vidaMax, P.vida, P.energia, P.esquirlas, P.muerto, P.turno], [1e6, 1, 50, 50, 0, 0, false, 0]);
  assert.deepEqual(P.arma, { n: 'Arma improvisada', min: 3, max: 7 });
  assert.deepEqual([P.inv, P.aliados, P.sugerencias, P.armadura], [[], [], ['1', 'ir'], null]);
  assert.equal(P.fragmento, 'constructor');
  assert.deepEqual(P.enemigo, { n: 'Dron', vida: 999, max: 999 });
  assert.deepEqual([P.diario.length, P.diario[0]], [60, 'línea 940']);
  assert.deepEqual(P.mapa, [{ l: 'a', f: 'neon' }]);
  assert.deepEqual(P.pnj, [{ n: 'Ana', rel: 'neutral', nota: '' }]);
  assert.deepEqual(P.log, [
    { t: 'sis', h: '<b>Bien</b> &lt;img src=x onerror=alert(1)&gt;&lt;script&gt;alert(2)&lt;/script&gt; &amp; &lt;b&gt; &amp; <b>abierta</b>' },
    { t: 'sis', h: 'cerrada&lt;b onclick=&quot;x&quot;&gt;' },
    { t: 'mj', x: 'Narración', cambios: [] },
    { t: 'evento', x: '✦ ok ✦' },
  ]);
  assert.deepEqual(P.hist, [{ a: 'Ataco', n: 'Golpeas', j: '' }, { a: 'Huyo', n: 'Corres', j: '' }, { a: 'Miro', n: 'Ves', j: '{"xp":5}' }]);
  assert.equal(P.compartido, undefined, 'solo vuelve un enlace https');
  assert.ok(!Object.hasOwn(P, 'extra') && !Object.hasOwn(P, 'constructor'));
  assert.ok(r.corregidos.includes('xp') && r.corregidos.includes('log') && r.corregidos.includes('inv'));

  // La partida reparada se juega sin romperse: el nivel no gira para siempre y los comandos responden.
  assert.equal(comprobarNivel(P, 'es'), 100);
  for (const orden of ['estado', 'inventario', 'mapa', 'personajes', 'diario', 'descansar']) assert.equal(comandoLocal(P, orden, { idioma: 'es' }).local, true, orden);

  // Un enlace https sí vuelve; un id raro se sustituye.
  const bien = repararPartida({ nombre: 'x', arma: {}, id: '../../x', compartido: { id: 'a', url: 'https://e.example/a', clave: 'c' } }, { ahora: AHORA });
  assert.deepEqual([bien.id, bien.compartido], ['p' + AHORA.toString(36), { id: 'a', url: 'https://e.example/a', clave: 'c' }]);
});

test('un código pegado con vida o energía por encima de su máximo se queda en el máximo', () => {
  const casos = [
    [{ vida: 500, vidaMax: 50 }, ['vida', 50]],
    [{ energia: 900, energiaMax: 20 }, ['energia', 20]],
    [{ vida: '75', vidaMax: 60 }, ['vida', 60]],
    [{ vida: -3, vidaMax: 60 }, ['vida', 0]],
  ];
  for (const [campos, [k, v]] of casos) {
    const r = leerCodigo(codigoPartida(leyenda('Vera', campos)), { idioma: 'es' });
    assert.equal(r.partida[k], v, JSON.stringify(campos));
    assert.ok(r.corregidos.includes(k), 'se avisa de que se corrigió');
  }
});

test('nombre del archivo exportado', () => {
  const casos = [['Vera Kade', 'brisel-rol-vera-kade.txt'], ['José', 'brisel-rol-jos-.txt'], ['Ñandú  el_Grande!!', 'brisel-rol--and-el_grande-.txt'],
    ['🐉', 'brisel-rol--.txt'], ['', 'brisel-rol-.txt'], ['../../etc', 'brisel-rol--etc.txt']];
  for (const [nombre, archivo] of casos) assert.equal(nombreArchivo(nombre), archivo, nombre);
});

test('guardar: las nuevas delante, las que ya estaban en su sitio, como mucho 40', () => {
  const a = navegador();
  const estado = { P: null };
  for (let i = 0; i < 41; i++) {
    estado.P = leyenda('L' + i, { id: 'p' + i, archivada: i === 0 ? true : undefined });
    if (i !== 0) delete estado.P.archivada;
    assert.deepEqual(guardarTodo(estado, { ahora: AHORA + i }), { ok: true, temporal: false });
  }
  let lista = leerPartidas();
  assert.equal(lista.length, 40);
  assert.deepEqual([lista[0].id, lista.at(-1).id], ['p40', 'p1'], 'la 41.ª deja fuera la más antigua, aunque esté archivada');
  estado.P = lista[20];
  estado.P.turno = 3;
  guardarTodo(estado, { ahora: AHORA + 100 });
  lista = leerPartidas();
  assert.deepEqual([lista[20].id, lista[20].turno, lista[20].actualizada], [estado.P.id, 3, AHORA + 100]);
  assert.equal(leerActiva(), estado.P.id);

  // Lo guardado que no se entiende se lee como vacío.
  for (const [valor, activa] of [['{roto', '"x'], ['{"a":1}', '5'], ['', 'null']]) {
    const b = navegador();
    b.local.setItem(CLAVE_PARTIDAS, valor);
    b.local.setItem(CLAVE_ACTIVA, activa);
    assert.deepEqual([leerPartidas(), leerActiva()], [[], null], valor);
  }
});

test('dos pestañas guardan a la vez sin devolverse la una a la otra a un estado anterior', () => {
  const a = navegador();
  const pestana1 = { P: leyenda('Uno', { id: 'p1' }) };
  const pestana2 = { P: leyenda('Dos', { id: 'p2' }) };
  guardarTodo(pestana1, { ahora: AHORA });
  guardarTodo(pestana2, { ahora: AHORA + 1 });
  pestana1.P.turno = 5;
  guardarTodo(pestana1, { ahora: AHORA + 2 });
  pestana2.P.turno = 8;
  guardarTodo(pestana2, { ahora: AHORA + 3 });
  const lista = leerPartidas();
  assert.deepEqual(lista.map((p) => [p.id, p.turno]), [['p2', 8], ['p1', 5]]);
  // Renombrar en la lista la partida que se está jugando no se pierde al guardar la partida.
  gestionarPartida('renombrar', 'p1', { estado: pestana1, idioma: 'es', preguntar: () => 'Nueva' });
  guardarTodo(pestana1, { ahora: AHORA + 4 });
  assert.equal(leerPartidas().find((p) => p.id === 'p1').nombre, 'Nueva');
});

test('la misma leyenda en dos pestañas: nada de una lo pisa, lo deshace ni lo resucita la otra', () => {
  const a = navegador();
  const A = { P: leyenda('Vera', { id: 'p1' }) };
  guardarTodo(A, { ahora: AHORA });
  const B = { P: leerPartidas()[0] };
  // A juega un turno; B, que no se ha enterado, guarda lo suyo: el turno de A se queda.
  A.P.turno = 1;
  A.P.esquirlas = 99;
  assert.deepEqual(guardarTodo(A, { ahora: AHORA }), { ok: true, temporal: false });
  B.P.xp = 7;
  assert.deepEqual(guardarTodo(B, { ahora: AHORA }), { ok: true, temporal: false, ajena: 'cambiada' });
  assert.deepEqual([leerPartidas()[0].turno, leerPartidas()[0].esquirlas, leerPartidas()[0].xp], [1, 99, 0]);
  // Tomando lo guardado, B sigue desde ahí y su turno se suma al de A.
  B.P = leerPartidas()[0];
  B.P.turno++;
  assert.equal(guardarTodo(B, { ahora: AHORA }).ajena, undefined);
  assert.equal(leerPartidas()[0].turno, 2);
  assert.ok(leerPartidas()[0].actualizada > AHORA + 1, 'cada escritura sube la hora aunque el reloj no avance');
  assert.equal(new Set(leerPartidas()[0].sellos).size, 3, 'y deja un sello distinto en cada una de las tres');

  // Renombrar en A (desde la lista) no lo deshace el guardado de B.
  gestionarPartida('renombrar', 'p1', { estado: {}, idioma: 'es', preguntar: () => 'Nueva' });
  assert.equal(guardarTodo(B).ajena, 'cambiada');
  assert.equal(leerPartidas()[0].nombre, 'Nueva');

  // Borrar en A: B no la devuelve, ni guardando ni con su turno.
  B.P = leerPartidas()[0];
  gestionarPartida('borrar', 'p1', { estado: A, idioma: 'es', confirmar: () => true });
  assert.equal(A.P, null);
  B.P.turno = 50;
  assert.deepEqual(guardarTodo(B), { ok: true, temporal: false, ajena: 'borrada' });
  assert.deepEqual([leerPartidas(), leerActiva()], [[], null]);
  // Salvo que el jugador la traiga a propósito con su código.
  assert.equal(cargarCodigo(codigoPartida(B.P), { estado: B, idioma: 'es' }).ok, true);
  assert.deepEqual(leerPartidas().map((p) => [p.id, p.turno]), [['p1', 50]]);
  // Un fallo al escribir no mueve el sello en memoria: la siguiente vez se guarda bien.
  const sello = B.P.actualizada;
  a.local.limite = 10;
  B.P.turno = 51;
  assert.equal(guardarTodo(B).ok, false);
  assert.equal(B.P.actualizada, sello);
  a.local.limite = Infinity;
  assert.deepEqual(guardarTodo(B), { ok: true, temporal: false });
  assert.equal(leerPartidas()[0].turno, 51);
});

test('dos pestañas que guardan casi a la vez: lo que una pisó se sabe por los sellos y se vuelve a aplicar', () => {
  // Cada pestaña lee su propia copia del almacén; lo que escribe la otra llega después.
  const A = navegador();
  guardarTodo({ P: leyenda('Vera', { id: 'p1' }) }, { ahora: AHORA });
  const B = navegador();
  B.local.setItem(CLAVE_PARTIDAS, A.local.getItem(CLAVE_PARTIDAS));
  const llega = (de, a) => { a.local.setItem(CLAVE_PARTIDAS, de.local.getItem(CLAVE_PARTIDAS)); instalar(a); };
  const juega = (almacen, pendientes, marca) => {
    instalar(almacen);
    const estado = { P: leerPartidas()[0] };
    const cambio = (P) => { P.turno++; P.diario.push(marca); };
    cambio(estado.P);
    guardarTodo(estado, { ahora: AHORA + 1 });
    pendientes.apuntar(estado.P.sellos.at(-1), cambio, AHORA);
  };
  const pA = crearPendientes();
  const pB = crearPendientes();
  juega(A, pA, 'A');
  juega(B, pB, 'B');
  // Lo de B llega a A después de lo suyo y lo pisa: A lo sabe y lo vuelve a aplicar encima.
  llega(B, A);
  const G = leerPartidas()[0];
  const perdidos = pA.perdidos(G, AHORA + 2);
  assert.equal(perdidos.length, 1);
  for (const c of perdidos) c(G);
  guardarTodo({ P: G }, { ahora: AHORA + 2 });
  assert.deepEqual([G.turno, G.diario], [2, ['B', 'A']]);
  // Lo de A llega a B: trae el sello de B, así que nada de B se repite.
  llega(A, B);
  assert.deepEqual(pB.perdidos(leerPartidas()[0], AHORA + 3), []);
  assert.deepEqual(pA.perdidos(leerPartidas()[0], AHORA + 3), [], 'lo ya visto se olvida');
  // Lo que es de hace mucho no se repite por si acaso.
  const p = crearPendientes();
  p.apuntar(50, () => {}, AHORA - 120_000);
  assert.deepEqual(p.perdidos({ sellos: [10, 20] }, AHORA), []);
});

test('la clave del enlace compartido no sale en el código ni entra con uno; la de este dispositivo se conserva', () => {
  navegador();
  const estado = { P: leyenda('Vera', { id: 'p1', compartido: { id: 's1', url: 'https://brisel.example/r/s1', clave: 'secreta' } }) };
  guardarTodo(estado, { ahora: AHORA });
  const codigo = codigoPartida(estado.P);
  assert.doesNotMatch(Buffer.from(codigo.slice(PREFIJO.length), 'base64').toString('utf8'), /secreta/);
  // Otro dispositivo (sin la leyenda) la carga sin clave; con una clave metida a mano, tampoco.
  navegador();
  const otro = { P: null };
  cargarCodigo(codigo, { estado: otro, idioma: 'es' });
  assert.deepEqual(otro.P.compartido, { id: 's1', url: 'https://brisel.example/r/s1' });
  const conClave = { ...estado.P, id: 'p2', compartido: { id: 's2', url: 'https://brisel.example/r/s2', clave: 'robada' } };
  cargarCodigo(JSON.stringify(conClave), { estado: otro, idioma: 'es' });
  assert.equal(otro.P.compartido.clave, undefined);
  // Este dispositivo vuelve a cargar su propio código: su clave sigue.
  navegador();
  guardarTodo(estado, { ahora: AHORA });
  const propio = { P: null };
  cargarCodigo(codigo, { estado: propio, idioma: 'es' });
  assert.equal(propio.P.compartido.clave, 'secreta');
});

test('con el almacén lleno, guardar dice que falló y la partida sigue en memoria', () => {
  const a = navegador(3000);
  const estado = { P: leyenda('Llena', { log: [{ t: 'mj', x: 'x'.repeat(5000), cambios: [] }] }) };
  assert.deepEqual(guardarTodo(estado, { ahora: AHORA }), { ok: false, temporal: false });
  assert.equal(estado.P.nombre, 'Llena');
  assert.match(avisoSinEspacio('es'), /No se ha podido guardar la partida/);
  assert.match(avisoSinEspacio('en'), /Couldn't save the game/);
  // Sin cuenta la partida vive en la pestaña; también ahí se sabe si falló.
  instalar({ local: new Almacen(), sesion: new Almacen(10) });
  assert.deepEqual(guardarTodo({ P: leyenda(), sinCuenta: true }), { ok: false, temporal: true });
  // Un almacén que ni siquiera se puede leer.
  instalar({ local: { getItem() { throw new Error('SecurityError'); }, setItem() { throw new Error('SecurityError'); } }, sesion: null });
  assert.deepEqual(guardarTodo({ P: leyenda() }), { ok: false, temporal: false });
});

test('sin cuenta se guarda solo en la pestaña; con cuenta la temporal se quita', () => {
  const a = navegador();
  const estado = { P: leyenda('Temporal', { id: 'pt' }), sinCuenta: true };
  guardarTodo(estado, {});
  assert.deepEqual(leerPartidas(), []);
  assert.equal(leerTemporal().id, 'pt');
  estado.sinCuenta = false;
  guardarTodo(estado, { ahora: AHORA });
  assert.equal(a.sesion.getItem(CLAVE_TEMPORAL), null);
  assert.deepEqual(leerPartidas().map((p) => p.id), ['pt']);
});

test('operaciones de la lista: archivar, restaurar, renombrar, copiar, borrar y abrir', () => {
  const a = navegador();
  const estado = { P: null };
  for (const id of ['p1', 'p2', 'p3']) {
    estado.P = leyenda('L ' + id, { id });
    guardarTodo(estado, { ahora: AHORA });
  }
  const op = (accion, id, extra = {}) => gestionarPartida(accion, id, { estado, idioma: 'es', ...extra });
  const de = (id) => leerPartidas().find((p) => p.id === id);

  assert.equal(leerActiva(), 'p3');
  assert.deepEqual(op('archivar', 'p3'), { ok: true });
  assert.deepEqual([de('p3').archivada, leerActiva()], [true, null]);
  op('restaurar', 'p3');
  assert.equal(de('p3').archivada, undefined);

  let pregunta;
  op('renombrar', 'p2', { preguntar: (m, d) => { pregunta = [m, d]; return '  Otra\n leyenda con un nombre larguísimo  '; } });
  assert.deepEqual(pregunta, ['Nuevo nombre para esta leyenda:', 'L p2']);
  assert.equal(de('p2').nombre, 'Otra  leyenda con un nom');
  for (const respuesta of [null, '   ']) assert.deepEqual(op('renombrar', 'p2', { preguntar: () => respuesta }), { ok: false });
  assert.equal(de('p2').nombre, 'Otra  leyenda con un nom');

  const copia = op('copiar', 'p1');
  assert.equal(leerCodigo(copia.codigo, { idioma: 'es' }).partida.id, 'p1');
  assert.equal(estado.P.id, 'p3', 'copiar no cambia la partida activa');

  let confirmacion;
  assert.deepEqual(op('borrar', 'p3', { confirmar: () => false }), { ok: false });
  assert.deepEqual(op('borrar', 'p3', { confirmar: (m) => { confirmacion = m; return true; } }), { ok: true });
  assert.equal(confirmacion, '¿Borrar «L p3» para siempre? No se puede deshacer.');
  assert.deepEqual([estado.P, leerActiva(), leerPartidas().map((p) => p.id)], [null, null, ['p2', 'p1']]);
  assert.deepEqual(op('borrar', 'constructor', { confirmar: () => true }), { ok: false });
  assert.deepEqual(op('__proto__', 'p1'), { ok: false });

  op('archivar', 'p1');
  const abierta = abrirGuardada('p1', { estado, ahora: AHORA + 9 });
  assert.equal(abierta.ok, true);
  assert.deepEqual([estado.P.id, estado.P.archivada, de('p1').archivada, leerActiva()], ['p1', undefined, undefined, 'p1']);
});

test('cargar un código: pasa a ser la activa, sustituye a la de su id o entra delante', () => {
  const a = navegador();
  const estado = { P: null };
  for (const id of ['p1', 'p2']) {
    estado.P = leyenda('L ' + id, { id });
    guardarTodo(estado, { ahora: AHORA });
  }
  const otra = leyenda('Cambiada', { id: 'p1', turno: 12 });
  let r = cargarCodigo(codigoPartida(otra), { estado, idioma: 'es', ahora: AHORA + 1 });
  assert.deepEqual([r.ok, r.guardada, r.aviso], [true, true, '']);
  assert.equal(estado.P.log.at(-1).x, '✦ Partida cargada ✦');
  assert.deepEqual(leerPartidas().map((p) => [p.id, p.nombre]), [['p2', 'L p2'], ['p1', 'Cambiada']]);

  r = cargarCodigo('{"nombre":"Sin id","arma":{"n":"Palo"},"inv":"a"}', { estado, idioma: 'en', ahora: AHORA + 2 });
  assert.equal(r.aviso, "Some data in the code wasn't valid and has been corrected.");
  assert.equal(estado.P.log.at(-1).x, '✦ Game loaded ✦');
  assert.deepEqual(leerPartidas().map((p) => p.id), ['p' + (AHORA + 2).toString(36), 'p2', 'p1']);
  assert.equal(leerActiva(), 'p' + (AHORA + 2).toString(36));
});
