// La lista del lateral sin navegador: grupos por fecha alrededor de medianoche y de los siete días,
// la búsqueda, y cómo se juntan las listas de dos pestañas.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { coincide, grupoDe, grupoDeConv } from '../../pagina/chat/lista/grupos.js';
import { juntarConGuardadas, vistasDe } from '../../pagina/chat/nucleo/entre-pestanas.js';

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

test('dos pestañas: cada una toma lo que la otra cambió sin deshacer lo suyo', () => {
  const c = (id, titulo, fecha = 1) => ({ id, titulo, fecha, mensajes: [] });
  // Lo que esta pestaña vio guardado la última vez.
  const vistas = vistasDe([c('a', 'A'), c('b', 'B'), c('x', 'X'), c('y', 'Y'), c('g', 'G')]);
  // En memoria: renombró b, borró x, creó n; g se está escribiendo.
  const memoria = [c('n', 'Nueva aquí', 9), c('a', 'A'), c('b', 'B aquí'), c('y', 'Y'), c('g', 'G')];
  // Guardado por la otra: renombró a y b, borró y, creó o (la más nueva), tocó g.
  const guardadas = [c('o', 'De la otra', 10), c('a', 'A allí'), c('b', 'B allí'), c('x', 'X'), c('g', 'G allí')];
  const { lista, tocadas } = juntarConGuardadas(memoria, guardadas, vistas, 'g');
  const por = Object.fromEntries(lista.map((x) => [x.id, x.titulo]));
  assert.deepEqual(por, { o: 'De la otra', a: 'A allí', b: 'B aquí', g: 'G', n: 'Nueva aquí' });
  assert.deepEqual([...tocadas].sort(), ['a', 'o', 'y']);
  assert.deepEqual(lista.slice(0, 2).map((x) => x.id), ['o', 'n'], 'lo nuevo de la otra va a su sitio por fecha');
});
