// Compartir sin navegador: lo que se publica de una conversación, lo que vuelve al abrir una
// publicada, las direcciones para enviar el enlace, lo que enseña el diálogo y cómo se leen las
// respuestas de la nube.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  convDesdeCompartida, cuerpoPublicar, cuerpoRetirar, direccionesEnvio, estadoDialogo, mensajesParaCompartir,
  registroTrasPublicar, retiradaHecha, tieneRespuesta,
} from '../../pagina/chat/compartir/reglas.js';

const yo = (visible, content = visible) => ({ role: 'user', content, visible });
const ia = (texto, extra = {}) => ({ role: 'assistant', texto, content: texto, modo: 'nube', ...extra });

test('lo que se publica de cada mensaje', () => {
  const F = [{ url: 'https://a.es/uno', titulo: 'Uno' }];
  for (const [caso, mensajes, publicados] of [
    ['pregunta y respuesta', [yo('Hola'), ia('Qué tal')], [{ r: 'yo', t: 'Hola' }, { r: 'ia', t: 'Qué tal', fuentes: [] }]],
    ['una respuesta fallida no sale; su pregunta sí', [yo('Hola'), ia('', { error: 'Sin conexión' })], [{ r: 'yo', t: 'Hola' }]],
    ['una fallida con texto a medias tampoco', [ia('Empie', { error: 'cortada' })], []],
    ['la pregunta que solo llevaba un PDF no sale, y nunca el texto del documento',
      [yo('', 'Documento «informe.pdf»:\n"""\nSECRETO\n"""'), ia('Resumen')], [{ r: 'ia', t: 'Resumen', fuentes: [] }]],
    ['sin visible, el content; de una lista de partes, sus textos',
      [{ role: 'user', content: 'Antigua' }, { role: 'user', content: [{ type: 'text', text: 'a' }, { type: 'image_url', image_url: 'x' }, { type: 'text', text: 'b' }] }],
      [{ r: 'yo', t: 'Antigua' }, { r: 'yo', t: 'a\nb' }]],
    ['en blanco no sale', [yo('   '), ia(' \n ')], []],
    ['sin razonamiento ni marcas de cita', [ia('<think>pienso</think>\n  Madrid[^1] es la capital[^12].', { razon: 'más' })],
      [{ r: 'ia', t: 'Madrid es la capital.', fuentes: [] }]],
    ['fuentes con su título, solo direcciones web', [ia('Ver', { fuentes: [...F, { url: 'https://b.es' }, { url: 'javascript:alert(1)', titulo: 'x' }, null] })],
      [{ r: 'ia', t: 'Ver', fuentes: [{ url: 'https://a.es/uno', t: 'Uno' }, { url: 'https://b.es', t: '' }] }]],
    ['otros papeles y mensajes rotos no salen', [{ role: 'system', content: 'x' }, null, 'texto', yo('Sí')], [{ r: 'yo', t: 'Sí' }]],
  ]) assert.deepEqual(mensajesParaCompartir({ mensajes }), publicados, caso);
  assert.deepEqual(mensajesParaCompartir({}), []);
});

test('el botón solo con una respuesta con texto y sin error', () => {
  for (const [mensajes, si] of [
    [[yo('a'), ia('b')], true],
    [[yo('a'), ia('', { error: 'No hay conexión' })], false],
    [[yo('a'), ia('algo', { error: 'cortada' })], false],
    [[yo('a'), ia('  ')], false],
    [[yo('a')], false],
    [[yo('a'), ia('', { error: 'x' }), yo('b'), ia('ok')], true],
  ]) assert.equal(tieneRespuesta({ mensajes }), si, JSON.stringify(mensajes));
  assert.equal(tieneRespuesta(undefined), false);
});

test('abrir una publicada: quién habla, fuentes de vuelta, título y temporal', () => {
  const opciones = { id: 'nueva1', ahora: 1234, temporal: false, en: false };
  const c = convDesdeCompartida({ titulo: 'Viaje', mensajes: [
    { r: 'yo', t: 'Hola' },
    { r: 'ia', t: 'Buenas', fuentes: [{ url: 'https://a.es', t: 'A' }, { url: 'https://b.es' }, { url: 'data:text/html,x', t: 'mal' }] },
    { r: 'evento', t: 'Tiras el dado' },
    { r: 'yo', t: 42 },
    null,
  ] }, opciones);
  assert.deepEqual(c, { id: 'nueva1', titulo: 'Viaje', fecha: 1234, asistente: 'general', tituloAuto: true, mensajes: [
    { role: 'user', content: 'Hola' },
    { role: 'assistant', texto: 'Buenas', content: 'Buenas', modo: 'nube', fuentes: [{ url: 'https://a.es', titulo: 'A' }, { url: 'https://b.es', titulo: '' }] },
  ] });
  assert.equal('visible' in c.mensajes[0], false);
  const uno = [{ r: 'yo', t: 'Hola' }];
  for (const [titulo, en, esperado] of [['', false, 'Conversación compartida'], ['  ', true, 'Shared conversation'], [undefined, false, 'Conversación compartida']]) {
    const sin = convDesdeCompartida({ titulo, mensajes: uno }, { ...opciones, en });
    assert.equal(sin.titulo, esperado);
    assert.equal(sin.tituloAuto, undefined);
  }
  assert.equal(convDesdeCompartida({ mensajes: uno }, { ...opciones, temporal: true }).temporal, true);
  // Sin ningún mensaje que se pueda enseñar no sale conversación (no se crea ninguna vacía).
  const rotos = [null, [], 'x', { titulo: 'sin mensajes' }, { mensajes: 'no' }, { titulo: 'Viaje', mensajes: [] },
    { titulo: 'Viaje', mensajes: [{ r: 'evento', t: 'Tiras el dado' }, { r: 'yo', t: 7 }, null] },
    { titulo: 'Viaje', mensajes: [{ r: 'yo', t: '  ' }, { r: 'ia', t: '\n' }] }];
  for (const roto of rotos) assert.equal(convDesdeCompartida(roto, opciones), null, JSON.stringify(roto));
});

test('las direcciones para enviar el enlace llevan el texto y la dirección codificados', () => {
  const url = 'https://brisel.app/c/Ab12?x=1&y=2';
  const U = 'https%3A%2F%2Fbrisel.app%2Fc%2FAb12%3Fx%3D1%26y%3D2';
  const conTitulo = 'Pan%20%26%20vino%3F%20%231%20%C2%B7%20una%20conversaci%C3%B3n%20con%20Brisel';
  assert.deepEqual(direccionesEnvio('Pan & vino? #1', url, false), {
    whatsapp: `https://wa.me/?text=${conTitulo}%20${U}`,
    x: `https://x.com/intent/post?text=${conTitulo}&url=${U}`,
    telegram: `https://t.me/share/url?url=${U}&text=${conTitulo}`,
  });
  // Sin título, solo la frase; en inglés, la suya.
  assert.equal(new URL(direccionesEnvio('', url, true).x).searchParams.get('text'), 'a conversation with Brisel');
  assert.equal(new URL(direccionesEnvio('', url, false).telegram).searchParams.get('url'), url);
});

test('el diálogo según el enlace: sin él, al día o atrasado', () => {
  const mensajes = [yo('a'), ia('b'), yo('c'), ia('d')];
  const reg = { id: 'x', url: 'https://n/c/x', clave: 'k', n: 4 };
  for (const [caso, c, boton, activo, enlace, nota] of [
    ['sin enlace', { mensajes }, 'Crear enlace', true, false, false],
    ['al día', { mensajes, compartido: reg }, 'Enlace al día', false, true, false],
    ['con mensajes nuevos', { mensajes: [...mensajes, yo('e'), ia('f')], compartido: reg }, 'Actualizar enlace', true, true, true],
    ['con un solo mensaje nuevo', { mensajes: [...mensajes, yo('e')], compartido: reg }, 'Actualizar enlace', true, true, true],
  ]) {
    const e = estadoDialogo(c);
    assert.deepEqual([e.boton, e.activo, e.enlace, e.nota !== ''], [boton, activo, enlace, nota], caso);
    assert.equal(e.url, enlace ? reg.url : '', caso);
  }
});

test('cuerpos de crear, actualizar y quitar', () => {
  const c = { titulo: 'T', mensajes: [yo('a'), ia('b')] };
  const crear = cuerpoPublicar(c, 'en');
  assert.deepEqual(crear, { tipo: 'chat', titulo: 'T', mensajes: mensajesParaCompartir(c), lang: 'en' });
  const reg = { id: 'x', url: 'https://n/c/x', clave: 'k', n: 2 };
  assert.deepEqual(cuerpoPublicar({ ...c, titulo: undefined, compartido: reg }, 'fr'),
    { tipo: 'chat', titulo: '', mensajes: crear.mensajes, lang: 'es', accion: 'actualizar', id: 'x', clave: 'k' });
  assert.deepEqual(cuerpoRetirar(reg), { accion: 'borrar', id: 'x', clave: 'k' });
});

test('la respuesta al publicar: solo una dirección web con clave vale', () => {
  const bien = { ok: true, id: 'x', url: 'https://n/c/x', clave: 'k' };
  const antes = { id: 'x', url: 'https://n/c/x', clave: 'vieja', n: 2 };
  for (const [caso, estado, j, anterior, esperado] of [
    ['creado', 200, bien, undefined, { registro: { id: 'x', url: 'https://n/c/x', clave: 'k', n: 5 } }],
    ['actualizado sin clave: se queda la de antes', 200, { ...bien, clave: undefined }, antes, { registro: { id: 'x', url: 'https://n/c/x', clave: 'vieja', n: 5 } }],
    ['creado sin clave: no se podría quitar', 200, { ...bien, clave: undefined }, undefined, { error: '' }],
    ['dirección javascript:', 200, { ...bien, url: 'javascript:alert(1)' }, undefined, { error: '' }],
    ['dirección relativa', 200, { ...bien, url: '/c/x' }, undefined, { error: '' }],
    ['sin ok', 200, { ...bien, ok: undefined }, undefined, { error: '' }],
    ['error de la nube', 403, { error: ' No puedes cambiar este enlace. ' }, antes, { error: 'No puedes cambiar este enlace.' }],
    ['2xx con error y sin ok', 200, { error: 'Mal' }, undefined, { error: 'Mal' }],
    ['fallo de red', 0, {}, undefined, { error: '' }],
    ['respuesta que no es un objeto', 200, ['x'], undefined, { error: '' }],
  ]) assert.deepEqual(registroTrasPublicar(estado, j, anterior, 5), esperado, caso);
  for (const [estado, hecho] of [[200, true], [204, true], [404, true], [403, false], [500, false], [0, false]]) {
    assert.equal(retiradaHecha(estado), hecho, String(estado));
  }
});
