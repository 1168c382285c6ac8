// La lista del lateral con muchas conversaciones: se dibuja a tandas y reutiliza las filas, y
// aun así tiene que acabar igual que si se dibujara de una vez: todas, en orden, con sus grupos,
// sin filas de un dibujo anterior y con la marca de la abierta donde toca.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, abrirChat, sembrar, hastaQue } from './comun-chat.mjs';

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

const lista = (pagina) => pagina.$$eval('#lista > *', (l) => l.map((n) => (n.classList.contains('conv') ? n.dataset.id : '# ' + n.textContent)));
// Espera a que no quede ninguna tanda: la lista deja de crecer durante unos cuantos turnos.
const quieta = (pagina) => pagina.evaluate(async () => {
  for (let iguales = 0, antes = -1; iguales < 5;) {
    await new Promise((r) => setTimeout(r, 30));
    const ahora = document.querySelectorAll('#lista > *').length;
    iguales = ahora === antes ? iguales + 1 : 0;
    antes = ahora;
  }
});
// Teclear en el buscador dentro de una sola tarea: las tandas del dibujo anterior siguen pendientes.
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
  ({ pagina } = await abrirChat(e, { antes: sembrar({ conversaciones: convs }) }));
});
after(async () => { await e?.cerrar(); });

test('con 1200 conversaciones la lista acaba entera, en orden y con sus grupos', async () => {
  await hastaQue(async () => (await pagina.$$eval('#lista .conv', (l) => l.length)) === N, { que: 'todas las filas' });
  await quieta(pagina);
  assert.deepEqual(await lista(pagina), todas);
  assert.equal(await pagina.textContent(`#lista .conv[data-id="c${N - 1}"] .convTitulo`), `Conversación ${N - 1}`);
});

test('el buscador no deja filas de un dibujo anterior a medias', async () => {
  // Vaciar dibuja la lista entera (a tandas) y la búsqueda llega antes de que acaben.
  await buscarSeguido(pagina, ['', BUSCADO]);
  await quieta(pagina);
  assert.deepEqual(await lista(pagina), conPinguinos);
  // Y al revés: de la búsqueda a la lista entera, otra vez entera y sin repetidas.
  await buscarSeguido(pagina, [BUSCADO, 'zzz', '']);
  await quieta(pagina);
  assert.deepEqual(await lista(pagina), todas);
  await buscarSeguido(pagina, ['zzz']);
  assert.deepEqual(await lista(pagina), ['# Sin resultados']);
  await buscarSeguido(pagina, ['']);
  await quieta(pagina);
});

test('las filas que se reutilizan siguen la conversación abierta y su título', async () => {
  const activas = () => pagina.$$eval('#lista .conv.activa, #lista [aria-current]', (l) => l.map((n) => n.dataset.id ?? n.closest('.conv').dataset.id + ':titulo'));
  for (const id of ['c1000', 'c900', 'c2']) {
    await pagina.click(`#lista .conv[data-id="${id}"] .convTitulo`);
    await quieta(pagina);
    assert.deepEqual(await activas(), [id, `${id}:titulo`], id);
  }
  // Un título nuevo (como el que pone el modelo) se ve en la fila al volver a dibujarla.
  pagina.once('dialog', (d) => d.accept('Ruta por Asturias'));
  await pagina.click('#lista .conv.activa .convRenombrar');
  await quieta(pagina);
  assert.equal(await pagina.textContent('#lista .conv[data-id="c2"] .convTitulo'), 'Ruta por Asturias');
  await buscarSeguido(pagina, ['asturias']);
  assert.deepEqual(await lista(pagina), ['# Hoy', 'c2']);
  assert.deepEqual(await activas(), ['c2', 'c2:titulo']);
  await buscarSeguido(pagina, ['']);
  await quieta(pagina);
  assert.deepEqual(await lista(pagina), todas);
});
