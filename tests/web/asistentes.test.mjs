// Asistentes y pantalla de inicio sin navegador: el saludo por la hora, qué asistente atiende cada
// id (de serie, propio, borrado, lo guardado que no tiene forma), el texto de la entrada y qué
// atajos se ofrecen con cada motor.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ponerGlobal } from './navegador-falso.mjs';
import { ASISTENTES } from '../../pagina/chat/asistentes/datos.js';
import { ICONOS, icono } from '../../pagina/chat/asistentes/iconos.js';
import { asistentePor, esPropio, limpiarAsistente, todosAsistentes, validarPropios } from '../../pagina/chat/asistentes/propios.js';
import { textoEntrada } from '../../pagina/chat/asistentes/chip.js';
import { cabeceraInicio, primerNombre, saludoPorHora } from '../../pagina/chat/portada/saludo.js';
import { atajosInicio } from '../../pagina/chat/portada/atajos.js';
import { MotorEscritorio } from '../../pagina/chat/motores/escritorio.js';
import { MotorNavegador } from '../../pagina/chat/motores/navegador.js';
import { MotorNube } from '../../pagina/chat/motores/nube.js';
import { ponerM, ponerMP } from '../../pagina/chat/nucleo/estado.js';

ponerGlobal('window', globalThis);
const a = (h, m) => new Date(2026, 11, 16, h, m);

test('el saludo cambia a las 6:00, a las 13:00 y a las 21:00 de la hora local', () => {
  for (const [h, m, es, en] of [
    [0, 0, 'Buenas noches', 'Good evening'], [5, 59, 'Buenas noches', 'Good evening'],
    [6, 0, 'Buenos días', 'Good morning'], [12, 59, 'Buenos días', 'Good morning'],
    [13, 0, 'Buenas tardes', 'Good afternoon'], [20, 59, 'Buenas tardes', 'Good afternoon'],
    [21, 0, 'Buenas noches', 'Good evening'], [23, 59, 'Buenas noches', 'Good evening'],
  ]) {
    assert.equal(saludoPorHora(a(h, m)), es, `${h}:${m}`);
    assert.equal(saludoPorHora(a(h, m), true), en, `${h}:${m} en inglés`);
  }
});

test('cabecera del inicio: el nombre solo en la Nube, primero el apodo; la línea según el modo y la sesión', () => {
  for (const [usuario, nombre] of [
    [{ apodo: '  Ana María ', nombre: 'Ana Prueba' }, 'Ana'], [{ apodo: '', nombre: 'Beto Gil' }, 'Beto'],
    [{ apodo: '   ', nombre: '' }, ''], [{ apodo: 7, nombre: null }, ''], [null, ''],
  ]) assert.equal(primerNombre(usuario), nombre, JSON.stringify(usuario));

  const fecha = a(9, 0);
  const casos = [
    [{ nube: true, usuario: { apodo: 'Ana' } }, { saludo: 'Buenos días', nombre: 'Ana', linea: '¿En qué te ayudo hoy?' }],
    [{ nube: false, usuario: { apodo: 'Ana' } }, { saludo: '¿En qué te ayudo hoy?', nombre: '',
      linea: 'Todo se queda en este equipo: lo que escribas no sale de aquí.' }],
    [{ nube: true, usuario: { apodo: '', nombre: '' } }, { saludo: '¿En qué te ayudo hoy?', nombre: '',
      linea: 'Pregunta lo que quieras, adjunta un PDF, un Word o una foto, o busca en internet con las fuentes citadas.' }],
    [{ nube: true, usuario: null }, { saludo: '¿En qué te ayudo hoy?', nombre: '',
      linea: 'Pregunta lo que quieras, adjunta un PDF, un Word o una foto, o busca en internet. Gratis y sin registrarte.' }],
  ];
  for (const [entrada, esperado] of casos) assert.deepEqual(cabeceraInicio({ fecha, ...entrada }), esperado, JSON.stringify(entrada));
});

test('qué asistente atiende cada id: de serie, propio, borrado y lo guardado sin forma', () => {
  assert.deepEqual(ASISTENTES.map((x) => x.id), ['general', 'redactor', 'corrector', 'traductor', 'programador', 'profesor',
    'resumidor', 'juegos', 'tramites', 'gta6', 'ideas']);
  assert.ok(ASISTENTES.every((x) => x.ico === x.id && ICONOS.includes(x.id)));
  assert.equal(ASISTENTES[0].instr, '');

  const guardados = [
    { id: 'p-abc123', nombre: '  Revisor  ', desc: 'x'.repeat(90), instr: ' Revisa contratos. ', ejemplo: '', ico: 'tramites' },
    { id: 'p-sinico', nombre: 'Sin icono', instr: 'algo', ico: 'noexiste' },
    { id: 'p-abc123', nombre: 'Repetido', instr: 'otra' },
    { id: 'p-ABC123', nombre: 'Mayúsculas', instr: 'x' },
    { id: 'p-abc', nombre: 'Corto', instr: 'x' },
    { id: 'p-' + 'a'.repeat(21), nombre: 'Largo', instr: 'x' },
    { id: 'redactor', nombre: 'Suplanta', instr: 'x' },
    { id: 'p-vacias', nombre: 'Vacío', instr: '   ' },
    { id: 'p-sininstr', nombre: 'Sin instrucciones' },
    null, 'p-texto', 42,
  ];
  const lista = validarPropios(guardados);
  assert.deepEqual(lista, [
    { id: 'p-abc123', nombre: 'Revisor', desc: 'x'.repeat(70), instr: 'Revisa contratos.', ejemplo: '', ico: 'tramites' },
    { id: 'p-sinico', nombre: 'Sin icono', desc: '', instr: 'algo', ejemplo: '', ico: 'general' },
  ]);
  for (const valor of [{ id: 'p-abc123', instr: 'x' }, 'texto', null, undefined, 3]) assert.deepEqual(validarPropios(valor), [], String(valor));

  assert.deepEqual(todosAsistentes(lista).map((x) => x.id).slice(-3), ['ideas', 'p-abc123', 'p-sinico']);
  for (const [id, atiende] of [
    ['corrector', 'corrector'], ['p-abc123', 'p-abc123'], ['p-borrado', 'general'], ['nadie', 'general'],
    [undefined, 'general'], ['', 'general'],
  ]) assert.equal(asistentePor(id, lista).id, atiende, String(id));
  for (const [id, si] of [['p-abc123', true], ['p-borrado', true], ['general', false], [undefined, false], [7, false]]) {
    assert.equal(esPropio(id), si, String(id));
  }
});

test('al guardar un propio, cada campo se recorta y se corta a su límite', () => {
  const v = limpiarAsistente({ nombre: ' ' + 'n'.repeat(40), desc: 'd'.repeat(80), instr: 'i'.repeat(3100) + ' ', ejemplo: 'e'.repeat(130), ico: 'ideas' });
  assert.deepEqual([v.nombre.length, v.desc.length, v.instr.length, v.ejemplo.length, v.ico], [28, 70, 3000, 120, 'ideas']);
  assert.deepEqual(limpiarAsistente({ nombre: '   ', instr: 5 }), { nombre: '', desc: '', instr: '', ejemplo: '', ico: 'general' });
});

test('el texto de la entrada: General según la búsqueda, los demás con su ejemplo o su nombre', () => {
  const redactor = asistentePor('redactor');
  const propioSinEjemplo = { id: 'p-abcd', nombre: 'Mi <b>ayudante</b>', instr: 'x', ejemplo: '' };
  const propioConEjemplo = { id: 'p-abce', nombre: 'Contratos', instr: 'x', ejemplo: '¿Es legal?' };
  for (const [asis, opciones, texto] of [
    [ASISTENTES[0], { nube: true, buscar: true }, 'Pregunta lo que quieras: buscaré en internet…'],
    [ASISTENTES[0], { nube: true, buscar: false }, 'Escribe a Brisel…'],
    [ASISTENTES[0], { nube: false, buscar: true }, 'Escribe a Brisel…'],
    [redactor, { nube: true, buscar: true }, 'Redactor: Escríbeme un correo para pedir un presupuesto…'],
    [propioConEjemplo, {}, 'Contratos: ¿Es legal?…'],
    [propioSinEjemplo, {}, 'Escribe a Mi <b>ayudante</b>…'],
  ]) assert.equal(textoEntrada(asis, opciones), texto, asis.id);
});

test('atajos del inicio según el motor: la Nube con búsqueda y rol, Privado con y sin imágenes', () => {
  const etiquetas = () => atajosInicio().map((x) => x.etq);
  const siempre = ['Escribir un correo', 'Resumir un PDF', 'Explícame algo', 'Traducir', 'Dame ideas'];
  const foto = 'Preguntar por una foto';
  const infoAntes = MotorNube.info;
  try {
    ponerMP(MotorNavegador);
    for (const [M, info, esperado] of [
      [MotorNube, { busqueda: true, rol: true }, ['Preguntar sobre GTA 6', 'Noticias de hoy', 'Crear un recordatorio', 'Hacer una lista',
        ...siempre.slice(0, 2), foto, ...siempre.slice(2), 'Jugar a rol']],
      [MotorNube, { busqueda: false, rol: false }, ['Preguntar sobre GTA 6', 'Crear un recordatorio', 'Hacer una lista',
        ...siempre.slice(0, 2), foto, ...siempre.slice(2)]],
      [MotorEscritorio, { busqueda: true, rol: true }, [...siempre.slice(0, 2), foto, ...siempre.slice(2)]],
      [MotorNavegador, { busqueda: true, rol: true }, siempre],
    ]) {
      ponerM(M);
      MotorNube.info = info;
      assert.deepEqual(etiquetas(), esperado, `${M.tipo} ${JSON.stringify(info)}`);
    }
    // En el escritorio el juego está siempre, aunque la nube no lo ofrezca.
    ponerMP(MotorEscritorio);
    ponerM(MotorNube);
    MotorNube.info = { rol: false };
    const rol = atajosInicio().find((x) => x.enlace);
    assert.deepEqual([rol.etq, rol.enlace], ['Jugar a rol', 'rol.html']);
    assert.ok(atajosInicio()[0].oscuro, 'el primero, oscuro');
  } finally {
    MotorNube.info = infoAntes;
    ponerM(null);
    ponerMP(null);
  }
});

test('icono: tamaño 18 por omisión y el de General para una clave desconocida', () => {
  assert.match(icono('ideas'), /width="18"/);
  assert.match(icono('ideas', 14), /width="14"/);
  assert.equal(icono('nada', 15), icono('general', 15));
  assert.notEqual(icono('ideas'), icono('general'));
});
