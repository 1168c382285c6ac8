// En inglés, lo que es del usuario o de su cuenta no pasa por la capa de idioma aunque coincida
// con palabras del diccionario: elementos de una lista («Nube», «Borrar», «Hoy»), un recordatorio
// («Brisel Nube») y el título de una conversación («Hoy»), en su texto y en sus nombres accesibles.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, arrancada, enviarTexto, finTurno, renombrarAbierta, hastaQue } from './comun-chat.mjs';
import { listasDe } from '../falsos/nube-listas.mjs';

let e;
before(async () => {
  e = await escenario({ motor: false });
  e.nube.entrar();
});
after(async () => { await e?.cerrar(); });

const PALABRAS = ['Nube', 'Borrar', 'Hoy'];

test('inglés: listas, recordatorios y títulos del usuario tal cual, también en sus nombres', async () => {
  const mias = listasDe(e.nube.datos, 'ana@ejemplo.es');
  mias.listas[0].items = PALABRAS.map((t, i) => ({ i: i + 1, t, h: false }));
  mias.recordatorios = [{ id: 1, texto: 'Brisel Nube', cuando: Math.floor(Date.now() / 1000) + 86400, repetir: 'no' }];
  const p = await e.nav.newPage({ locale: 'en-GB' });
  try {
    await p.goto(e.nube.url + '/app/?lang=en');
    await arrancada(p);
    await enviarTexto(p, 'Hola');
    await finTurno(p);
    await renombrarAbierta(p, 'Hoy');
    await hastaQue(() => p.evaluate(() => document.querySelector('#lista .conv.activa > button:first-child')?.textContent.trim() === 'Hoy'), { que: 'el título «Hoy»' });

    await p.click('#zonaCuenta .cuenta');
    await p.click('#dlgMiCuenta [data-gancho="abrirListas"]');
    await p.click(`#dlgListas .lsFila:has-text(${JSON.stringify(mias.listas[0].titulo)}) button`);
    await p.waitForSelector('#dlgListas .lsElem');
    assert.deepEqual(await p.$$eval('#dlgListas .lsTexto', (l) => l.map((s) => s.textContent)), PALABRAS);
    for (const t of PALABRAS) assert.equal(await p.getByRole('checkbox', { name: t, exact: true }).count(), 1, `la casilla «${t}»`);
    assert.equal(await p.getAttribute('#dlgListas .lsTitulo', 'aria-label'), 'Title');
    await p.keyboard.press('Escape');

    await p.click('#zonaCuenta .cuenta');
    await p.click('#dlgMiCuenta [data-gancho="abrirRecordatorios"]');
    await p.waitForSelector('#dlgRecordatorios .lsFila');
    assert.equal(await p.textContent('#dlgRecordatorios .lsQue b'), 'Brisel Nube');
    assert.equal(await p.getByRole('button', { name: 'Delete: Brisel Nube', exact: true }).count(), 1);
    assert.equal(await p.textContent('#dlgRecordatorios .lsFila button'), 'Delete');
  } finally {
    await p.close();
  }
});
