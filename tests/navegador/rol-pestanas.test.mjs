// Una leyenda abierta en dos pestañas con todos los núcleos ocupados: lo que se juega, renombra o
// borra en una no lo pisa, deshace ni resucita la otra, y la otra lo ve al momento. El escenario
// se repite para que una carrera se deje ver.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { availableParallelism } from 'node:os';
import { Worker } from 'node:worker_threads';
import { escenario, abrirChat, hastaQue } from './comun-chat.mjs';
import { crearLeyenda, jugar } from './comun-rol.mjs';

const VUELTAS = 3;

let e;
let ocupados = [];
before(async () => {
  e = await escenario();
  ocupados = Array.from({ length: availableParallelism() }, () => new Worker('for (;;) {}', { eval: true }));
});
after(async () => {
  await Promise.all(ocupados.map((w) => w.terminate()));
  await e?.cerrar();
});

const guardada = (pagina, nombre) => pagina.evaluate((n) => JSON.parse(localStorage.getItem('brisel_rol_partidas') || '[]')
  .find((p) => p.nombre === n) ?? null, nombre);
const turnoEnFicha = (pagina) => pagina.evaluate(() => [...document.querySelectorAll('#ficha .fila')]
  .find((f) => f.querySelector('.k').textContent === 'TURNO')?.querySelector('.v').textContent);
const hastaTurno = (pagina, n, que) => hastaQue(async () => (await turnoEnFicha(pagina)) === String(n), { que });
const tarjeta = (pagina, nombre) => pagina.locator('#leyendas .tarjeta', { hasText: nombre });

test('una leyenda jugada, renombrada y borrada en dos pestañas', async () => {
  for (let v = 0; v < VUELTAS; v++) {
    const nombre = 'Vera ' + v;
    const A = (await abrirChat(e, { ruta: '/rol.html?nueva=1' })).pagina;
    await crearLeyenda(A, nombre);
    // B abre la última leyenda activa: la misma.
    const B = (await abrirChat(e, { ruta: '/rol.html' })).pagina;
    await B.waitForSelector('#pJuego:not(.oculto)');

    // Un turno en A se ve en B al momento, historia y ficha.
    await jugar(A, 'Exploro el callejón');
    await hastaTurno(B, 1, 'el turno de A en la ficha de B');
    assert.match(await B.textContent('#registro'), /Avanzas con cuidado/);
    // B juega después: su turno se suma al de A, no lo pisa.
    await jugar(B, 'Ataco al dron');
    await hastaTurno(A, 2, 'el turno de B en la ficha de A');
    // Los dos a la vez: ninguno se pierde.
    await Promise.all([jugar(A, 'Exploro más'), jugar(B, 'Ataco otra vez')]);
    let P = await guardada(A, nombre);
    assert.equal(P.turno, 4, 'cuatro turnos guardados');
    assert.equal(P.hist.length, 5, 'la apertura y cuatro respuestas');
    assert.deepEqual(P.log.filter((x) => x.t === 'yo').map((x) => x.x).sort(),
      ['Ataco al dron', 'Ataco otra vez', 'Exploro el callejón', 'Exploro más']);
    await hastaTurno(A, 4, 'A con los cuatro turnos');
    await hastaTurno(B, 4, 'B con los cuatro turnos');

    // Renombrar en B desde la lista; A, que sigue jugando, no lo deshace.
    await B.click('#btnMenu');
    await B.click('[data-menu="leyendas"]');
    B.once('dialog', (d) => d.accept('Nueva ' + v));
    await tarjeta(B, nombre).locator('[data-gestion="renombrar"]').click();
    await hastaQue(async () => (await A.textContent('#ficha .fichaCab .nombre')) === 'Nueva ' + v, { que: 'el nombre nuevo en A' });
    await jugar(A, 'Exploro de nuevo');
    P = await guardada(A, 'Nueva ' + v);
    assert.equal(P?.turno, 5, 'el turno de A se guarda con el nombre nuevo');
    await hastaQue(async () => /turno 5/.test(await tarjeta(B, 'Nueva ' + v).textContent()), { que: 'la tarjeta de B al día' });

    // Borrar en B: A vuelve al inicio, lo dice, y la leyenda no vuelve ni al recargar.
    B.once('dialog', (d) => d.accept());
    await tarjeta(B, 'Nueva ' + v).locator('[data-gestion="borrar"]').click();
    await A.waitForSelector('#pInicio:not(.oculto)');
    await hastaQue(async () => (await A.textContent('#toast')) === 'Esta leyenda se ha borrado en otra pestaña.', { que: 'el aviso en A' });
    assert.equal(await tarjeta(A, 'Nueva ' + v).count(), 0);
    await A.reload();
    await A.waitForSelector('main:not([aria-busy])', { state: 'attached' });
    assert.ok(await A.isVisible('#pInicio'));
    assert.equal(await guardada(A, 'Nueva ' + v), null);
    await Promise.all([A.close(), B.close()]);
  }
});
