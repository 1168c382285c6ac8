// La cuenta sin navegador: textos del bloque y del diálogo, opciones de foto, el botón de planes,
// la confirmación del borrado y qué cuenta como preferencia guardada.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { conectarBorrar } from '../../pagina/chat/cuenta/borrar.js';
import { guardarPrefs } from '../../pagina/chat/cuenta/preferencias.js';
import {
  botonPlanes, chipsSaldo, confirmaBorrado, inicial, opcionesFoto, porcentajeUso, textoPrueba, textoUsoDialogo, textoUsoHoy,
  urlCambiarClave, urlCuenta, urlUnirAstrel,
} from '../../pagina/chat/cuenta/reglas.js';
import { MotorNube } from '../../pagina/chat/motores/nube.js';
import { documentoFalso, ponerGlobal } from './navegador-falso.mjs';

let doc;
beforeEach(() => {
  doc = documentoFalso();
  ponerGlobal('window', globalThis);
  ponerGlobal('document', doc);
  MotorNube.info = null;
});

// Las peticiones que hace la página y la respuesta (o el fallo de red) que recibe cada una.
function fetchFalso(contestar) {
  const pedidas = [];
  ponerGlobal('fetch', async (ruta, opciones = {}) => {
    pedidas.push({ ruta, metodo: opciones.method || 'GET', cuerpo: opciones.body });
    const r = contestar(ruta);
    if (r instanceof Error) throw r;
    return r;
  });
  return pedidas;
}
const json = (cuerpo, status = 200) => new Response(JSON.stringify(cuerpo), { status, headers: { 'Content-Type': 'application/json' } });

test('textos del bloque y del diálogo: prueba, uso del día y del mes, barra, saldo', () => {
  const casos = [
    [textoPrueba(1), 'Te quedan 1 mensaje de prueba en Brisel Nube.'],
    [textoPrueba(7), 'Te quedan 7 mensajes de prueba en Brisel Nube.'],
    [textoPrueba(0), 'Inicia sesión para seguir usando Brisel Nube.'],
    [textoPrueba(undefined), 'Inicia sesión para seguir usando Brisel Nube.'],
    [textoUsoHoy({ usoDia: 3, limiteDia: 20 }), '3 de 20 mensajes hoy'],
    [textoUsoHoy({ usoDia: 3, limiteDia: 0 }), '3 mensajes hoy'],
    [textoUsoHoy({}), '0 mensajes hoy'],
    [textoUsoDialogo({ usoDia: 3, limiteDia: 20 }), 'Hoy has usado 3 de 20 mensajes de Brisel Nube.'],
    [textoUsoDialogo({ usoDia: 9, usoMes: 130, limiteMes: 600 }), 'Hoy has usado 9 mensajes. Este mes, 130 de 600.'],
    [porcentajeUso({ usoDia: 5, limiteDia: 20 }), 25],
    [porcentajeUso({ usoDia: 31, limiteDia: 20 }), 100],
    [porcentajeUso({ usoDia: 31 }), null],
    [chipsSaldo({ extra: 1500 }).join(' | '), '🎁 1.500 mensajes extra'],
    [chipsSaldo({ extra: 1234567, regalo: { plan: 'Plus', hasta: Date.UTC(2026, 4, 3, 12) / 1000 } }).join(' | '),
      '🎁 1.234.567 mensajes extra | Plan Plus de regalo hasta el 3 de mayo'],
    [inicial({ nombre: '  ana ', email: 'x@y.es' }), 'A'],
    [inicial({ nombre: '', email: 'beto@ejemplo.es' }), 'B'],
    [inicial({}), '?'],
  ];
  for (const [real, esperado] of casos) assert.equal(real, esperado);
});

test('opciones de foto: cuáles se ofrecen, su miniatura y cuál queda elegida', () => {
  const fotos = { astrel: 'https://a/astrel.png', google: 'https://a/google.png', ultima: 'https://a/ultima.png' };
  const casos = [
    [{ fotos, fotoPref: 'google' }, [['auto', fotos.ultima], ['astrel', fotos.astrel], ['google', fotos.google], ['inicial', '']], 'google'],
    [{ fotos, fotoPref: 'rara' }, [['auto', fotos.ultima], ['astrel', fotos.astrel], ['google', fotos.google], ['inicial', '']], 'auto'],
    [{ fotos: { google: fotos.google }, fotoPref: 'auto' }, [['google', fotos.google], ['inicial', '']], 'google'],
    [{ fotos: { google: fotos.google }, fotoPref: 'inicial' }, [['google', fotos.google], ['inicial', '']], 'inicial'],
    [{ fotos: { astrel: fotos.astrel } }, [['astrel', fotos.astrel], ['inicial', '']], 'astrel'],
  ];
  for (const [u, opciones, elegida] of casos) {
    const r = opcionesFoto(u);
    assert.deepEqual(r.opciones.map((o) => [o.valor, o.foto]), opciones, JSON.stringify(u));
    assert.equal(r.elegida, elegida, JSON.stringify(u));
  }
  assert.equal(opcionesFoto({ fotos: { ultima: fotos.ultima } }), null, 'sin foto de Astrel ID ni de Google, no hay elección');
  assert.equal(opcionesFoto({}), null);
});

test('botón de planes: según haya otros planes de pago y se puedan contratar', () => {
  const planes = [{ id: 'gratis', precio: 0 }, { id: 'plus', precio: 9.99, contratable: true }, { id: 'pro', precio: 24.99 }];
  const casos = [
    ['gratis', planes, 'Mejorar plan'],
    ['plus', planes, 'Ver planes'],
    ['pro', planes, 'Mejorar plan'],
    ['plus', planes.slice(0, 2), ''],
    ['gratis', undefined, ''],
  ];
  for (const [plan, lista, esperado] of casos) assert.equal(botonPlanes({ planes: lista }, { plan }), esperado, plan);
});

test('direcciones de la nube: volver, correo y Astrel ID, codificados', () => {
  assert.deepEqual(['registro', 'entrar', 'salir', 'otra'].map(urlCuenta), [
    '/nube/entrar?registro=1&volver=%2Fapp%2F', '/nube/entrar?volver=%2Fapp%2F', '/nube/salir?volver=%2Fapp%2F', '']);
  assert.equal(urlCambiarClave('ana+1@ejemplo.es', false), '/nube/entrar?modo=olvido&email=ana%2B1%40ejemplo.es&volver=%2Fapp%2F');
  assert.equal(urlCambiarClave('a@b.es', true), '/nube/entrar?modo=olvido&email=a%40b.es&volver=%2Fapp%2F&lang=en');
  assert.equal(urlUnirAstrel(false), '/nube/entrar?con=astrel&vincular=1&volver=%2Fapp%2F');
  assert.equal(urlUnirAstrel(true), '/nube/entrar?con=astrel&vincular=1&volver=%2Fapp%2F%3Flang%3Den');
});

test('borrar la cuenta: se activa con BORRAR o DELETE; lo que se manda es siempre BORRAR', async () => {
  const casos = [['delete', true], [' borrar ', true], ['BORRAR', true], ['Borra', false], ['', false], ['BORRAR YA', false]];
  for (const [v, activa] of casos) assert.equal(confirmaBorrado(v), activa, JSON.stringify(v));

  const oyentes = {};
  const campo = { value: '', addEventListener: (t, fn) => { oyentes.input = fn; } };
  const boton = { disabled: true, addEventListener: (t, fn) => { oyentes.click = fn; } };
  conectarBorrar({ querySelector: (s) => ({ '#mcBorrarIn': campo, '#mcBorrarBtn': boton })[s] });
  const pedidas = fetchFalso(() => json({ error: 'No hay conexión con Brisel Nube. Comprueba tu internet o usa el modo Privado.' }));
  campo.value = ' delete ';
  oyentes.input();
  assert.equal(boton.disabled, false);
  await oyentes.click();
  assert.deepEqual(pedidas, [{ ruta: '/nube/cuenta/borrar', metodo: 'POST', cuerpo: '{"confirmar":"BORRAR"}' }]);
  // Un 200 con `error` (el lanzador sin conexión) no es una cuenta borrada.
  assert.deepEqual(doc.avisos, ['No hay conexión con Brisel Nube. Comprueba tu internet o usa el modo Privado.']);
  assert.equal(boton.disabled, false, 'se puede volver a intentar');
});

test('guardarPrefs: solo la cuenta nueva es éxito; cada fallo avisa de su motivo y no devuelve nada', async () => {
  const SIN_RED = 'No hay conexión con Brisel Nube. Comprueba tu internet o usa el modo Privado.';
  const FALLO = 'No se pudo guardar. Inténtalo de nuevo.';
  const casos = [
    ['el lanzador sin conexión (200 con error)', () => new Response('{"error":"' + SIN_RED + '"}\n', { status: 200 }), SIN_RED],
    ['403 con error', () => json({ error: 'Tu plan no permite quitar los anuncios así.' }, 403), 'Tu plan no permite quitar los anuncios así.'],
    ['500 sin JSON', () => new Response('<h1>Bad gateway</h1>', { status: 502 }), FALLO],
    ['200 sin usuario', () => json({ ok: true }), FALLO],
    ['2xx con usuario y error', () => json({ usuario: { nombre: 'X' }, error: 'Algo falló' }), 'Algo falló'],
    ['usuario que no es un objeto', () => json({ usuario: 'Ana' }), FALLO],
    ['sin red', () => new TypeError('Failed to fetch'), FALLO],
  ];
  for (const [nombre, respuesta, texto] of casos) {
    doc.avisos.length = 0;
    const antes = { usuario: { nombre: 'Ana', sinAnuncios: false } };
    MotorNube.info = structuredClone(antes);
    const pedidas = fetchFalso(respuesta);
    assert.equal(await guardarPrefs({ sinAnuncios: true }), undefined, nombre);
    assert.deepEqual(doc.avisos, [texto], nombre);
    assert.deepEqual(MotorNube.info, antes, nombre + ': la cuenta sigue como estaba');
    assert.deepEqual(pedidas.map((p) => [p.ruta, p.metodo, p.cuerpo]), [['/nube/preferencias', 'POST', '{"sinAnuncios":true}']]);
  }

  doc.avisos.length = 0;
  MotorNube.info = { usuario: { nombre: 'Ana', sinAnuncios: false } };
  fetchFalso(() => json({ ok: true, usuario: { nombre: 'Ana', sinAnuncios: true } }));
  const r = await guardarPrefs({ sinAnuncios: true });
  assert.equal(r.usuario.sinAnuncios, true);
  assert.equal(MotorNube.info.usuario.sinAnuncios, true);
  assert.deepEqual(doc.avisos, [], 'guardar no avisa: cada control dice lo suyo');
});
