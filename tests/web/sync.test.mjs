// Sincronización del historial contra la nube falsa de verdad (por HTTP), sin navegador: las reglas
// de cola, lotes, mezcla y cursor, y los fallos que no deben perder nada.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { arrancarNubeFalsa } from '../falsos/nube.mjs';
import { Sync, bajar, borrarNube, iniciar, parar, subir } from '../../pagina/chat/sync/sync.js';
import { entradaValida, fusionar, decidir, firma, sello } from '../../pagina/chat/sync/reglas.js';
import { cargarConvs, convs, persistir, ponerActual, ponerConvs } from '../../pagina/chat/nucleo/conversaciones.js';
import { ponerGenerando, ponerMP, ponerNubeOK } from '../../pagina/chat/nucleo/estado.js';
import { ponerAj, AJ_DEF } from '../../pagina/chat/nucleo/ajustes.js';
import { MotorNube } from '../../pagina/chat/motores/nube.js';
import { MotorEscritorio } from '../../pagina/chat/motores/escritorio.js';
import { documentoFalso, ponerGlobal, AlmacenFalso as Almacen } from './navegador-falso.mjs';
import { idbNueva } from './idb-con-cupo.mjs';
import { leerRegistros } from '../../pagina/chat/nucleo/almacen-convs.js';

let nube;
let local;
let token = null;   // la cuenta con la que habla la página (null: la de siempre, sin sesión)
const ANA = 'ana@ejemplo.es';
const BETO = 'beto@ejemplo.es';

before(async () => {
  nube = await arrancarNubeFalsa();
  ponerGlobal('window', globalThis);
  ponerGlobal('navigator', {});
  ponerGlobal('fetch', (ruta, op = {}) => {
    const cabeceras = { ...(op.headers || {}) };
    if (token) cabeceras.Authorization = 'Bearer ' + token;
    return globalThis.fetchReal(nube.url + ruta, { ...op, headers: cabeceras });
  });
  nube.tokens.set('tok-beto', BETO);
});
after(async () => { parar(); await nube.cerrar(); });

// Página recién cargada con la cuenta `correo` y estas conversaciones guardadas (en las claves
// de antes: la página las traslada a IndexedDB al cargar, con `limite` de cupo).
async function pagina({ correo = ANA, guardadas = [], almacen = new Almacen(), limite = Infinity } = {}) {
  parar();
  // Lo que la página anterior aún estaba guardando acaba en su base, no en la nueva.
  await persistir();
  idbNueva(limite);
  local = almacen;
  ponerGlobal('localStorage', local);
  ponerGlobal('sessionStorage', new Almacen());
  ponerGlobal('document', documentoFalso());
  local.setItem('brisel_convs', JSON.stringify(guardadas));
  ponerConvs(await cargarConvs());
  ponerActual(null);
  ponerGenerando(null);
  ponerMP(MotorEscritorio);
  ponerNubeOK(true);
  ponerAj({ ...AJ_DEF });
  MotorNube.info = { disponible: true, cuentas: true, usuario: { email: correo } };
  token = correo === BETO ? 'tok-beto' : null;
  Sync.aplazadas.clear();
}
beforeEach(() => {
  nube.datos.historial.cuentas.clear();
  nube.peticiones.length = 0;
  for (const n of ['historial']) nube.olvidar(n);
});

const mensajes = (t, modo = 'nube') => [{ role: 'user', content: t, visible: t }, { role: 'assistant', texto: t, content: t, modo }];
const conv = (id, extra = {}) => ({ id, titulo: 'T ' + id, fecha: 1000, asistente: 'general', mensajes: mensajes(id), ...extra });
const subidas = () => nube.peticiones.filter((p) => p.nombre === 'historial' && p.metodo === 'POST').map((p) => p.json);
const enLaNube = (correo = ANA) => nube.datos.historial.cuentas.get(correo)?.entradas ?? new Map();
// En la nube falsa, como si otro equipo la hubiera subido.
function desdeOtroEquipo(c, correo = ANA) {
  const h = nube.datos.historial.cuentas.get(correo) ?? { entradas: new Map(), secuencia: 0 };
  nube.datos.historial.cuentas.set(correo, h);
  if (c.borrada) h.entradas.set(c.id, { id: c.id, act: c.act, borrada: true, seq: ++h.secuencia });
  else h.entradas.set(c.id, { id: c.id, act: c.act, c, seq: ++h.secuencia });
}

globalThis.fetchReal ??= globalThis.fetch;
const ESPERAS = Sync.esperasRechazo;

test('reglas: firma, sello que no retrocede, mezcla que conserva lo local y decisión por sello', () => {
  assert.equal(firma(conv('a')), 'T a|general|2|1|1|');
  assert.equal(sello({ act: 5000 }, 1000), 5001, 'un reloj atrasado no hace perder la edición');
  assert.equal(sello({ act: 5000 }, 9000), 9000);

  const local = { ...conv('a', { act: 10 }), tituloManual: true, compartido: { id: 's', url: 'https://x/c/s', clave: 'k', n: 2 } };
  local.mensajes[0].images = ['IMG'];
  local.mensajes[0].pdfs = ['pdf-1'];
  const nube = entradaValida({ id: 'a', act: 20, c: { ...conv('a'), titulo: 'De la nube', mensajes: [{ role: 'user', content: 'x', sinImagen: true }] } });
  const r = fusionar(local, nube);
  assert.equal(r.titulo, 'De la nube');
  assert.equal(r.tituloManual, true);
  assert.deepEqual(r.compartido, local.compartido);
  assert.deepEqual([r.mensajes[0].images, r.mensajes[0].pdfs, r.mensajes[0].sinImagen], [['IMG'], ['pdf-1'], undefined]);

  for (const [actLocal, actNube, borrada, que] of [
    [20, 20, false, 'saltar'], [21, 20, false, 'saltar'], [19, 20, false, 'tomar'], [19, 20, true, 'borrar'], [undefined, 1, false, 'tomar'],
  ]) assert.equal(decidir({ act: actLocal }, { act: actNube, borrada }), que, `${actLocal} frente a ${actNube}`);

  // Lo que baja se valida: forma y tipos, y solo los campos conocidos.
  for (const mala of [null, { id: 1, act: 1, c: {} }, { id: 'x', act: 'ayer', c: conv('x') }, { id: 'x', act: 1, c: { mensajes: 'no' } },
    { id: 'x', act: 1, c: { mensajes: [{ role: 'system', content: 'x' }] } }]) assert.equal(entradaValida(mala), null, JSON.stringify(mala));
  const limpia = entradaValida({ id: 'x', act: 1, c: { titulo: 7, fecha: 3, raro: 'y', temporal: true, mensajes: [
    { role: 'assistant', content: 'hola', voto: 9, images: ['z'], fuentes: [{ url: 'javascript:alert(1)' }, { url: 'https://a.es', titulo: 'A' }], __proto__: { x: 1 } }] } });
  assert.deepEqual(limpia.c, { id: 'x', act: 1, titulo: '', fecha: 3, mensajes: [{ role: 'assistant', content: 'hola', fuentes: [{ url: 'https://a.es', titulo: 'A' }] }] });
});

test('subida: 41 cambiadas van en 40 + 1, 301 borradas en 300 + 1; Privado nunca sube y borra su copia de la nube', async () => {
  const muchas = Array.from({ length: 342 }, (_, k) => conv('v' + k, { act: 1 }));
  await pagina({ guardadas: muchas });
  await iniciar();
  assert.equal(enLaNube().size, 342, 'la primera vez en este equipo sube todo');
  nube.peticiones.length = 0;

  // 41 cambian, la v41 recibe una respuesta en Privado y las otras 300 se borran.
  for (const c of convs.slice(0, 41)) c.titulo += '!';
  convs[41].mensajes.push(...mensajes('secreto', 'privado'));
  ponerConvs(convs.slice(0, 42));
  persistir();
  await subir();
  const lotes = subidas();
  assert.deepEqual(lotes.map((b) => [b.subir.length, b.borrar.length]), [[40, 300], [1, 1]]);
  assert.ok(!lotes.some((b) => b.subir.some((r) => r.id === 'v41')));
  assert.ok(lotes[0].borrar.includes('v41'), 'la que pasó a Privado se borra de la nube');
  assert.ok(!JSON.stringify(lotes).includes('secreto'));
  assert.ok(convs[0].act > 1, 'un cambio lleva sello nuevo');

  // Una nueva que se borra sin haber subido no pide ningún borrado.
  nube.peticiones.length = 0;
  convs.push(conv('fugaz'));
  persistir();
  ponerConvs(convs.filter((c) => c.id !== 'fugaz'));
  persistir();
  await subir();
  assert.deepEqual(subidas(), []);
});

test('subida: la nube rechaza una (413) y las demás siguen; 401 y el cuerpo sin conexión del lanzador se reintentan', async () => {
  const grande = conv('mala', { act: 1, mensajes: mensajes('x'.repeat(2000)) });
  await pagina({ guardadas: [conv('a', { act: 1 }), grande, conv('b', { act: 1 })] });
  const maximo = nube.datos.historial.maxBytes;
  nube.datos.historial.maxBytes = 1500;
  Sync.esperasRechazo = [0, 0];  // los reintentos, seguidos: aquí solo cuenta que las demás sigan
  try {
    await iniciar();
    assert.deepEqual([...enLaNube().keys()].sort(), ['a', 'b']);
    assert.deepEqual([...Sync.apartadas.keys()], ['mala']);
    assert.equal(Sync.cola.size, 0);
    assert.ok(nube.peticiones.some((p) => p.nombre === 'historial' && p.metodo === 'POST' && p.json.subir?.length === 3),
      'primero se intentó todo junto');
    // Apartada hasta que cambie: entonces se vuelve a intentar.
    convs.find((c) => c.id === 'mala').titulo = 'Otra';
    persistir();
    assert.ok(Sync.cola.has('mala'));
  } finally {
    nube.datos.historial.maxBytes = maximo;
    Sync.esperasRechazo = ESPERAS;
  }

  for (const respuesta of [{ estado: 401, cuerpo: { error: 'Sesión caducada', codigo: 'cuenta' } },
    { cuerpo: { error: 'No hay conexión con Brisel Nube. Comprueba tu internet o usa el modo Privado.' } }]) {
    nube.responder('historial', respuesta);
    await subir();
    assert.ok(Sync.cola.has('mala'), 'sigue en la cola: ' + JSON.stringify(respuesta));
    assert.deepEqual(JSON.parse(local.getItem('brisel_sync_ana@ejemplo.es_pend')).cola, ['mala']);
  }
  clearTimeout(Sync.temporizador);
});

test('subida: la respuesta en curso no sube a medias: espera en la cola hasta acabar', async () => {
  await pagina({ guardadas: [conv('a'), conv('g')] });
  ponerGenerando({ conv: 'g', abort() {} });
  await iniciar();
  await subir();
  assert.deepEqual([...enLaNube().keys()], ['a']);
  assert.ok(Sync.cola.has('g'));
  ponerGenerando(null);
  await subir();
  assert.ok(enLaNube().has('g'));
});

test('subida: un cambio durante la petición no se pierde y una borrada durante su primera subida no reaparece', async () => {
  await pagina({ guardadas: [conv('a', { act: 1 }), conv('b', { act: 1 })] });
  await iniciar();
  await subir();
  let soltar;
  convs[0].titulo = 'Primera versión';
  convs.push(conv('nueva'));
  persistir();
  nube.responder('historial', { hasta: new Promise((ok) => { soltar = ok; }), cuerpo: { ok: true } });
  const subiendo = subir();
  await nube.esperarPeticion((p) => p.nombre === 'historial' && p.metodo === 'POST' && p.json.subir?.length === 2);
  convs[0].titulo = 'Segunda versión';                  // renombrada mientras sube
  ponerConvs(convs.filter((c) => c.id !== 'nueva'));   // borrada mientras sube por primera vez
  persistir();
  soltar();
  await subiendo;
  assert.equal(enLaNube().get('a').c.titulo, 'Segunda versión');
  assert.ok(subidas().some((b) => b.borrar.includes('nueva')), 'se pide borrar la que ya no existe aquí');
  assert.equal(enLaNube().get('nueva').borrada, true);
});

test('bajada: gana el sello mayor, los empates se quedan, lo local se conserva y nada se mezcla con la conversación en curso', async () => {
  const l = (id, act, extra) => conv(id, { act, ...extra });
  await pagina({ guardadas: [l('igual', 50), l('vieja', 10, { tituloManual: true }), l('borrada', 10), l('curso', 10)] });
  desdeOtroEquipo({ ...conv('igual'), act: 50, titulo: 'Empate' });
  desdeOtroEquipo({ ...conv('vieja'), act: 60, titulo: 'Más nueva' });
  desdeOtroEquipo({ id: 'borrada', act: 60, borrada: true });
  desdeOtroEquipo({ ...conv('nueva'), act: 70, fecha: 5000 });
  desdeOtroEquipo({ ...conv('curso'), act: 90, titulo: 'Cambiada fuera' });
  ponerActual('borrada');
  ponerGenerando({ conv: 'curso', abort() {} });
  await iniciar();
  const por = (id) => convs.find((c) => c.id === id);
  assert.equal(por('igual').titulo, 'T igual');
  assert.equal(por('vieja').titulo, 'Más nueva');
  assert.equal(por('vieja').tituloManual, true);
  assert.equal(por('borrada'), undefined);
  assert.equal(Sync.clave && convs[0].id, 'nueva', 'ordenadas por fecha');
  assert.equal(por('curso').titulo, 'T curso', 'no se toca mientras se escribe');
  const guardadas = (await leerRegistros()).map((r) => r.conv);
  assert.ok(guardadas.some((c) => c.id === 'nueva'), 'lo bajado queda guardado');

  // Al acabar el turno, se toma lo aplazado.
  ponerGenerando(null);
  await persistir();
  await new Promise((ok) => setTimeout(ok, 10));
  assert.equal(por('curso').titulo, 'Cambiada fuera');
});

test('bajada: con el almacenamiento lleno el cursor no avanza; un cursor atascado no repite para siempre', async () => {
  const almacen = new Almacen(3000);
  await pagina({ almacen, limite: 3000 });
  desdeOtroEquipo({ ...conv('grande'), act: 5, mensajes: mensajes('x'.repeat(4000)) });
  Sync.listo = true;
  Sync.clave = 'brisel_sync_' + ANA;
  await bajar();
  assert.equal(JSON.parse(almacen.getItem('brisel_sync_' + ANA) || '{}').desde ?? 0, 0, 'no avanza sin haber guardado');

  await pagina();
  nube.peticiones.length = 0;
  Sync.listo = true;
  Sync.clave = 'brisel_sync_' + ANA;
  nube.fijar('historial', { cuerpo: { convs: [{ id: 'x', act: 1, c: conv('x') }], mas: true, hasta: 0 } });
  await bajar();
  nube.olvidar('historial');
  assert.equal(nube.peticiones.filter((p) => p.nombre === 'historial').length, 1);
});

test('dos cuentas en un equipo: cada una con su estado, y la segunda no se lleva las conversaciones de la primera', async () => {
  const almacen = new Almacen();
  await pagina({ almacen, guardadas: [conv('de-ana')] });
  await iniciar();
  await subir();
  assert.ok(enLaNube(ANA).has('de-ana'));

  // Ya en la cuenta de Beto, en el mismo equipo, con una conversación nueva.
  const lista = (await leerRegistros()).map((r) => r.conv);
  await pagina({ almacen, correo: BETO, guardadas: [...lista, conv('de-beto')] });
  await iniciar();
  await subir();
  assert.deepEqual([...enLaNube(BETO).keys()], ['de-beto']);
  assert.ok(almacen.getItem('brisel_sync_beto@ejemplo.es_nube'));
  assert.deepEqual(JSON.parse(almacen.getItem('brisel_sync_ana@ejemplo.es_nube')), ['de-ana']);
});

test('borrar la nube y volver a encender: las marcas de borrado no borran nada de este equipo', async () => {
  await pagina({ guardadas: [conv('a'), conv('b')] });
  await iniciar();
  await subir();
  assert.equal(await borrarNube(), true);
  assert.equal(Sync.listo, false);
  assert.ok([...enLaNube().values()].every((e) => e.borrada));
  await iniciar();
  assert.deepEqual(convs.map((c) => c.id).sort(), ['a', 'b']);

  nube.responder('historial', { estado: 500, cuerpo: { error: 'x' } });
  assert.equal(await borrarNube(), false);
});

test('subida: un 4xx se reintenta con esperas que crecen, después se enseña con su razón y una recarga lo vuelve a intentar', async () => {
  Sync.esperasRechazo = [40, 120];
  try {
    for (const estado of [400, 403, 408, 409]) {
      const almacen = new Almacen();
      await pagina({ almacen, guardadas: [conv('r' + estado)] });
      nube.peticiones.length = 0;
      const razon = 'No se acepta (' + estado + ')';
      nube.fijar('historial', { estado, cuerpo: { error: razon } });
      await iniciar();
      const posts = () => nube.peticiones.filter((p) => p.nombre === 'historial' && p.metodo === 'POST');
      const limite = Date.now() + 5000;
      while (!Sync.apartadas.has('r' + estado) && Date.now() < limite) await new Promise((ok) => setTimeout(ok, 10));
      assert.equal(Sync.apartadas.get('r' + estado), razon, estado + ': apartada con la razón de la nube');
      const horas = posts().map((p) => p.hora);
      assert.equal(horas.length, 3, estado + ': tres intentos');
      assert.ok(horas[1] - horas[0] >= 40 && horas[2] - horas[1] >= 120, estado + ': cada espera mayor que la anterior ' + horas);
      assert.deepEqual(Object.keys(JSON.parse(almacen.getItem('brisel_sync_ana@ejemplo.es_pend')).apartadas), ['r' + estado]);

      // Recargada la página, con la nube ya dispuesta, vuelve a intentarlo y sube.
      nube.olvidar('historial');
      // Lo que la página tenía guardado, en las claves de antes: la recarga lo traslada de nuevo.
      await pagina({ almacen, guardadas: JSON.parse(JSON.stringify(convs)) });
      await iniciar();
      assert.ok(enLaNube().has('r' + estado), estado + ': subida tras recargar');
      assert.equal(Sync.apartadas.size, 0);
    }
  } finally {
    Sync.esperasRechazo = ESPERAS;
    nube.olvidar('historial');
  }
});

test('subida: una que pasa a Privado mientras sube por primera vez se borra de la nube', async () => {
  await pagina({ guardadas: [conv('a', { act: 1 })] });
  await iniciar();
  let soltar;
  convs.push(conv('nueva'));
  await persistir();
  nube.responder('historial', { hasta: new Promise((ok) => { soltar = ok; }), cuerpo: { ok: true } });
  const subiendo = subir();
  await nube.esperarPeticion((p) => p.nombre === 'historial' && p.metodo === 'POST' && p.json.subir?.some((r) => r.id === 'nueva'));
  convs.find((c) => c.id === 'nueva').mensajes.push(...mensajes('secreto', 'privado'));
  persistir();
  soltar();
  await subiendo;
  assert.equal(enLaNube().get('nueva')?.borrada, true, 'la copia que llegó se borra');
});

test('bajada: solo borrada === true borra una conversación de este equipo', async () => {
  for (const [borrada, queda] of [[true, false], ['false', true], [1, true], ['true', true]]) {
    await pagina({ guardadas: [conv('x', { act: 10 })] });
    const h = { entradas: new Map([['x', { id: 'x', act: 60, borrada, seq: 1 }]]), secuencia: 1 };
    nube.datos.historial.cuentas.set(ANA, h);
    Sync.listo = true;
    Sync.clave = 'brisel_sync_' + ANA;
    await bajar();
    assert.equal(convs.some((c) => c.id === 'x'), queda, JSON.stringify(borrada));
  }
});
