// Reglas del juego de rol sin navegador: dados, cambios del máster, niveles, muerte, descanso,
// inventario y comandos locales.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { azar } from '../../pagina/rol/azar.js';
import { num, norm, texto } from '../../pagina/rol/texto.js';
import { banda, tirada } from '../../pagina/rol/reglas/dados.js';
import { aplicar } from '../../pagina/rol/reglas/cambios.js';
import { comprobarNivel, descansar, morir, resumenMuerte, volverPorUmbral } from '../../pagina/rol/reglas/vida.js';
import { buscarObj, descObj, equiparObjeto, quitarUno, usarObjeto } from '../../pagina/rol/reglas/inventario.js';
import { comandoLocal } from '../../pagina/rol/reglas/comandos.js';
import { barra, textoEstado } from '../../pagina/rol/reglas/informes.js';
import { crearPersonaje } from '../../pagina/rol/partidas/personaje.js';
import { resolverTurno } from '../../pagina/rol/reglas/turno.js';
import { htmlMuerte } from '../../pagina/rol/pantallas/historia.js';

// Una fuente de azar que repite los valores dados, en orden.
const fija = (...valores) => {
  let i = 0;
  return () => valores[i++ % valores.length];
};

// Un Netrunner de Neón (24 de vida, 32 de batería, kevlar −1) con los campos cambiados.
function personaje(campos = {}, idioma = 'es') {
  const P = crearPersonaje({ mundo: 'neon', clase: 0, nombre: 'Vera Kade' }, { idioma, ahora: 1_700_000_000_000, fuente: fija(0) });
  return Object.assign(P, campos);
}
const ultimo = (P) => P.log.at(-1);

test('num, texto y norm limpian lo que llega de fuera', () => {
  const numeros = [
    [[5.5, 0, 10], 6], [[-2.5, -10, 10], -2], [['7', 0, 10], 7], [[' 3 ', 0, 10], 3], [[99, 0, 10], 10],
    [['abc', 0, 10, 4], 4], [[Infinity, 0, 10, 1], 1], [[NaN, 0, 10], 0], [[true, 0, 10, 2], 2], [[null, 0, 10, 2], 2],
    [[[5], 0, 10, 2], 2], [['', 0, 10, 2], 2], [[1e999, 0, 10, 3], 3],
  ];
  for (const [args, esperado] of numeros) assert.equal(num(...args), esperado, JSON.stringify(args));
  const textos = [
    [['  hola\nmundo\t ', 40], 'hola mundo'], [['abcdef', 3], 'abc'], [[undefined, 5], ''], [[{ a: 1 }, 5], ''],
    [[['x'], 5], ''], [[42, 5], '42'], [['😀😀😀', 2], '😀😀'],
  ];
  for (const [args, esperado] of textos) assert.equal(texto(...args), esperado, JSON.stringify(args));
  assert.equal(norm('  ÁRBOL Pequeño '), 'arbol pequeno');
});

test('azar y la tirada: rangos, el 20 dobla el máximo del arma y las franjas del d20', () => {
  for (let v = 0; v < 200; v++) {
    const n = azar(3, 7, fija(v * 7919));
    assert.ok(n >= 3 && n <= 7);
  }
  assert.equal(azar(1, 20, fija(0)), 1);
  assert.equal(azar(1, 20, fija(19)), 20);
  assert.equal(azar(1, 20, fija(20)), 1);
  assert.equal(azar(5, 5, fija(123456)), 5);
  const casos = [
    // [valores de la fuente, arma, d20, daño]
    [[19], { min: 4, max: 9 }, 20, 18],
    [[0, 0], { min: 4, max: 9 }, 1, 4],
    [[9, 5], { min: 4, max: 9 }, 10, 9],
    [[13, 7], { min: 9, max: 9 }, 14, 9],
  ];
  for (const [valores, arma, d20, dano] of casos) assert.deepEqual(tirada(arma, fija(...valores)), { d20, dano }, JSON.stringify(valores));
  // Sin fuente dada, la del navegador: siempre dentro del rango.
  for (let i = 0; i < 200; i++) {
    const { d20, dano } = tirada({ min: 3, max: 7 });
    assert.ok(d20 >= 1 && d20 <= 20 && ((dano >= 3 && dano <= 7) || (d20 === 20 && dano === 14)));
  }
  const bandas = [[1, 'Pifia', 'Fumble'], [2, 'Fallo', 'Failure'], [7, 'Fallo', 'Failure'], [8, 'Éxito con coste', 'Success at a cost'],
    [13, 'Éxito con coste', 'Success at a cost'], [14, 'Éxito', 'Success'], [19, 'Éxito', 'Success'], [20, '¡Crítico!', 'Critical!']];
  for (const [d, es, en] of bandas) assert.deepEqual([banda(d, 'es'), banda(d, 'en')], [es, en], String(d));
});

test('vida, energía, XP y Esquirlas: límites, armadura y fichas', () => {
  const casos = [
    // [qué, campos del personaje, cambios, campos esperados, fichas]
    ['la armadura deja pasar al menos 1', { vida: 20, armadura: { n: 'Placas', red: 3 } }, { vida: -3 }, { vida: 19 }, [['-1 vida', 'neg']]],
    ['primero el tope de −25, luego la armadura', { vida: 40, vidaMax: 42, armadura: { n: 'T', red: 2 } }, { vida: -30 }, { vida: 17 }, [['-23 vida', 'neg']]],
    ['curar nunca pasa del máximo', { vida: 10 }, { vida: 100 }, { vida: 24 }, [['+14 vida', 'pos']]],
    ['con la vida llena no hay ficha', { vida: 24 }, { vida: 5 }, { vida: 24 }, []],
    ['la vida no baja de 0', { vida: 3, armadura: null }, { vida: -25 }, { vida: 0 }, [['-3 vida', 'neg']]],
    ['vida como texto numérico', { vida: 10 }, { vida: '5' }, { vida: 15 }, [['+5 vida', 'pos']]],
    ['vida de tipo equivocado no hace nada', { vida: 10 }, { vida: [5], energia: { x: 1 } }, { vida: 10 }, []],
    ['energía con tope −15', { energia: 30 }, { energia: -40 }, { energia: 15 }, [['-15 batería', 'neg']]],
    ['XP hasta 60', { xp: 0 }, { xp: 75 }, { xp: 60 }, [['+60 XP', 'pos']]],
    ['XP negativa no cuenta', { xp: 5 }, { xp: -10 }, { xp: 5 }, []],
    ['Esquirlas nunca bajo 0', { esquirlas: 30 }, { esquirlas: -50 }, { esquirlas: 0 }, [['-30 Esquirlas', 'neg']]],
    ['dinero cuando falta esquirlas', { esquirlas: 30 }, { dinero: 500 }, { esquirlas: 430 }, [['+400 Esquirlas', 'pos']]],
    ['esquirlas manda sobre dinero', { esquirlas: 30 }, { esquirlas: 0, dinero: 50 }, { esquirlas: 30 }, []],
  ];
  for (const [que, campos, cambios, esperado, fichas] of casos) {
    const P = personaje(campos);
    assert.deepEqual(aplicar(P, cambios, { idioma: 'es' }), fichas, que);
    for (const [k, v] of Object.entries(esperado)) assert.equal(P[k], v, `${que}: ${k}`);
  }
  const P = personaje({ vida: 10 }, 'en');
  assert.deepEqual(aplicar(P, { vida: 4, esquirlas: -5 }, { idioma: 'en' }), [['+4 life', 'pos'], ['-5 Shards', 'neg']]);
});

test('ganar y perder objetos: pilas por nombre y tipo, topes y el límite del inventario', () => {
  const P = personaje({ inv: [{ n: 'Estimulante', t: 'cura', v: 10, c: 2 }, { n: 'Llave', t: 'otro', v: 0, c: 1 }] });
  const fichas = aplicar(P, {
    ganar: ['Llave', { n: 'Llave', t: 'cura', v: 99, d: 'Rara' }, 'Llave', 'Cuarta'],
    perder: ['estimulante', 'nada', '', 'ESTIMULANTE', 'x'],
  }, { idioma: 'es' });
  assert.deepEqual(fichas, [['− Estimulante', 'neg'], ['− Estimulante', 'neg'], ['+ Llave', 'pos'], ['+ Llave', 'pos'], ['+ Llave', 'pos']]);
  assert.deepEqual(P.inv, [
    { n: 'Llave', t: 'otro', v: 0, c: 3 },
    { n: 'Llave', t: 'cura', v: 40, d: 'Rara', c: 1 },
  ]);
  // En la apertura caben 5; armas y armaduras nunca entran por aquí.
  const Q = personaje({ inv: [] });
  aplicar(Q, { ganar: ['a', 'b', { n: 'c', t: 'arma' }, { t: 'cura' }, 'd', 'e', 'f'] }, { inicio: true, idioma: 'es' });
  assert.deepEqual(Q.inv.map((o) => [o.n, o.t]), [['a', 'otro'], ['b', 'otro'], ['c', 'otro'], ['d', 'otro']]);
  // Más de 30 entradas: se van las más antiguas.
  const R = personaje({ inv: Array.from({ length: 30 }, (_, i) => ({ n: 'o' + i, t: 'otro', v: 0, c: 1 })) });
  aplicar(R, { ganar: ['nuevo1', 'nuevo2'] }, { idioma: 'es' });
  assert.equal(R.inv.length, 30);
  assert.deepEqual([R.inv[0].n, R.inv.at(-1).n], ['o2', 'nuevo2']);
  aplicar(R, { arma: { n: 'Hacha', min: 2, max: 4 } }, { idioma: 'es' });
  assert.equal(R.inv.length, 30, 'el arma que se suelta también respeta el tope');
});

test('perder: solo el objeto que se llama así entero, sin mayúsculas ni tildes', () => {
  const inv = () => [{ n: 'Estimulante', t: 'cura', v: 10, c: 1 }, { n: 'Llave de éter', t: 'otro', v: 0, c: 1 }, { n: 'Ganzúa', t: 'otro', v: 0, c: 2 }];
  const casos = [
    [['e', 'e', 'e', 'e'], ['Estimulante', 'Llave de éter', 'Ganzúa×2']],
    [['llave'], ['Estimulante', 'Llave de éter', 'Ganzúa×2']],
    [['Estimulante de combate'], ['Estimulante', 'Llave de éter', 'Ganzúa×2']],
    [['LLAVE DE ETER', '  ganzua '], ['Estimulante', 'Ganzúa×1']],
    [['ganzúa', 'Ganzua'], ['Estimulante', 'Llave de éter']],
  ];
  for (const [perder, queda] of casos) {
    const P = personaje({ inv: inv() });
    aplicar(P, { perder }, { idioma: 'es' });
    assert.deepEqual(P.inv.map((o) => o.n + (o.t === 'otro' && o.n === 'Ganzúa' ? '×' + o.c : '')), queda, perder.join(','));
  }
});

test('lo que el máster da como texto solo vale si es texto: un número o una lista se ignoran', () => {
  const casos = [
    ['lugar', { lugar: 7 }, (P) => P.lugar, 'Callejón'],
    ['misión', { mision: 3 }, (P) => P.mision, 'Buscar'],
    ['mundo', { fragmento: 9 }, (P) => P.fragmento, 'neon'],
    ['diario', { diario: 5 }, (P) => P.diario.length, 0],
    ['objeto', { ganar: [42, { n: 43 }, 'Cuerda'] }, (P) => P.inv.map((o) => o.n), ['Cuerda']],
    ['pérdida', { perder: [42] }, (P) => P.inv.map((o) => o.n), ['Cuerda', '42']],
    ['sugerencias', { sugerencias: [1, 'Seguir', null, ['x']] }, (P) => P.sugerencias, ['Seguir']],
    ['aliados', { aliados: [1, 'Ana'] }, (P) => P.aliados, ['Ana']],
    ['personaje', { pnj: [{ n: 8 }, { n: 'Bo', nota: 9 }] }, (P) => P.pnj, [{ n: 'Bo', rel: 'neutral', nota: '' }]],
    ['arma', { arma: { n: 5, min: 9, max: 9 } }, (P) => P.arma.n, 'Pistola Kinetic M3'],
    ['enemigo', { enemigo: { n: 12, vida: 5 } }, (P) => P.enemigo, null],
    ['energía del mundo libre', { nombreEnergia: 4 }, (P) => P.nombreEnergia, 'Batería'],
  ];
  for (const [que, cambios, lee, esperado] of casos) {
    const P = personaje({ lugar: 'Callejón', mision: 'Buscar', diario: [], inv: que === 'pérdida' ? [{ n: 'Cuerda', t: 'otro', v: 0, c: 1 }, { n: '42', t: 'otro', v: 0, c: 1 }] : [] });
    aplicar(P, cambios, { idioma: 'es', inicio: true });
    assert.deepEqual(lee(P), esperado, que);
  }
});

test('la respuesta del máster: el nivel va antes que la muerte y el dado solo si el máster tiró', () => {
  const turno = (campos, cambios, d20 = 12) => {
    const P = personaje(campos);
    const fx = resolverTurno(P, { accion: 'Ataco', narracion: 'Golpe.', cambios, json: JSON.stringify(cambios ?? ''), d20 }, { idioma: 'es' });
    return { P, fx, dado: P.log.at(-1).dado };
  };
  // El mismo turno que quita toda la vida da el nivel: la vida se rellena y no se muere.
  let r = turno({ vida: 5, xp: 90, armadura: null }, { vida: -20, xp: 20 });
  assert.deepEqual([r.P.muerto, r.P.nivel, r.P.vida, r.fx], [false, 2, r.P.vidaMax, 'nivel']);
  r = turno({ vida: 5, xp: 10, armadura: null }, { vida: -20, xp: 20 });
  assert.deepEqual([r.P.muerto, r.P.muertes, r.P.vida, r.fx], [true, 1, 0, 'dano']);
  const casos = [
    [{ dado: true }, 20, 20, 'critico'], [{ dado: true }, 1, 1, 'pifia'], [{ dado: true }, 9, 9, ''],
    [{}, 20, undefined, ''], [{ dado: false }, 1, undefined, ''], [{ dado: 'true' }, 20, undefined, ''], [{ dado: 1 }, 20, undefined, ''], [null, 20, undefined, ''],
  ];
  for (const [cambios, d20, dado, fx] of casos) {
    r = turno({}, cambios, d20);
    assert.deepEqual([r.dado, r.fx], [dado, fx], JSON.stringify(cambios));
  }
  assert.deepEqual(r.P.hist.at(-1), { a: 'Ataco', n: 'Golpe.', j: '""' });
  assert.equal(r.P.turno, 1);
});

test('arma y armadura nuevas: rangos, y la vieja al inventario salvo en la apertura', () => {
  const casos = [
    // [qué, cambios, inicio, arma o armadura esperada, lo que va al inventario]
    ['min mayor que max', { arma: { n: 'Katana', min: 9, max: 4 } }, false, { arma: { n: 'Katana', min: 9, max: 9 } }, [{ n: 'Pistola Kinetic M3', t: 'arma', min: 4, max: 8, c: 1 }]],
    ['en la apertura la vieja se pierde', { arma: { n: 'Katana', min: 9, max: 4 } }, true, { arma: { n: 'Katana', min: 9, max: 9 } }, []],
    ['valores por defecto y topes', { arma: { n: 'Rayo', min: 'x', max: 500 } }, true, { arma: { n: 'Rayo', min: 3, max: 35 } }, []],
    ['sin nombre no hay arma', { arma: { min: 9 } }, false, { arma: { n: 'Pistola Kinetic M3', min: 4, max: 8 } }, []],
    ['armadura nueva', { armadura: { n: 'Coraza', red: 20 } }, false, { armadura: { n: 'Coraza', red: 8 } }, [{ n: 'Chaqueta de kevlar', t: 'armadura', red: 1, c: 1 }]],
    ['armadura sin red', { armadura: { n: 'Capa' } }, true, { armadura: { n: 'Capa', red: 1 } }, []],
    ['armadura null no la quita', { armadura: null }, false, { armadura: { n: 'Chaqueta de kevlar', red: 1 } }, []],
  ];
  for (const [que, cambios, inicio, esperado, alInventario] of casos) {
    const P = personaje({ inv: [] });
    aplicar(P, cambios, { inicio, idioma: 'es' });
    for (const [k, v] of Object.entries(esperado)) assert.deepEqual(P[k], v, que);
    assert.deepEqual(P.inv, alInventario, que);
  }
});

test('mundo, lugar, misión, aliados, personajes, diario y sugerencias', () => {
  const P = personaje({ lugar: 'Callejón', mapa: [{ l: 'Callejón', f: 'neon' }] });
  const fichas = aplicar(P, {
    fragmento: '  ATLANTIDA ', lugar: 'Puerto', mision: 'Buscar el faro', aliados: ['Ana', '', 'Bo', 'C', 'D', 'E', 'F', 'G'],
    pnj: [{ n: 'Ana', rel: 'aliado', nota: 'Pilota' }, { n: 'Rex', rel: 'jefe' }, 'suelto', { n: '' }], diario: 'Llegué al puerto.',
    sugerencias: ['Nadar', 7, ''],
  }, { idioma: 'es' });
  assert.deepEqual(fichas, [['⟁ Atlantida', 'pos'], ['nueva misión', 'pos']]);
  assert.equal(P.fragmento, 'atlantida');
  assert.deepEqual(P.mapa.at(-1), { l: 'Puerto', f: 'atlantida' }, 'el lugar nuevo va con el mundo nuevo');
  assert.deepEqual(P.aliados, ['Ana', 'Bo', 'C', 'D', 'E', 'F']);
  assert.deepEqual(P.pnj, [{ n: 'Ana', rel: 'aliado', nota: 'Pilota' }, { n: 'Rex', rel: 'neutral', nota: '' }]);
  assert.deepEqual(P.sugerencias, ['Nadar'], 'una sugerencia que no es texto no es una sugerencia');
  assert.equal(P.diario.at(-1), 'Llegué al puerto.');

  // Un lugar ya visitado no se repite en el mapa; la misma misión no da ficha; una persona se actualiza.
  assert.deepEqual(aplicar(P, { lugar: 'Callejón', mision: 'Buscar el faro', pnj: [{ n: 'ána', rel: 'enemigo', nota: '' }], sugerencias: [] }, { idioma: 'es' }), []);
  assert.equal(P.mapa.length, 2);
  assert.deepEqual(P.pnj[0], { n: 'Ana', rel: 'enemigo', nota: 'Pilota' });
  assert.deepEqual(P.sugerencias, ['Mirar alrededor', 'Seguir adelante', 'Revisar el equipo']);

  // Topes de las listas: 80 lugares, 40 personas, 60 líneas de diario.
  const Q = personaje({
    mapa: Array.from({ length: 80 }, (_, i) => ({ l: 'l' + i, f: 'neon' })),
    pnj: Array.from({ length: 40 }, (_, i) => ({ n: 'p' + i, rel: 'neutral', nota: '' })),
    diario: Array.from({ length: 60 }, (_, i) => 'd' + i),
  });
  aplicar(Q, { lugar: 'nuevo', pnj: [{ n: 'nueva' }], diario: 'otra' }, { idioma: 'es' });
  assert.deepEqual([Q.mapa.length, Q.mapa[0].l, Q.pnj.length, Q.pnj[0].n, Q.diario.length, Q.diario[0]], [80, 'l1', 40, 'p1', 60, 'd1']);
});

test('enemigos: vida y máximo, y cuándo cuenta una victoria', () => {
  const dron = { n: 'Dron', vida: 8, max: 12 };
  const casos = [
    // [qué, enemigo antes, vida del personaje tras el cambio, cambios, enemigo después, victorias]
    ['vida sin máximo', null, 24, { enemigo: { n: 'Rata', vida: 20 } }, { n: 'Rata', vida: 20, max: 20 }, 0],
    ['sin vida: 10 de 10', null, 24, { enemigo: { n: 'Rata' } }, { n: 'Rata', vida: 10, max: 10 }, 0],
    ['vidaMax cuando falta max', null, 24, { enemigo: { n: 'Rata', vida: 5, vidaMax: 9 } }, { n: 'Rata', vida: 5, max: 9 }, 0],
    ['max menor que vida sube', null, 24, { enemigo: { n: 'Rata', vida: 50, max: 10 } }, { n: 'Rata', vida: 50, max: 50 }, 0],
    ['vida 0 acaba con victoria', null, 24, { enemigo: { n: 'Rata', vida: 0 } }, null, 1],
    ['null con el personaje en pie', dron, 24, { enemigo: null }, null, 1],
    ['null con el personaje caído', dron, 1, { enemigo: null, vida: -25 }, null, 0],
    ['vida 0 aunque el personaje caiga', dron, 1, { enemigo: { n: 'Dron', vida: 0 }, vida: -25 }, null, 1],
    ['sin la clave, sigue el combate', dron, 24, { vida: 1 }, dron, 0],
    ['false sin enemigo no cuenta', null, 24, { enemigo: false }, null, 0],
  ];
  for (const [que, antes, vida, cambios, despues, victorias] of casos) {
    const P = personaje({ enemigo: antes && { ...antes }, vida, armadura: null });
    aplicar(P, cambios, { idioma: 'es' });
    assert.deepEqual(P.enemigo, despues, que);
    assert.equal(P.victorias, victorias, que);
  }
});

test('niveles: umbrales, lo que sobra pasa al siguiente y un bucle con tope', () => {
  const P = personaje({ xp: 90 });
  aplicar(P, { xp: 60 }, { idioma: 'es' });
  assert.equal(comprobarNivel(P, 'es'), 1);
  assert.deepEqual([P.nivel, P.xp, P.vida, P.vidaMax, P.energia, P.energiaMax], [2, 50, 30, 30, 36, 36]);
  assert.equal(ultimo(P).x, '★ ¡NIVEL 2! ★  +6 vida máx. · +4 batería');
  assert.equal(P.diario.at(-1), 'Alcanzaste el nivel 2.');

  // Desde el nivel 1 hacen falta 50 × L × (L − 1) XP para llegar al nivel L.
  for (const [xp, nivel, resto] of [[99, 1, 99], [100, 2, 0], [300, 3, 0], [599, 3, 299], [1000, 5, 0]]) {
    const Q = personaje({ xp });
    comprobarNivel(Q, 'en');
    assert.deepEqual([Q.nivel, Q.xp], [nivel, resto], String(xp));
  }
  // Una partida cargada con muchísima XP no deja el bucle girando.
  const R = personaje({ xp: Number.MAX_SAFE_INTEGER });
  assert.equal(comprobarNivel(R, 'es'), 100);

  // Un nivel ganado en el mismo turno rellena la vida: ese turno no mata.
  const S = personaje({ vida: 5, xp: 80, armadura: null });
  aplicar(S, { vida: -25, xp: 30 }, { idioma: 'es' });
  assert.equal(S.vida, 0);
  comprobarNivel(S, 'es');
  assert.equal(S.vida, 30);
});

test('muerte y vuelta por un Umbral', () => {
  const P = personaje({ vida: 0, vidaMax: 41, energia: 3, energiaMax: 33, esquirlas: 51, enemigo: { n: 'Dron', vida: 3, max: 5 },
    turno: 7, victorias: 2, mapa: [{ l: 'a', f: 'neon' }, { l: 'b', f: 'neon' }, { l: 'c', f: 'orbita' }] });
  morir(P);
  assert.deepEqual([P.muerto, P.muertes, P.enemigo], [true, 1, null]);
  assert.equal(resumenMuerte(P, 'es'), 'La leyenda de Vera Kade, Netrunner: nivel 1, 7 turnos, 2 victorias y 3 lugares descubiertos en 2 Fragmentos.');
  assert.equal(resumenMuerte(P, 'en'), 'The legend of Vera Kade, Netrunner: level 1, 7 turns, 2 victories, 3 places discovered in 2 Fragments.');
  // Uno de cada cosa, en singular.
  const uno = personaje({ turno: 1, victorias: 1, mapa: [{ l: 'a', f: 'neon' }] });
  assert.equal(resumenMuerte(uno, 'es'), 'La leyenda de Vera Kade, Netrunner: nivel 1, 1 turno, 1 victoria y 1 lugar descubierto en 1 Fragmento.');
  assert.equal(resumenMuerte(uno, 'en'), 'The legend of Vera Kade, Netrunner: level 1, 1 turn, 1 victory, 1 place discovered in 1 Fragment.');
  // El panel: título en mayúsculas, el precio de volver en su botón y «Nueva leyenda».
  const panel = (idioma) => {
    const h = htmlMuerte('Resumen', idioma);
    return [h.match(/<b>(.*?)<\/b>/)[1], ...[...h.matchAll(/<button[^>]*data-(\w+)>(.*?)<\/button>/g)].map((m) => m[1] + ': ' + m[2])];
  };
  assert.deepEqual(panel('es'), ['☠ HAS MUERTO', 'umbral: Volver por un Umbral (pierdes la mitad de tus Esquirlas)', 'nueva: Nueva leyenda']);
  assert.deepEqual(panel('en'), ['☠ YOU HAVE DIED', 'umbral: Return through a Threshold (lose half your Shards)', 'nueva: New legend']);

  // Muerto, usar, equipar y descansar no cambian nada; la información sigue.
  P.inv.push({ n: 'Hacha', t: 'arma', min: 2, max: 5, c: 1 });
  const antes = structuredClone(P);
  for (const orden of ['usar estimulante', 'equipar hacha', 'descansar']) {
    assert.equal(comandoLocal(P, orden, { idioma: 'es' }).local, true, orden);
    assert.equal(ultimo(P).h, 'Tu historia ha terminado… salvo que vuelvas por un Umbral.', orden);
  }
  assert.deepEqual(usarObjeto(P, P.inv[0], { idioma: 'es' }), { cambio: false });
  for (const k of ['vida', 'energia', 'inv', 'arma', 'descansos']) assert.deepEqual(P[k], antes[k], k);

  assert.equal(volverPorUmbral(P, 'es'), true);
  assert.deepEqual([P.muerto, P.vida, P.energia, P.esquirlas], [false, 21, 17, 25]);
  assert.equal(ultimo(P).x, '✦ El Umbral te devuelve, vivo ✦');
  assert.equal(P.diario.at(-1), 'Moriste y volviste por un Umbral.');
  assert.deepEqual(P.hist.at(-1), { a: '[Vuelvo a la vida a través de un Umbral, debilitado]', n: '…', j: '' });
  assert.equal(volverPorUmbral(P, 'es'), false, 'solo vuelve quien ha muerto');
});

test('descansar: en combate no, lleno no, y si no el 60 % de cada barra', () => {
  const casos = [
    // [qué, campos, cambia, vida, energía, mensaje que empieza por]
    ['en combate', { vida: 10, enemigo: { n: 'Dron', vida: 3, max: 5 } }, false, 10, 32, 'No puedes descansar en mitad de un combate.'],
    ['descansado del todo', { vida: 24, energia: 32 }, false, 24, 32, 'Ya estás descansado del todo.'],
    ['10/42 de vida cura 26', { vida: 10, vidaMax: 42, energia: 32 }, true, 36, 32, 'Duermes a ratos.'],
    ['cada barra con su tope', { vida: 20, energia: 1 }, true, 24, 21, 'Duermes a ratos.'],
  ];
  for (const [que, campos, cambia, vida, energia, mensaje] of casos) {
    const P = personaje(campos);
    assert.equal(descansar(P, { idioma: 'es', fuente: fija(2) }), cambia, que);
    assert.deepEqual([P.vida, P.energia], [vida, energia], que);
    assert.ok(ultimo(P).h.startsWith(mensaje), `${que}: ${ultimo(P).h}`);
    assert.equal(P.descansos, cambia ? 1 : undefined, que);
  }
  const P = personaje({ vida: 10, vidaMax: 42, energia: 30 }, 'en');
  descansar(P, { idioma: 'en', fuente: fija(0) });
  assert.equal(ultimo(P).h, 'You find a quiet corner and close your eyes. For a while, the Nexus leaves you alone.\nLife 10 → <b>36/42</b> · Battery 30 → <b>32/32</b>');
  assert.deepEqual(P.hist.at(-1), { a: '[I rest a while]', n: 'You rested and recovered.', j: '' });
});

test('buscar, quitar, describir, usar y equipar objetos', () => {
  const P = personaje({ inv: [
    { n: 'Estimulante grande', t: 'cura', v: 10, c: 1 },
    { n: 'Estimulante', t: 'cura', v: 10, c: 2 },
    { n: 'Celda', t: 'energia', v: 10, c: 1 },
    { n: 'Hacha', t: 'arma', min: 2, max: 5, c: 1 },
    { n: 'Coraza', t: 'armadura', red: 3, c: 1 },
    { n: 'Mapa', t: 'otro', v: 0, d: 'De túneles', c: 1 },
  ] });
  const busquedas = [['estimulante', 'Estimulante'], ['ESTIMUL', 'Estimulante grande'], ['la celda vieja', 'Celda'], ['', null], ['zzz', null]];
  for (const [q, n] of busquedas) assert.equal(buscarObj(P, q)?.n ?? null, n, q);
  assert.deepEqual(P.inv.map((o) => descObj(P, o, 'es')),
    ['Recupera 10 de vida', 'Recupera 10 de vida', 'Recupera 10 batería', 'Arma, daño 2-5', 'Armadura, −3 de daño', 'De túneles']);
  assert.equal(descObj(P, { n: 'x', t: 'otro' }, 'en'), 'Curious item');

  P.vida = 20;
  assert.deepEqual(usarObjeto(P, buscarObj(P, 'estimulante'), { idioma: 'es' }), { cambio: true });
  assert.deepEqual([P.vida, buscarObj(P, 'estimulante').c], [24, 1]);
  assert.deepEqual(P.log.slice(-2), [{ t: 'yo', x: 'usar Estimulante' }, { t: 'sis', h: 'Usas <b>Estimulante</b>. Vida 20 → <b>24/24</b>.' }]);
  P.energia = 5;
  usarObjeto(P, buscarObj(P, 'celda'), { idioma: 'en' });
  assert.equal(ultimo(P).h, 'You use <b>Celda</b>. Batería 5 → <b>15/32</b>.');
  assert.equal(buscarObj(P, 'celda'), null, 'la última unidad se va');
  // En combate, o con un objeto que no es cura ni energía, decide el máster.
  assert.deepEqual(usarObjeto(P, buscarObj(P, 'mapa'), { idioma: 'es' }), { cambio: false, turno: 'Uso Mapa' });
  P.enemigo = { n: 'Dron', vida: 3, max: 5 };
  assert.deepEqual(usarObjeto(P, buscarObj(P, 'estimulante'), { idioma: 'en' }), { cambio: false, turno: 'I use Estimulante' });
  assert.deepEqual(usarObjeto(P, buscarObj(P, 'estimulante'), { idioma: 'es', ocupado: true }), { cambio: false });

  // Equipar también en combate: lo que se llevaba vuelve al inventario.
  assert.deepEqual(equiparObjeto(P, buscarObj(P, 'hacha'), { idioma: 'es' }), { cambio: true });
  assert.deepEqual(P.arma, { n: 'Hacha', min: 2, max: 5 });
  assert.equal(ultimo(P).h, 'Te equipas <b>Hacha</b> (2-5).');
  equiparObjeto(P, buscarObj(P, 'coraza'), { idioma: 'en' });
  assert.deepEqual(P.armadura, { n: 'Coraza', red: 3 });
  assert.equal(ultimo(P).h, 'You put on <b>Coraza</b> (−3).');
  assert.deepEqual(P.inv.slice(-2), [{ n: 'Pistola Kinetic M3', t: 'arma', min: 4, max: 8, c: 1 }, { n: 'Chaqueta de kevlar', t: 'armadura', red: 1, c: 1 }]);
  assert.deepEqual(equiparObjeto(P, buscarObj(P, 'mapa'), { idioma: 'es' }), { cambio: false });

  // Quitar una unidad de algo que ya no está no hace nada; sin cantidad cuenta como 1.
  const suelto = { n: 'Fantasma', t: 'otro', v: 0 };
  const largo = P.inv.length;
  quitarUno(P, suelto);
  P.inv.push(suelto);
  quitarUno(P, suelto);
  assert.equal(P.inv.length, largo);
});

test('comandos locales: palabras de los dos idiomas, eco y qué queda para el máster', () => {
  const casos = [
    // [entrada, local, pide, el eco, la primera línea del mensaje]
    ['ayuda', true, undefined, true, '<b>CÓMO SE JUEGA</b>'],
    ['?', true, undefined, true, '<b>CÓMO SE JUEGA</b>'],
    ['  I  ', true, undefined, true, '<b>INVENTARIO</b>'],
    ['Inventory', true, undefined, true, '<b>INVENTARIO</b>'],
    ['ficha', true, undefined, true, '┌─ Vera Kade · Netrunner · Nv 1'],
    ['memória', true, undefined, true, '<b>DIARIO</b>'],
    ['lugares', true, undefined, true, '<b>MAPA</b>'],
    ['NPCs', true, undefined, true, '<b>PERSONAJES</b>'],
    ['dormir', true, undefined, true, 'Ya estás descansado del todo.'],
    ['guardar', true, 'guardar', false, null],
    ['load', true, 'cargar', false, null],
    ['Nueva  Leyenda', true, 'nueva', false, null],
    ['usar el estimulante', true, undefined, false, 'Usas <b>Estimulante</b>. Vida 24 → <b>24/24</b>.'],
    ['beber una celda de batería', true, undefined, false, 'Usas <b>Celda de batería</b>. Batería 32 → <b>32/32</b>.'],
    ['usar chip', false, undefined, false, null],
    ['equipar escopeta', false, undefined, false, null],
    ['equipar chip', false, undefined, false, null],
    ['usarestimulante', false, undefined, false, null],
    ['miro el inventario', false, undefined, false, null],
  ];
  for (const [entrada, local, pide, eco, mensaje] of casos) {
    const P = personaje();
    const antes = P.log.length;
    const r = comandoLocal(P, entrada, { idioma: 'es', fuente: fija(0) });
    assert.equal(r.local, local, entrada);
    assert.equal(r.pide, pide, entrada);
    if (eco) assert.deepEqual(P.log[antes], { t: 'yo', x: entrada }, entrada);
    if (mensaje === null) assert.equal(P.log.length, antes, entrada);
    else assert.equal(ultimo(P).h.split('\n')[0], mensaje, entrada);
  }
  // En combate, usar va al máster como turno; equipar sigue siendo local.
  const P = personaje({ enemigo: { n: 'Dron', vida: 3, max: 5 }, inv: [{ n: 'Hacha', t: 'arma', min: 2, max: 5, c: 1 }, { n: 'Estimulante', t: 'cura', v: 10, c: 1 }] });
  assert.equal(comandoLocal(P, 'usar estimulante', { idioma: 'es' }).local, false);
  assert.deepEqual(comandoLocal(P, 'wield the hacha', { idioma: 'en' }), { local: true, cambio: true });
  assert.equal(ultimo(P).h, 'You equip <b>Hacha</b> (2-5).');
});

test('los informes: inventario, diario, mapa, personajes y la ficha en caja', () => {
  const P = personaje({
    vida: 12, energia: 0, xp: 55, turno: 9, lugar: 'Puerto', mision: '', armadura: null,
    inv: [{ n: 'Estimulante', t: 'cura', v: 10, c: 2 }, { n: 'Foto <rota>', t: 'otro', v: 0, c: 1 }],
    mapa: [{ l: 'Callejón', f: 'neon' }, { l: 'Puerto', f: 'atlantida' }],
    pnj: [{ n: 'Ana', rel: 'aliado', nota: 'Pilota' }, { n: 'Rex', rel: 'enemigo', nota: '' }], diario: [],
  });
  const informe = (orden, idioma) => {
    comandoLocal(P, orden, { idioma });
    return ultimo(P).h;
  };
  assert.equal(informe('inventario', 'es'), '<b>INVENTARIO</b>\n· Estimulante ×2 — Recupera 10 de vida\n· Foto &lt;rota&gt; — Objeto\n\nArma: Pistola Kinetic M3 (4-8) · Armadura: — · 40 Esquirlas');
  assert.equal(informe('journal', 'en'), '<b>JOURNAL</b>\n—\n\n<b>QUEST</b> —');
  assert.equal(informe('mapa', 'es'), '<b>MAPA</b>\n· Callejón — Neón\n◉ Puerto — Atlantida');
  assert.equal(informe('people', 'en'), '<b>PEOPLE</b>\n· Ana (ally) — Pilota\n· Rex (enemy)');
  assert.equal(informe('estado', 'es'), [
    '┌─ Vera Kade · Netrunner · Nv 1',
    '│ VIDA    █████░░░░░ 12/24',
    '│ BATERÍA ░░░░░░░░░░ 0/32',
    '│ XP      ██████░░░░ 55/100',
    '│ ESQUIRL 40',
    '│ ARMA    Pistola Kinetic M3 (4-8)',
    '│ ARMAD.  —',
    '│ LUGAR   Puerto',
    '│ MISIÓN  ',
    '└──────────── Turno 9',
  ].join('\n'));
  P.nombreEnergia = 'Energía del vacío';
  assert.equal(textoEstado(P, 'en').split('\n')[2], '│ ENERGÍA ░░░░░░░░░░ 0/32');
  assert.equal(textoEstado(P, 'en').split('\n')[9], '└──────────── Turn 9');
  const barras = [[0, 0, '░░░░░░░░░░'], [5, 0, '░░░░░░░░░░'], [50, 10, '██████████'], [-5, 10, '░░░░░░░░░░'], [1, 20, '█░░░░░░░░░'], [1, 21, '░░░░░░░░░░']];
  for (const [v, max, esperado] of barras) assert.equal(barra(v, max), esperado, `${v}/${max}`);
  assert.equal(informe('help', 'en').split('\n\n').map((s) => s.split('\n')[0]).join('|'), '<b>HOW TO PLAY</b>|<b>FREE COMMANDS ⚡</b>|<b>RULES</b>');
});
