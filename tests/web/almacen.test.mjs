// Estado, registros y almacenamiento de la página del chat, sin navegador.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cargarConvs, conv, convs, persistir, ponerActual, ponerConvs, sinGuardar } from '../../pagina/chat/nucleo/conversaciones.js';
import { AJ_DEF, cargarAjustes } from '../../pagina/chat/nucleo/ajustes.js';
import { ponerMP } from '../../pagina/chat/nucleo/estado.js';
import { MotorEscritorio } from '../../pagina/chat/motores/escritorio.js';
import { MotorNavegador } from '../../pagina/chat/motores/navegador.js';
import { MotorNube } from '../../pagina/chat/motores/nube.js';
import { escribir, leer } from '../../pagina/comun/almacen.js';
import { esc } from '../../pagina/comun/escapar.js';
import { alGancho } from '../../pagina/comun/ganchos.js';
import { nuevaId } from '../../pagina/comun/ids.js';
import { documentoFalso, ponerGlobal, AlmacenFalso as Almacen } from './navegador-falso.mjs';
import { cupo, idbNueva } from './idb-con-cupo.mjs';
import { cambiarRegistroConv, leerRegistros } from '../../pagina/chat/nucleo/almacen-convs.js';
import { aMemoria } from '../../pagina/chat/nucleo/registro-conv.js';

const plano = (x) => JSON.parse(JSON.stringify(x));

// La sincronización aún no existe: persistir la avisa por su gancho.
let marcas = 0;
alGancho('marcarCambio', () => { marcas++; });

// Las conversaciones guardadas en IndexedDB, como las lee la página.
const guardadas = async () => (await leerRegistros()).map((r) => aMemoria(r.conv));

// Almacenamientos nuevos (IndexedDB con `limite`), ningún aviso ni marca y las conversaciones de
// la página vacías. Devuelve los avisos que la página cuelgue del documento.
async function pagina({ local = new Almacen(), sesion = new Almacen(), limite = Infinity } = {}) {
  idbNueva(limite);
  ponerGlobal('localStorage', local);
  ponerGlobal('sessionStorage', sesion);
  const documento = documentoFalso();
  ponerGlobal('document', documento);
  ponerGlobal('window', globalThis);
  marcas = 0;
  // Como al cargar la página: lo que sabe de la lista guardada es lo de este almacenamiento.
  ponerConvs(await cargarConvs());
  ponerActual(null);
  ponerMP(null);
  MotorNube.info = null;
  return documento.avisos;
}
const IMG = 'x'.repeat(5000);
const conImagen = (id, extra = {}) => ({
  id, titulo: id, fecha: 1, asistente: 'general', ...extra,
  mensajes: [{ role: 'user', content: 'mira', visible: 'mira', images: [IMG] }, { role: 'assistant', texto: 'vale', content: 'vale' }],
});

test('esc deja ver literalmente los cinco caracteres especiales', () => {
  assert.equal(esc('<a href="x">Tom & Jerry\'s</a>'),
    '&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&#39;s&lt;/a&gt;');
  assert.equal(esc(42), '42');
  assert.equal(esc(null), '');
});

test('leer da el valor por defecto si falta, está vacío, no es JSON o el almacenamiento falla', async () => {
  const local = new Almacen();
  local.datos.set('a', '{"x":1}');
  local.datos.set('vacia', '');
  local.datos.set('rota', '{x');
  await pagina({ local });
  assert.deepEqual(leer('a', 0), { x: 1 });
  for (const k of ['falta', 'vacia', 'rota']) assert.equal(leer(k, 'def'), 'def');
  local.getItem = () => { throw new DOMException('no', 'SecurityError'); };
  assert.equal(leer('a', 'def'), 'def');
});

test('escribir dice si el almacenamiento aceptó el valor', async () => {
  const local = new Almacen(40);
  await pagina({ local });
  assert.equal(escribir('k', [1, 2]), true);
  assert.equal(local.datos.get('k'), '[1,2]');
  assert.equal(escribir('k', 'y'.repeat(100)), false);
});

test('nuevaId: la hora en base 36 y cuatro caracteres al azar', () => {
  const antes = Date.now();
  const ids = new Set(Array.from({ length: 50 }, () => nuevaId()));
  assert.equal(ids.size, 50);
  for (const id of ids) {
    assert.match(id, /^[0-9a-z]+$/);
    const ms = parseInt(id.slice(0, -4), 36);
    assert.ok(ms >= antes && ms <= Date.now());
  }
});

test('ajustes guardados sobre los predeterminados: falta un campo, gana lo guardado y lo ajeno se queda', async () => {
  const local = new Almacen();
  local.datos.set('brisel_ajustes', JSON.stringify({ ctx: '16384', tema: 'oscuro', otro: 5 }));
  await pagina({ local });
  const aj = cargarAjustes();
  assert.equal(aj.ctx, '16384');
  assert.equal(aj.tema, 'oscuro');
  assert.equal(aj.otro, 5);
  assert.equal(aj.temp, 0.7);
  assert.equal(aj.pensar, true);
  assert.equal(aj.razonar, false);
  assert.equal(aj.modelo, '');
  assert.match(aj.sistema, /^Eres Brisel, un asistente/);
  for (const roto of ['[1]', 'null', '{x', '"texto"']) {
    local.datos.set('brisel_ajustes', roto);
    assert.deepEqual(cargarAjustes(), AJ_DEF);
  }
});

test('al cargar, una conversación que está en las dos listas sale una vez, como temporal y primero', async () => {
  const local = new Almacen();
  const sesion = new Almacen();
  local.datos.set('brisel_convs', JSON.stringify([{ id: 'b', titulo: 'guardada', mensajes: [] }, { id: 'a', titulo: 'vieja', mensajes: [] }]));
  sesion.datos.set('brisel_convs_temp', JSON.stringify([{ id: 'a', titulo: 'de la pestaña', mensajes: [] }]));
  await pagina({ local, sesion });
  const lista = convs;
  assert.deepEqual(lista.map((c) => [c.id, c.titulo, !!c.temporal]), [['a', 'de la pestaña', true], ['b', 'guardada', false]]);
});

test('al cargar, lo ilegible cuenta como ninguna conversación', async () => {
  const casos = [
    [null, null],
    ['{roto', '"no es lista"'],
    ['[1, null, {"sinId": true}]', '{}'],
  ];
  for (const [temp, fijas] of casos) {
    const local = new Almacen();
    const sesion = new Almacen();
    if (temp !== null) sesion.datos.set('brisel_convs_temp', temp);
    if (fijas !== null) local.datos.set('brisel_convs', fijas);
    await pagina({ local, sesion });
    assert.deepEqual(convs, []);
  }
  const sesion = new Almacen();
  sesion.getItem = () => { throw new Error('sin acceso'); };
  const local = new Almacen();
  local.datos.set('brisel_convs', '[{"id":"x"}]');
  await pagina({ local, sesion });
  assert.deepEqual(convs.map((c) => c.id), ['x']);
});

test('persistir: las temporales van a la pestaña, las demás a IndexedDB, y avisa a la sincronización', async () => {
  const local = new Almacen();
  const sesion = new Almacen();
  const avisos = await pagina({ local, sesion });
  ponerConvs([conImagen('t', { temporal: true }), conImagen('f')]);
  await persistir();
  assert.deepEqual(JSON.parse(sesion.datos.get('brisel_convs_temp')).map((c) => c.id), ['t']);
  const fijas = await guardadas();
  assert.deepEqual(fijas.map((c) => c.id), ['f']);
  assert.equal(fijas[0].mensajes[0].images[0], IMG);
  assert.equal(marcas, 1);
  assert.deepEqual(avisos, []);
  // Sin temporales, la clave de la pestaña desaparece.
  ponerConvs(convs.filter((c) => !c.temporal));
  await persistir();
  assert.equal(sesion.datos.has('brisel_convs_temp'), false);
});

test('persistir con el almacenamiento lleno de imágenes: quita todas, también las nuevas, y guarda', async () => {
  const avisos = await pagina({ limite: 4000 }); // cabe el texto, no una sola imagen
  ponerConvs([conImagen('nueva'), conImagen('vieja')]);
  await persistir();
  const escritas = await guardadas();
  assert.deepEqual(escritas.map((c) => c.id), ['nueva', 'vieja']);
  for (const c of [...escritas, ...plano(convs)]) {
    assert.equal(c.mensajes[0].images, undefined);
    assert.equal(c.mensajes[0].sinImagen, true);
    assert.equal(c.mensajes[1].sinImagen, undefined, 'un mensaje sin imágenes no se marca');
  }
  assert.deepEqual(avisos, []);
});

test('persistir sin sitio ni sin imágenes: avisa y las conversaciones siguen en memoria', async () => {
  const avisos = await pagina({ limite: 10 });
  ponerConvs([conImagen('a'), conImagen('b')]);
  await persistir();
  assert.deepEqual(avisos, ['No queda espacio para guardar más conversaciones. Borra alguna antigua.']);
  assert.deepEqual(await guardadas(), []);
  assert.equal(convs.length, 2);
  assert.equal(cupo.escrituras, 4, 'en cada una, un intento con imágenes y otro sin ellas');
});

test('persistir con la pestaña llena: las temporales pierden sus imágenes y lo demás sigue', async () => {
  const sesion = new Almacen(4000);
  const local = new Almacen();
  await pagina({ local, sesion });
  ponerConvs([conImagen('t', { temporal: true }), conImagen('f')]);
  await persistir();
  const temp = JSON.parse(sesion.datos.get('brisel_convs_temp'));
  assert.equal(temp[0].mensajes[0].images, undefined);
  assert.equal(temp[0].mensajes[0].sinImagen, true);
  // Las guardadas no pagan por la pestaña.
  assert.equal((await guardadas())[0].mensajes[0].images[0], IMG);

  // Si ni así cabe, se ignora: no lanza y las guardadas se escriben igual.
  const sesion2 = new Almacen(5);
  const local2 = new Almacen();
  const avisos2 = await pagina({ local: local2, sesion: sesion2 });
  ponerConvs([conImagen('t', { temporal: true }), conImagen('f')]);
  await persistir();
  assert.equal(sesion2.datos.has('brisel_convs_temp'), false);
  assert.deepEqual((await guardadas()).map((c) => c.id), ['f']);
  assert.deepEqual(avisos2, []);
});

test('persistir junta lo que otra pestaña guardó después de que esta lo viera: ningún mensaje se pierde y lo borrado no vuelve', async () => {
  const local = new Almacen();
  const pregunta = (t) => ({ role: 'user', content: t, visible: t });
  local.datos.set('brisel_convs', JSON.stringify([{ id: 'x', titulo: 'X', fecha: 2, mensajes: [pregunta('hola')] }, { id: 'y', titulo: 'Y', fecha: 1, mensajes: [] }]));
  await pagina({ local });
  // La otra pestaña renombra x y le añade su pregunta, y borra y, sin que esta se entere aún.
  await cambiarRegistroConv('x', (r) => ({ sello: r.sello + 1, conv: { ...r.conv, titulo: 'Renombrada', mensajes: [...r.conv.mensajes, pregunta('de la otra')] } }));
  await cambiarRegistroConv('y', () => null);
  // Esta termina su respuesta en x y cambia y.
  convs[0].mensajes.push({ role: 'assistant', texto: 'respuesta', content: 'respuesta' });
  convs[1].titulo = 'Y aquí';
  assert.equal(await persistir(), true);
  const [x, ...resto] = await guardadas();
  assert.equal(x.titulo, 'Renombrada');
  assert.deepEqual(x.mensajes.map((m) => m.content), ['hola', 'de la otra', 'respuesta']);
  assert.deepEqual(resto, []);
  // La memoria de esta pestaña sigue a lo guardado.
  assert.deepEqual(plano(convs), [x]);
});

test('conv() da la conversación abierta o nada', async () => {
  await pagina();
  ponerConvs([{ id: 'a', mensajes: [] }, { id: 'b', mensajes: [] }]);
  assert.equal(conv(), undefined);
  ponerActual('b');
  assert.equal(conv().id, 'b');
  ponerActual('zz');
  assert.equal(conv(), undefined);
});

test('sinGuardar: solo en la web, con cuentas en la nube y sin usuario', async () => {
  await pagina();
  const casos = [
    // [motor privado, info de la nube, esperado]
    [null, { cuentas: true }, false],
    [MotorEscritorio, { cuentas: true }, false],
    [MotorEscritorio, { cuentas: true, usuario: { email: 'a@b.c' } }, false],
    [MotorNavegador, { cuentas: true }, true],
    [MotorNavegador, { cuentas: true, usuario: { email: 'a@b.c' } }, false],
    [MotorNavegador, { cuentas: false }, false],
    [MotorNavegador, null, false],
  ];
  for (const [mp, info, esperado] of casos) {
    ponerMP(mp);
    MotorNube.info = info;
    assert.equal(sinGuardar(), esperado, `${mp && mp.tipo} ${JSON.stringify(info)}`);
  }
});

test('cambiarRegistro cambia solo su registro, leído en el momento, y alCambiar oye las otras pestañas', async () => {
  const { alCambiar, cambiarRegistro } = await import('../../pagina/comun/almacen.js');
  const local = new Almacen();
  await pagina({ local });
  local.datos.set('r', JSON.stringify([{ id: 'a', n: 1 }, { id: 'b', n: 1 }]));
  // Otra pestaña añadió "c" después de que esta leyera: no se pierde.
  local.datos.set('r', JSON.stringify([{ id: 'c', n: 1 }, { id: 'a', n: 1 }, { id: 'b', n: 1 }]));
  assert.equal(cambiarRegistro('r', 'a', (x) => ({ ...x, n: 2 })), true);
  assert.equal(cambiarRegistro('r', 'b', () => null), true);
  assert.equal(cambiarRegistro('r', 'd', () => ({ id: 'd', n: 1 })), true);
  assert.equal(cambiarRegistro('r', 'zz', () => null), true);
  assert.deepEqual(leer('r', null), [{ id: 'd', n: 1 }, { id: 'c', n: 1 }, { id: 'a', n: 2 }]);

  const oyentes = {};
  ponerGlobal('window', { addEventListener: (t, fn) => { oyentes[t] = fn; } });
  const oidas = [];
  alCambiar('brisel_sync_*', (k) => oidas.push(k));
  alCambiar('r', (k) => oidas.push(k));
  oyentes.storage?.({ key: 'brisel_sync_a@b_pend' });
  oyentes.storage?.({ key: 'otra' });
  oyentes.storage?.({ key: null });
  assert.deepEqual(oidas, ['brisel_sync_a@b_pend', null, null]);
  ponerGlobal('window', globalThis);
});
