// La capa de idioma sin navegador: qué idioma se elige, cuándo se propone cambiar y las reglas de
// los textos con partes variables.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { direccionEn, elegirIdioma } from '../../pagina/i18n/eleccion.js';
import { idiomaPropuesto, sugerirIdioma } from '../../pagina/i18n/sugerir.js';
import { ponerGlobal } from './navegador-falso.mjs';
import { textoNota } from '../../pagina/i18n/nota.js';
import { tr } from '../../pagina/i18n/traducir.js';
import { D } from '../../pagina/i18n/diccionario.js';

test('elección: la dirección manda, luego lo guardado, luego el navegador', () => {
  for (const [consulta, guardado, navegador, idioma] of [
    ['en', 'es', 'es-ES', 'en'], ['es', 'en', 'en-US', 'es'], ['fr', 'en', 'es-ES', 'en'], [null, 'es', 'en-GB', 'es'],
    [null, 'de', 'es-419', 'es'], [null, null, 'ca-ES', 'es'], [null, null, 'gl', 'es'], [null, null, 'EU', 'es'],
    [null, null, 'pt-BR', 'en'], [null, null, 'en-US', 'en'], [null, null, '', 'es'], [null, null, undefined, 'es'],
  ]) assert.equal(elegirIdioma({ consulta, guardado, navegador }), idioma, `${consulta} ${guardado} ${navegador}`);
});

test('cambiar de idioma con lang en la dirección recarga con el nuevo, no con el viejo', () => {
  assert.equal(direccionEn('es', 'http://127.0.0.1:47821/?lang=en&c=x'), 'http://127.0.0.1:47821/?lang=es&c=x');
  assert.equal(direccionEn('en', 'http://127.0.0.1:47821/?c=x#a'), 'http://127.0.0.1:47821/?c=x#a');
});

test('propuesta de cambio: cuenta palabras, los acentos valen 2, menos de 3 palabras nunca', () => {
  for (const [texto, actual, propuesta] of [
    ['can you help me with this please', 'es', 'en'],
    ['hello world', 'es', null],
    ['the cat is on the mesa de la cocina', 'es', null],
    ['hola, necesito que me ayudes con esto', 'en', 'es'],
    // "qué" solo cuenta si le sigue una letra ASCII: aquí no cuenta, pero los acentos suman 2.
    ['qué tal estás hoy amigo', 'en', null],
    ['¿qué tal, cómo estás?', 'en', 'es'],
    ['¿Me ayudas con esto?', 'en', 'es'],
    ['what is this and how can you', 'en', null],
  ]) assert.equal(idiomaPropuesto(texto, actual), propuesta, texto);
});

test('la nota para otras lenguas del navegador', () => {
  assert.equal(textoNota('pt-BR'), 'Escreva em português: o Brisel responde em português.');
  assert.equal(textoNota('en-US'), '');
  assert.equal(textoNota('es-ES'), 'Write in Spanish: Brisel will answer in your language.');
  assert.equal(textoNota(''), '');
});

test('traducción: diccionario, reglas en orden con cifras y plurales, textos de dos trozos enteros, y espacios intactos', () => {
  for (const [es, en] of [
    [' Hoy ', ' Today '],
    ['Nueva conversación', 'New chat'],
    ['1.500 mensajes · 2,5 céntimos cada uno', '1,500 messages · 2.5 cents each'],
    ['Se renueva el 5 de marzo.', 'Renews on 5 March.'],
    ['Termina el 12 de diciembre.', 'Ends on 12 December.'],
    ['«Ligero»', '“Light”'],
    ['«Hoy»', '“Today”'],
    ['¿Borrar «Plan de viaje»? No se puede deshacer.', 'Delete “Plan de viaje”? This can\'t be undone.'],
    ['Te quedan 1 mensaje de prueba en Brisel Nube.', 'You have 1 trial message left on Brisel Cloud.'],
    ['Te quedan 7 mensajes de prueba en Brisel Nube.', 'You have 7 trial messages left on Brisel Cloud.'],
    ['Compra mínima: 1.000 mensajes (20 €). Con Brisel Nube Avanzado cada respuesta gasta 3. IVA incluido. Recibirás la factura por correo.',
      'Minimum purchase: 1,000 messages (20 €). With Brisel Cloud Avanzado each answer uses 3. VAT included. You\'ll get the invoice by email.'],
    ['Compra mínima: 100 mensajes (2 €). IVA incluido. Recibirás la factura por correo.', 'Minimum purchase: 100 messages (2 €). VAT included. You\'ll get the invoice by email.'],
    ['Brisel Ligero: 45 % · 1,2 GB de 2,0 GB · 3,5 MB/s · quedan 3 min', 'Brisel Light: 45 % · 1.2 GB of 2.0 GB · 3.5 MB/s · 3 min left'],
    ['Brisel Estándar · 2,5 GB', 'Brisel Standard · 2.5 GB'],
    ['Quedan 2 mensajes de prueba · Cifrado 30 días', '2 trial messages left · Encrypted, 30 days'],
    ['Hoy has usado 3 de 20 mensajes de Brisel Nube. Este mes, 41 de 600.', 'Today you\'ve used 3 of 20 Brisel Cloud messages. This month, 41 of 600.'],
    ['Hoy has usado 3 mensajes. Este mes, 41 de 600.', 'Today you\'ve used 3 messages. This month, 41 of 600.'],
    ['12 de 20 mensajes hoy', '12 of 20 messages today'],
    ['«informe.pdf» es demasiado grande.', '“informe.pdf” is too big.'],
    ['Brisel Ligero: 45 % · Preparando…', 'Brisel Ligero: 45 % · Preparing…'],
    ['Buenas tardes, Ana.', 'Good afternoon, Ana.'],
    ['Se borran tu cuenta, tus conversaciones guardadas, tus mensajes extra y tus claves de desarrollador. Las facturas se conservan porque la ley obliga. No se puede deshacer.',
      'Your account, saved chats, extra messages and developer keys are deleted. Invoices are kept because the law requires it. This can\'t be undone.'],
    ['Brisel recordará: «Vive en Soria» · Ha olvidado: «x»', 'Brisel will remember: «Vive en Soria» · Forgot: «x»'],
    ['Modelo de Brisel Nube', 'Modelo de Brisel Cloud'],
    ['42 palabras/s aprox.', '42 words/s'],
    ['Brisel Estándar · 42 palabras/s aprox.', 'Brisel Standard · 42 words/s'],
    // Los planes y modelos tal como los nombra la nube; un nombre que no es de los conocidos queda.
    ['20 mensajes al día (plan Gratis)', '20 messages a day (Free plan)'],
    ['200 mensajes al día (plan Plus)', '200 messages a day (Plus plan)'],
    ['20 mensajes al día (plan Empresa Soria)', '20 messages a day (Empresa Soria plan)'],
    ['1.000 mensajes al día', '1,000 messages a day'],
    ['Todo lo de Plus', 'Everything in Plus'],
    ['Brisel Avanzado', 'Brisel Advanced'],
    ['Compra mínima: 100 mensajes (€2.00). Con Brisel Avanzado cada respuesta gasta 3. IVA incluido. Recibirás la factura por correo.',
      'Minimum purchase: 100 messages (€2.00). With Brisel Advanced each answer uses 3. VAT included. You\'ll get the invoice by email.'],
    ['€99.00 al año', '€99.00 a year'],
    ['€1,099.00 al año', '€1,099.00 a year'],
    ['99,00\u00a0€ al año', '99,00\u00a0€ a year'],
    ['Un texto que nadie conoce', 'Un texto que nadie conoce'],
    ['   ', '   '],
    ['constructor', 'constructor'],
  ]) assert.equal(tr(es), en, es);
  assert.equal(D.get('__proto__'), undefined);
});

test('la propuesta se ofrece una sola vez por navegador, aunque se ignore', (t) => {
  // La píldora se quita sola a los 12 s: con el reloj de mentira, la prueba no los espera.
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const guardado = new Map();
  const puestos = [];
  const elemento = () => ({ setAttribute() {}, append() {}, addEventListener() {}, remove() {} });
  ponerGlobal('localStorage', { getItem: (k) => guardado.get(k) ?? null, setItem: (k, v) => guardado.set(k, String(v)) });
  ponerGlobal('document', { createElement: elemento, body: { appendChild: (el) => puestos.push(el.className) } });
  try {
    sugerirIdioma('can you help me with this please', 'es', () => {});
    sugerirIdioma('can you help me with this please', 'es', () => {});
    sugerirIdioma('hola, necesito que me ayudes con esto', 'en', () => {});
    assert.deepEqual(puestos, ['aviso sugerirIdioma']);
    assert.equal(guardado.get('brisel_idioma_sugerido'), '1');
  } finally {
    ponerGlobal('localStorage', undefined);
    ponerGlobal('document', undefined);
  }
});
