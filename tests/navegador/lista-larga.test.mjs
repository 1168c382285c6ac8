// La lista del lateral con muchas conversaciones: solo dibuja las filas cercanas a lo visible y
// reutiliza las filas, y aun así, recorrida de arriba abajo, tiene que ser la misma que dibujada de
// una vez: todas, en orden, con sus grupos, sin filas de un dibujo anterior y con la marca de la
// abierta donde toca.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, abrirChat } from './comun-chat.mjs';
import { leerListaEntera, sembrarConversaciones } from './comun-lista.mjs';

const N = 1200;
const DIA = 86400000;
const BUSCADO = 'pingüino';
const ahora = Date.now();
// Cinco de hoy, cien de hace dos días y las demás de hace más de un mes; una de cada siete habla
// de pingüinos (y una, solo en el título).
const convs = Array.from({ length: N }, (_, k) => {
  const fecha = k < 5 ? ahora - k * 1000 : k < 105 ? ahora - 2 * DIA - k * 1000 : ahora - 40 * DIA - k * 60000;
  const texto = k % 7 === 3 ? `¿Qué come un Pingüino? (${k})` : `Pregunta número ${k}`;
  return { id: `c${k}`, titulo: k === 1000 ? 'Viaje a ver pingüinos' : `Conversación ${k}`, fecha, asistente: 'general',
    mensajes: [{ role: 'user', content: texto, visible: texto }, { role: 'assistant', texto: 'ok', content: 'ok', modo: 'privado' }] };
});
const grupoDe = (k) => (k < 5 ? 'Hoy' : k < 105 ? 'Esta semana' : 'Anteriores');
// Lo que debe enseñar la lista con las conversaciones de estos índices: encabezados y filas.
function esperado(indices) {
  const out = [];
  let previo = null;
  for (const k of indices) {
    if (grupoDe(k) !== previo) out.push(`# ${grupoDe(k)}`);
    previo = grupoDe(k);
    out.push(`c${k}`);
  }
  return out;
}
const todas = esperado(convs.map((_, k) => k));
const conPinguinos = esperado(convs.map((_, k) => k).filter((k) => k % 7 === 3 || k === 1000));

const lista = async (pagina) => (await leerListaEntera(pagina)).filas;
// Lleva la fila a la vista (desplazando la lista hasta que tenga nodo) para pulsarla.
const alcanzar = (pagina, id) => pagina.evaluate(async (id) => {
  const l = document.getElementById('lista');
  for (l.scrollTop = 0; !l.querySelector(`.conv[data-id="${id}"]`); l.scrollTop += l.clientHeight) {
    if (l.scrollTop + l.clientHeight >= l.scrollHeight) throw new Error('sin fila ' + id);
    await new Promise((r) => requestAnimationFrame(r));
  }
  l.querySelector(`.conv[data-id="${id}"]`).scrollIntoView({ block: 'center' });
}, id);
// Teclear en el buscador dentro de una sola tarea, sin un fotograma entre tecla y tecla.
const buscarSeguido = (pagina, valores) => pagina.evaluate((vs) => {
  const b = document.getElementById('buscar');
  for (const v of vs) {
    b.value = v;
    b.dispatchEvent(new Event('input', { bubbles: true }));
  }
}, valores);

let e;
let pagina;
before(async () => {
  e = await escenario({ motor: {}, nube: false });
  ({ pagina } = await abrirChat(e, { antes: sembrarConversaciones(convs) }));
});
after(async () => { await e?.cerrar(); });

test('con 1200 conversaciones la lista es entera, en orden y con sus grupos', async () => {
  const { filas, total } = await leerListaEntera(pagina);
  assert.equal(total, N);
  assert.deepEqual(filas, todas);
  await alcanzar(pagina, `c${N - 1}`);
  assert.equal(await pagina.textContent(`#lista .conv[data-id="c${N - 1}"] .convTitulo`), `Conversación ${N - 1}`);
});

test('el buscador no deja filas de un dibujo anterior a medias', async () => {
  // Vaciar y buscar en la misma tarea: la lista que queda es la de la búsqueda, sin restos.
  await buscarSeguido(pagina, ['', BUSCADO]);
  assert.deepEqual(await lista(pagina), conPinguinos);
  // Y al revés: de la búsqueda a la lista entera, otra vez entera y sin repetidas.
  await buscarSeguido(pagina, [BUSCADO, 'zzz', '']);
  assert.deepEqual(await lista(pagina), todas);
  await buscarSeguido(pagina, ['zzz']);
  assert.deepEqual(await lista(pagina), ['# Sin resultados']);
  await buscarSeguido(pagina, ['']);
});

test('las filas que se reutilizan siguen la conversación abierta y su título', async () => {
  const activas = () => pagina.$$eval('#lista .conv.activa, #lista [aria-current]', (l) => l.map((n) => n.dataset.id ?? n.closest('.conv').dataset.id + ':titulo'));
  for (const id of ['c1000', 'c900', 'c2']) {
    await alcanzar(pagina, id);
    await pagina.click(`#lista .conv[data-id="${id}"] .convTitulo`);
    assert.deepEqual(await activas(), [id, `${id}:titulo`], id);
  }
  // Un título nuevo (como el que pone el modelo) se ve en la fila al volver a dibujarla.
  pagina.once('dialog', (d) => d.accept('Ruta por Asturias'));
  await pagina.click('#lista .conv.activa .convRenombrar');
  assert.equal(await pagina.textContent('#lista .conv[data-id="c2"] .convTitulo'), 'Ruta por Asturias');
  await buscarSeguido(pagina, ['asturias']);
  assert.deepEqual(await lista(pagina), ['# Hoy', 'c2']);
  assert.deepEqual(await activas(), ['c2', 'c2:titulo']);
  await buscarSeguido(pagina, ['']);
  assert.deepEqual(await lista(pagina), todas);
});
