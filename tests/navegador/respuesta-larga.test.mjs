// Respuestas largas y página ocupada: una respuesta de 100 KB que llega al paso de un motor de
// verdad se ve entera y como es, el lanzador sigue vivo y el latido no se para; el latido
// tampoco depende de que la página esté libre.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, abrirChat, arrancada, enviarTexto, finTurno, sembrar, hastaQue, estadoMotor, conversaciones } from './comun-chat.mjs';
import { markdownLargo, lineasMotor } from '../comun/respuesta-larga.mjs';

const LATIDO_MS = 20000;

let e;
before(async () => { e = await escenario({ motor: {}, nube: false }); });
after(async () => { await e?.cerrar(); });

// Hora (en este proceso) de cada latido que sale del navegador, venga de la página o de un worker.
function apuntarLatidos(contexto) {
  const horas = [];
  contexto.on('request', (r) => { if (new URL(r.url()).pathname === '/app/latido') horas.push([Date.now(), r.method()]); });
  return horas;
}

test('100 KB de Markdown a paso de motor: la respuesta en pantalla es la enviada, el latido sigue y el lanzador también', async () => {
  const texto = markdownLargo(100 * 1024);
  const latidos = apuntarLatidos(e.nav);
  const { pagina, propios } = await abrirChat(e, { antes: sembrar({ ajustes: { modelo: 'llama3.2:3b' } }) });
  try {
    e.motor.responder({ ruta: '/api/chat', lineas: lineasMotor(texto), entre: 8 });
    const inicio = Date.now();
    await enviarTexto(pagina, 'Escríbeme un informe largo');
    await finTurno(pagina, 180000);
    const fin = Date.now();

    // La respuesta como quedó guardada (la única conversación de la pestaña).
    const guardada = (await conversaciones(pagina))[0];
    const r = await pagina.evaluate((c) => {
      const m = c.mensajes.at(-1);
      const caja = [...document.querySelectorAll('.msg.ia .respuesta')].at(-1);
      return {
        id: c.id, content: m.content, error: m.error || '', dibujo: caja.innerHTML,
        bloques: caja.querySelectorAll(':scope > .tramo > *').length, sueltos: caja.querySelectorAll(':scope > :not(.tramo)').length,
        tramos: caja.querySelectorAll(':scope > .tramo').length, cursor: !!caja.querySelector('.cursor'),
      };
    }, guardada);
    assert.equal(r.error, '');
    assert.equal(r.content, texto);
    assert.ok(r.bloques > 100 && r.tramos > 10 && r.sueltos === 0 && !r.cursor, JSON.stringify({ ...r, content: 0, dibujo: 0 }));
    // Lo dibujado en vivo es lo mismo que dibuja la página al abrir la conversación guardada.
    await pagina.goto(e.url + '/?c=' + r.id);
    await arrancada(pagina);
    const abierta = await pagina.evaluate(() => [...document.querySelectorAll('.msg.ia .respuesta')].at(-1).innerHTML);
    assert.ok(abierta === r.dibujo, 'lo dibujado en vivo es lo que se dibuja de una vez');
    // El latido no se paró mientras llegaba la respuesta (ni al principio ni al final).
    const horas = [inicio, ...latidos.map(([h]) => h).filter((h) => h > inicio && h < fin), fin];
    const huecos = horas.slice(1).map((h, i) => h - horas[i]);
    assert.ok(huecos.every((h) => h < LATIDO_MS + 3000), JSON.stringify(huecos));
    assert.equal(e.lanzador.codigo, undefined);
    const info = await fetch(e.url + '/app/info');
    assert.equal(info.status, 200);
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('100 KB que llegan de golpe se dibujan a trozos, fotograma a fotograma, y acaban igual que dibujados de una vez', async () => {
  const texto = markdownLargo(100 * 1024);
  const { pagina, propios } = await abrirChat(e, { antes: sembrar({ ajustes: { modelo: 'llama3.2:3b' } }) });
  try {
    // Todo el texto en una sola línea del motor: una sola lectura.
    e.motor.responder({ ruta: '/api/chat', lineas: [{ message: { role: 'assistant', content: texto }, done: false }, ...lineasMotor('').slice(-1)] });
    // Cuántos tramos tiene la respuesta cada vez que cambia, hasta que llega su barra de acciones.
    await pagina.evaluate(() => {
      window.__tramos = [];
      new MutationObserver(() => {
        const r = [...document.querySelectorAll('#hilo .msg.ia')].at(-1);
        if (!r || r.querySelector('.acciones')) return;
        const n = r.querySelectorAll('.respuesta > .tramo').length;
        if (n && n !== window.__tramos.at(-1)) window.__tramos.push(n);
      }).observe(document.getElementById('hilo'), { childList: true, subtree: true });
    });
    await enviarTexto(pagina, 'Escríbeme un informe largo');
    await finTurno(pagina, 60000);
    const guardada = (await conversaciones(pagina))[0];
    const r = await pagina.evaluate((c) => ({ id: c.id, content: c.mensajes.at(-1).content, tramos: window.__tramos,
      dibujo: [...document.querySelectorAll('.msg.ia .respuesta')].at(-1).innerHTML }), guardada);
    assert.equal(r.content, texto);
    assert.ok(r.tramos.length >= 3 && r.tramos.every((n, k) => k === 0 || n > r.tramos[k - 1]), JSON.stringify(r.tramos));
    await pagina.goto(e.url + '/?c=' + r.id);
    await arrancada(pagina);
    const abierta = await pagina.evaluate(() => [...document.querySelectorAll('.msg.ia .respuesta')].at(-1).innerHTML);
    assert.ok(abierta === r.dibujo, 'lo dibujado a trozos es lo que se dibuja de una vez');
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('el latido sale al arrancar y cada 20 s, también con la página ocupada sin descanso', async () => {
  const latidos = apuntarLatidos(e.nav);
  const { pagina } = await abrirChat(e);
  try {
    await hastaQue(() => latidos.length >= 1, { que: 'el latido del arranque' });
    const primero = latidos.length;
    // 23 s sin soltar el hilo principal: el siguiente latido sale igual, a su hora.
    const desde = Date.now();
    await pagina.evaluate(() => { const fin = Date.now() + 23000; while (Date.now() < fin); });
    const hasta = Date.now();
    const durante = latidos.filter(([h]) => h > desde && h < hasta);
    assert.equal(durante.length, 1, JSON.stringify(latidos));
    const hueco = durante[0][0] - latidos[primero - 1][0];
    assert.ok(Math.abs(hueco - LATIDO_MS) < 3000, `hueco de ${hueco} ms`);
    assert.deepEqual([...new Set(latidos.map(([, metodo]) => metodo))], ['GET']);
  } finally {
    await pagina.close();
  }
});

test('sin workers, el latido sale de la propia página y el arranque acaba', async () => {
  const latidos = apuntarLatidos(e.nav);
  const { pagina, propios } = await abrirChat(e, {
    antes: (p) => p.addInitScript(() => { window.Worker = function Worker() { throw new Error('sin workers'); }; }),
  });
  try {
    await hastaQue(() => latidos.length >= 1, { que: 'el latido del arranque' });
    assert.deepEqual(await estadoMotor(pagina), { motor: 'escritorio', listo: true });
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});
