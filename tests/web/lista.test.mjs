// La lista del lateral sin navegador: grupos por fecha alrededor de medianoche y de los siete días,
// la búsqueda, y cómo se juntan las listas de dos pestañas.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { coincide, grupoDe, grupoDeConv } from '../../pagina/chat/lista/grupos.js';

const hora = (dias, h, m = 0) => new Date(2026, 11, 16 + dias, h, m).getTime();

test('grupos por fecha alrededor de medianoche y de los siete días', () => {
  const ahora = hora(0, 10);
  for (const [t, grupo] of [
    [hora(0, 0), 'Hoy'], [hora(0, 9, 59), 'Hoy'], [hora(-1, 23, 59), 'Esta semana'], [hora(-6, 0), 'Esta semana'],
    [hora(-6, 0) - 1, 'Anteriores'], [hora(-7, 12), 'Anteriores'], [0, 'Anteriores'],
  ]) assert.equal(grupoDe(t, ahora), grupo, new Date(t).toString());
  assert.equal(grupoDeConv({ temporal: true, fecha: ahora }, ahora), 'Sin guardar');
  assert.equal(grupoDeConv({}, ahora), 'Anteriores');
});

test('la búsqueda mira el título y lo que se escribió, no el documento que se le antepuso', () => {
  const c = { titulo: 'Receta de Lentejas', mensajes: [
    { role: 'user', content: 'Documento «informe.txt»:\n"""\nPRESUPUESTO anual\n"""\n\nresúmelo', visible: 'resúmelo' },
    { role: 'assistant', content: 'Aquí tienes el resumen.' },
    { role: 'user', content: 'solo content' },
    {},
  ] };
  for (const [filtro, si] of [['', true], ['lentejas', true], ['resúmelo', true], ['presupuesto', false], ['el resumen', true],
    ['solo content', true], ['nada', false]]) assert.equal(coincide(c, filtro), si, filtro);
  // El texto cambia (una respuesta que sigue llegando): la búsqueda ve lo nuevo.
  c.mensajes[1].content += ' Con chorizo.';
  assert.equal(coincide(c, 'chorizo'), true);
});
