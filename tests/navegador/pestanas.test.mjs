// Tres pestañas sobre las mismas conversaciones mientras una responde, con la máquina ocupada y
// varias vueltas: el turno es de la pestaña que lo empezó, las otras dicen que se está
// respondiendo allí y no empiezan otro, y la respuesta llega a la conversación aunque las otras
// envíen, editen, renombren y borren.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, abrirChat, enviarTexto, finTurno, sembrar, hastaQue, conversaciones, renombrarAbierta, apuntarAvisos, hastaAviso } from './comun-chat.mjs';
import { ocuparNucleos } from '../comun/carga.mjs';

const linea = (content) => ({ message: { role: 'assistant', content }, done: false });
const FIN = { message: { role: 'assistant', content: '' }, done: true, eval_count: 40, eval_duration: 1e9 };
const FUERA = 'Respondiendo en otra pestaña…';
const VUELTAS = 4;

let e;
let soltar;
before(async () => {
  e = await escenario({ motor: {}, nube: false });
  soltar = ocuparNucleos();
});
after(async () => {
  await soltar?.();
  await e?.cerrar();
});

const abrirEn = (p, titulo) => p.click(`#lista .conv:has-text("${titulo}")`);
const guardada = async (p, titulo) => (await conversaciones(p)).find((c) => c.titulo === titulo);
const hilo = (p) => p.$$eval('#hilo > *', (l) => l.map((n) => n.textContent.trim()));
const aceptar = (p) => p.once('dialog', (d) => d.accept());

test('la respuesta es de la pestaña que la pidió y llega aunque las otras envíen, editen, renombren y borren', async () => {
  const a = await abrirChat(e, { antes: async (p) => { await sembrar({})(p); await p.addInitScript(apuntarAvisos); } });
  const b = await abrirChat(e, { antes: (p) => p.addInitScript(apuntarAvisos) });
  const c = await abrirChat(e);
  try {
    for (let k = 1; k <= VUELTAS; k++) {
      const pregunta = `Pregunta ${k}`;
      const nombre = `Renombrada ${k}`;
      await a.pagina.click('#nueva');
      e.motor.responder({ ruta: '/api/chat', pasoAPaso: true, lineas: [linea(`Respuesta ${k}`), linea(' completa'), FIN] });
      await enviarTexto(a.pagina, pregunta);
      // Las otras la ven al momento, respondiéndose en otra pestaña.
      for (const p of [b.pagina, c.pagina]) {
        await hastaQue(() => p.$(`#lista .conv:has-text("${pregunta}")`), { que: `«${pregunta}» en la otra pestaña` });
        await abrirEn(p, pregunta);
        await p.waitForSelector(`#hilo .notaTurno:has-text("${FUERA}")`);
      }
      // Enviar o editar y reenviar en otra pestaña no empieza otro turno: lo dice y deja el texto.
      await enviarTexto(b.pagina, `Desde B ${k}`);
      await hastaAviso(b.pagina, FUERA);
      assert.equal(await b.pagina.inputValue('#entrada'), `Desde B ${k}`);
      await c.pagina.click('#hilo .editarMsg');
      await c.pagina.fill('#entrada', `${pregunta} editada`);
      await c.pagina.press('#entrada', 'Enter');
      await hastaQue(async () => (await guardada(c.pagina, pregunta))?.mensajes.length === 1, { que: 'la pregunta sin tocar' });
      // Renombrar en una y borrar la de la vuelta anterior en otra.
      await renombrarAbierta(b.pagina, nombre);
      if (k > 1) {
        aceptar(c.pagina);
        await c.pagina.hover(`#lista .conv:has-text("Renombrada ${k - 1}")`);
        await c.pagina.click(`#lista .conv:has-text("Renombrada ${k - 1}") .convBorrar`);
      }
      await hastaQue(async () => (await guardada(a.pagina, nombre)), { que: 'el nombre nuevo guardado' });
      e.motor.continuar();
      e.motor.continuar();
      await finTurno(a.pagina);
      // La respuesta queda en la conversación, con el nombre que le dio la otra, en las tres.
      for (const p of [a.pagina, b.pagina, c.pagina]) {
        const x = await hastaQue(async () => {
          const g = await guardada(p, nombre);
          return g?.mensajes.length === 2 && g;
        }, { que: `la respuesta ${k} guardada` });
        assert.deepEqual(x.mensajes.map((m) => m.content), [pregunta, `Respuesta ${k} completa`]);
        assert.equal(await guardada(p, `Renombrada ${k - 1}`), undefined);
      }
      await hastaQue(async () => {
        const h = await hilo(b.pagina);
        return !h.includes(FUERA) && h.some((t) => t.includes(`Respuesta ${k} completa`));
      }, { que: 'la respuesta a la vista en la otra pestaña' });
      // Acabado el turno, la otra pestaña ya puede enviar lo que tenía escrito.
      await b.pagina.press('#entrada', 'Enter');
      await finTurno(b.pagina);
      await hastaQue(async () => (await guardada(a.pagina, nombre))?.mensajes.length === 4, { que: 'el envío de B tras el turno' });
      // La edición que C no pudo enviar se deja.
      await c.pagina.click('#nueva');
    }
    assert.deepEqual([...a.propios(), ...b.propios(), ...c.propios()], []);
  } finally {
    for (const x of [a, b, c]) await x.pagina.close();
  }
});
