// Veinte mil conversaciones guardadas: la lista las anuncia todas pero solo tiene en el DOM unos
// cientos de filas como mucho, la más nueva arriba; la búsqueda encuentra la más vieja, y el
// teclado y las acciones de fila llegan a filas que aún no tenían nodo.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, abrirChat, enviarTexto, finTurno, hastaQue } from './comun-chat.mjs';
import { filasEnDom, sembrarConversaciones } from './comun-lista.mjs';

const N = 20000;
const MAX_DOM = 300;
const ahora = Date.now();
// Una cada cinco minutos hacia atrás, con un mensaje corto; la más vieja habla de la Atlántida.
const convs = Array.from({ length: N }, (_, k) => {
  const texto = k === N - 1 ? 'Háblame de la Atlántida' : `Pregunta ${k}`;
  return { id: `c${k}`, titulo: `Conversación ${k}`, fecha: ahora - k * 300000, asistente: 'general', mensajes: [{ role: 'user', content: texto, visible: texto }] };
});

let e;
let pagina;
before(async () => {
  e = await escenario({ motor: {}, nube: false });
  ({ pagina } = await abrirChat(e, { antes: sembrarConversaciones(convs) }));
});
after(async () => { await e?.cerrar(); });

// La fila de la lista en que está el foco: su id y su posición anunciada.
const foco = () => pagina.evaluate(() => {
  const item = document.activeElement?.closest('[role="listitem"]');
  return item && { id: item.querySelector('.conv').dataset.id, pos: item.getAttribute('aria-posinset'), total: item.getAttribute('aria-setsize'),
    boton: document.activeElement.className };
});
const dentroDelDom = async (que) => {
  const n = await filasEnDom(pagina);
  assert.ok(n > 0 && n <= MAX_DOM, `${que}: ${n} filas en el DOM`);
};
const buscar = (texto) => pagina.fill('#buscar', texto);

test('la más nueva arriba, todas anunciadas y unos cientos de filas en el DOM', async () => {
  const primera = await pagina.$eval('#lista [role="listitem"]', (f) => ({ grupo: f.querySelector('.grupo')?.textContent,
    id: f.querySelector('.conv').dataset.id, pos: f.getAttribute('aria-posinset'), total: f.getAttribute('aria-setsize') }));
  assert.deepEqual(primera, { grupo: 'Hoy', id: 'c0', pos: '1', total: String(N) });
  assert.equal(await pagina.getAttribute('#lista [role="list"]', 'role'), 'list');
  await dentroDelDom('al cargar');
  // A media lista también: lo de arriba se ha ido.
  await pagina.$eval('#lista', (l) => { l.scrollTop = l.scrollHeight / 2; });
  await hastaQue(async () => !(await pagina.$('#lista .conv[data-id="c0"]')), { que: 'la ventana movida' });
  await dentroDelDom('a media lista');
  await pagina.$eval('#lista', (l) => { l.scrollTop = 0; });
});

test('la búsqueda encuentra la más vieja por lo que se escribió', async () => {
  await buscar('atlántida');
  assert.deepEqual(await pagina.$$eval('#lista .conv', (l) => l.map((f) => f.dataset.id)), [`c${N - 1}`]);
  assert.equal(await pagina.getAttribute('#lista [role="listitem"]', 'aria-setsize'), '1');
  await buscar('conversación 1999');
  assert.deepEqual(await pagina.$$eval('#lista .conv', (l) => l.map((f) => f.dataset.id)), ['c1999', ...Array.from({ length: 10 }, (_, i) => `c${19990 + i}`)]);
  await buscar('');
  await dentroDelDom('tras la búsqueda');
});

test('el teclado recorre la lista entera: Fin, flechas, Inicio y Tab', async () => {
  await pagina.focus('#lista .conv[data-id="c0"] .convTitulo');
  await pagina.keyboard.press('End');
  assert.deepEqual(await foco(), { id: `c${N - 1}`, pos: String(N), total: String(N), boton: 'convTitulo' });
  await pagina.keyboard.press('ArrowUp');
  assert.deepEqual(await foco(), { id: `c${N - 2}`, pos: String(N - 1), total: String(N), boton: 'convTitulo' });
  await dentroDelDom('al final');
  await pagina.keyboard.press('Home');
  assert.equal((await foco()).id, 'c0');
  // Tab pasa por el título, cambiar nombre y borrar de cada fila, más allá de las que había al principio.
  const FILAS_TAB = 120;
  for (let i = 0; i < 3 * FILAS_TAB; i++) await pagina.keyboard.press('Tab');
  assert.deepEqual(await foco(), { id: `c${FILAS_TAB}`, pos: String(FILAS_TAB + 1), total: String(N), boton: 'convTitulo' });
  await dentroDelDom('tras Tab');
});

test('abrir, renombrar y borrar la más vieja; la abierta vuelve a la vista al vaciar la búsqueda', async () => {
  await buscar('atlántida');
  await pagina.click(`#lista .conv[data-id="c${N - 1}"] .convTitulo`);
  await buscar('');
  assert.equal(await pagina.getAttribute(`#lista .conv[data-id="c${N - 1}"] .convTitulo`, 'aria-current'), 'true');
  assert.ok(await pagina.isVisible(`#lista .conv[data-id="c${N - 1}"]`));
  pagina.once('dialog', (d) => d.accept('Mitos antiguos'));
  await pagina.click('#lista .conv.activa .convRenombrar');
  await buscar('mitos');
  assert.deepEqual(await pagina.$$eval('#lista .convTitulo', (l) => l.map((t) => t.textContent)), ['Mitos antiguos']);
  pagina.once('dialog', (d) => d.accept());
  await pagina.click('#lista .conv.activa .convBorrar');
  await hastaQue(async () => (await pagina.textContent('#lista')) === 'Sin resultados', { que: 'la fila borrada' });
  await buscar('');
  assert.equal(await pagina.getAttribute('#lista [role="listitem"]', 'aria-setsize'), String(N - 1));
  await pagina.focus('#lista .conv[data-id="c0"] .convTitulo');
  await pagina.keyboard.press('End');
  assert.equal((await foco()).id, `c${N - 2}`);
  await dentroDelDom('tras borrar');
});

test('una respuesta recién acabada ya se encuentra: el índice sigue a lo que se guarda', async () => {
  // Con la búsqueda puesta mientras llega la respuesta: el índice se hace antes de que acabe.
  await buscar('conversación 0');
  await pagina.click('#lista .conv[data-id="c0"] .convTitulo');
  e.motor.responder({ ruta: '/api/chat', lineas: [{ message: { role: 'assistant', content: 'Los ornitorrincos ponen huevos.' }, done: false },
    { message: { role: 'assistant', content: '' }, done: true, eval_count: 5, eval_duration: 1e9 }] });
  await enviarTexto(pagina, '¿Qué mamífero pone huevos?');
  await finTurno(pagina);
  await buscar('ornitorrinco');
  assert.deepEqual(await pagina.$$eval('#lista .conv', (l) => l.map((f) => f.dataset.id)), ['c0']);
  await buscar('');
});
