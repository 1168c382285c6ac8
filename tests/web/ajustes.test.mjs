// Ajustes, perfil, memoria, anuncios y empujones sin navegador: el texto del perfil para el
// modelo, quién gana entre el equipo y la nube, el ritmo de los empujones con un reloj falso,
// qué tarjetas se enseñan y los ajustes que salen del formulario.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { ajustesDeFormulario, etiquetaTemp, textoSistema, trozosAcerca } from '../../pagina/chat/ajustes/reglas.js';
import {
  EMPUJE_CADA, EMPUJE_PRIMERO, configEmpujes, contarRespuesta, crearEmpujes, lineaAnunciante, textoQuitar, tocaTarjeta, urlAnuncio,
} from '../../pagina/chat/anuncios/reglas.js';
import { MotorNube } from '../../pagina/chat/motores/nube.js';
import { AJ_DEF, SISTEMA_DEF } from '../../pagina/chat/nucleo/ajustes.js';
import { estadoMemoria, puedeAnadir } from '../../pagina/chat/perfil/memoria.js';
import { conectarPerfil, guardarPerfil, guardarPerfilServidor, perfilActual, sincronizarPerfil, textoPerfil } from '../../pagina/chat/perfil/perfil.js';
import { CABECERA_PERFIL, PERFIL_DEF, decidirSincronizacion, normalizarPerfil, perfilVacio } from '../../pagina/chat/perfil/reglas.js';
import { ponerGlobal } from './navegador-falso.mjs';

function almacenFalso() {
  const m = new Map();
  return {
    lleno: false,
    getItem: (k) => (m.has(k) ? m.get(k) : null),
    setItem(k, v) { if (this.lleno) throw new Error('QuotaExceededError'); m.set(k, String(v)); },
    removeItem: (k) => m.delete(k),
    clear: () => m.clear(),
  };
}
let almacen;
beforeEach(() => {
  almacen = almacenFalso();
  ponerGlobal('localStorage', almacen);
  MotorNube.info = null;
});

test('textoPerfil: cabecera y una línea por campo que aporta, en orden; el perfil por defecto no da nada', () => {
  const casos = [
    [PERFIL_DEF, ''],
    [{ apodo: '   ', sobre: '' }, ''],
    [{ tono: 'formal' }, CABECERA_PERFIL + '\nUsa un tono formal (trato de usted en español).'],
    [{ apodo: ' Lu ', sobre: ' Profe de física ', longitud: 'breve', tono: 'neutro' }, [CABECERA_PERFIL,
      'El usuario quiere que le llames «Lu».', 'Sobre el usuario: Profe de física', 'Prefiere respuestas breves y directas.',
      'Usa un tono neutro y profesional.'].join('\n')],
    [{ longitud: 'detallada', tono: 'cercano' }, CABECERA_PERFIL + '\nPrefiere respuestas detalladas, con explicaciones y ejemplos.'],
    // Valores que no existen cuentan como los de por defecto.
    [{ longitud: 'enorme', tono: 'grosero' }, ''],
  ];
  for (const [p, esperado] of casos) {
    guardarPerfil(p);
    assert.equal(textoPerfil(), esperado, JSON.stringify(p));
  }
  assert.deepEqual(normalizarPerfil({ apodo: 'x'.repeat(60), sobre: 'y'.repeat(600) }),
    { apodo: 'x'.repeat(40), sobre: 'y'.repeat(500), longitud: 'equilibrada', tono: 'cercano' });
  assert.equal(perfilVacio({ tono: 'cercano' }), true);
});

test('quién gana al repintar la cuenta: la nube, salvo si está vacía o hay aquí un cambio sin subir', () => {
  const lleno = { apodo: 'Ana', sobre: '', longitud: 'breve', tono: 'cercano' };
  const otro = { apodo: 'Beto', sobre: 'x', longitud: 'equilibrada', tono: 'formal' };
  const casos = [
    // local, nube, pendiente → qué hacer
    [lleno, undefined, false, 'nada'],
    [lleno, otro, false, 'tomar'],
    [PERFIL_DEF, otro, false, 'tomar'],
    [lleno, PERFIL_DEF, false, 'subir'],
    [PERFIL_DEF, PERFIL_DEF, false, 'nada'],
    [lleno, lleno, false, 'nada'],
    [lleno, otro, true, 'subir'],
    [lleno, lleno, true, 'nada'],
  ];
  for (const [local, nube, pend, que] of casos) assert.equal(decidirSincronizacion(local, nube, pend), que, JSON.stringify([local, nube, pend]));
});

test('un cambio que no llegó a la nube no lo pisa la copia vieja: se reintenta y, al subir, la copia en memoria es la nueva', async () => {
  const subidas = [];
  let contesta = () => new Response('{"error":"Sin conexión con Brisel Nube"}', { status: 200 });
  ponerGlobal('fetch', async (ruta, o) => {
    subidas.push(JSON.parse(o.body));
    return contesta();
  });
  const viejo = { apodo: 'Ana', sobre: 'antes', longitud: 'equilibrada', tono: 'cercano' };
  MotorNube.info = { usuario: { email: 'ana@ejemplo.es', perfil: { ...viejo } } };
  conectarPerfil();
  guardarPerfil({ ...viejo, sobre: 'después' });
  assert.equal(await guardarPerfilServidor(), false, 'el lanzador sin conexión no cuenta como subido');
  sincronizarPerfil();
  await new Promise((r) => setTimeout(r, 0));
  assert.equal(perfilActual().sobre, 'después', 'el repintado no trae la copia vieja');
  assert.equal(subidas.length, 2, 'el repintado vuelve a subirlo');

  contesta = () => new Response('{"ok":true}', { status: 200 });
  sincronizarPerfil();
  await new Promise((r) => setTimeout(r, 0));
  assert.equal(MotorNube.info.usuario.perfil.sobre, 'después');
  // Ya en la nube: los repintados siguientes no suben nada.
  sincronizarPerfil();
  await new Promise((r) => setTimeout(r, 0));
  assert.equal(subidas.length, 3);
  // Un pendiente de otra cuenta no se sube a esta: gana su nube.
  guardarPerfil({ apodo: 'Local' });
  ponerGlobal('fetch', async () => new Response('', { status: 500 }));
  await guardarPerfilServidor();
  MotorNube.info = { usuario: { email: 'beto@ejemplo.es', perfil: { apodo: 'Beto' } } };
  sincronizarPerfil();
  assert.equal(perfilActual().apodo, 'Beto');
});

test('empujones en la nota: el primero a los 1,2 s, luego cada 5 s en rueda; parar restaura y el contador sigue', () => {
  const reloj = relojFalso();
  const textos = ['A', 'B', 'C'];
  let i = 0;
  const nota = { texto: 'modo' };
  const e = crearEmpujes(reloj, {
    siguiente: () => textos[i++ % textos.length],
    pintar: (t) => { nota.texto = t; },
    restaurar: () => { nota.texto = 'modo'; },
  });
  e.empezar();
  const tabla = [
    [EMPUJE_PRIMERO - 1, 'modo'],
    [EMPUJE_PRIMERO, 'A'],
    [EMPUJE_PRIMERO + EMPUJE_CADA - 1, 'A'],
    [EMPUJE_PRIMERO + EMPUJE_CADA, 'B'],
    [EMPUJE_PRIMERO + 2 * EMPUJE_CADA, 'C'],
    [EMPUJE_PRIMERO + 3 * EMPUJE_CADA, 'A'],
  ];
  for (const [ms, esperado] of tabla) {
    reloj.avanzar(ms);
    assert.equal(nota.texto, esperado, ms + ' ms');
  }
  e.parar();
  assert.equal(nota.texto, 'modo');
  reloj.avanzar(60000);
  assert.equal(nota.texto, 'modo', 'parado no vuelve a pintar');
  // Otra respuesta: vuelve a esperar 1,2 s y sigue por donde iba.
  const t0 = reloj.ahora();
  e.empezar();
  e.empezar(); // empezar dos veces no duplica el ritmo
  reloj.avanzar(t0 + EMPUJE_PRIMERO);
  assert.equal(nota.texto, 'B');
  reloj.avanzar(t0 + EMPUJE_PRIMERO + EMPUJE_CADA);
  assert.equal(nota.texto, 'C');
  // Parar antes del primero no toca la nota.
  e.parar();
  nota.texto = 'otra';
  e.empezar();
  e.parar();
  assert.equal(nota.texto, 'otra');
});

test('tarjeta de empujón cada `cada` respuestas de la pestaña; sin textos, apagados', () => {
  const tabla = [
    // respuesta n, cada → ¿tarjeta?
    [1, 3, false], [2, 3, false], [3, 3, true], [4, 3, false], [6, 3, true], [9, 3, true],
    [1, 1, true], [5, 0, false], [5, NaN, false],
  ];
  for (const [n, cada, si] of tabla) assert.equal(tocaTarjeta(n, cada), si, `${n} de cada ${cada}`);
  assert.deepEqual([contarRespuesta(null), contarRespuesta('2'), contarRespuesta('basura'), contarRespuesta('-4')], [1, 3, 1, 1]);
  assert.equal(configEmpujes({ avisos: { textos: [] } }), null);
  assert.equal(configEmpujes({}), null);
  assert.deepEqual(configEmpujes({ avisos: { textos: ['x', '', 7, ' '], cada: '3', tipo: 'otro' } }), { textos: ['x'], cada: 3, tipo: 'planes' });
});

test('anuncios: solo https o el propio equipo; anunciante y dominio sin repetir; qué se dice de quitarlos', () => {
  const urls = [
    ['https://tienda.ejemplo.es/oferta', true], ['http://localhost:8080/x', true], ['http://127.0.0.1/x', true],
    ['http://tienda.ejemplo.es/', false], ['http://localhost.malo.es/', false], ['javascript:alert(1)', false],
    ['HTTPS://x', false], [' https://x', false], [null, false],
  ];
  for (const [u, si] of urls) assert.equal(urlAnuncio(u), si, String(u));
  assert.equal(lineaAnunciante({ anunciante: 'Tienda', dominio: 'tienda.es' }), 'Tienda · tienda.es');
  assert.equal(lineaAnunciante({ anunciante: 'tienda.es', dominio: 'tienda.es' }), 'tienda.es');
  assert.equal(lineaAnunciante({ dominio: 'tienda.es' }), 'tienda.es');
  assert.equal(textoQuitar({ puedeQuitarAnuncios: true, limiteSinAnuncios: 10, limiteConAnuncios: 20 }),
    'Puedes quitarlos con un plan de pago, o seguir gratis sin anuncios con 10 mensajes al día en lugar de 20.');
  assert.equal(textoQuitar({ puedeQuitarAnuncios: false }), 'Puedes quitarlos con un plan de pago.');
  assert.equal(textoQuitar(null), 'Con un plan de pago no hay anuncios.');
});

test('etiquetaTemp en sus bordes', () => {
  const tabla = [[0, 'precisa'], [0.3, 'precisa'], [0.1 + 0.2, 'precisa'], [0.4, 'equilibrada'], [0.9, 'equilibrada'],
    [1.0, 'muy creativa'], [1.4, 'muy creativa'], ['0.7', 'equilibrada']];
  for (const [v, palabra] of tabla) assert.equal(etiquetaTemp(v), palabra, String(v));
});

test('ajustes del formulario: instrucciones vacías son las de siempre, temperatura en su rango, la sincronización solo si se ofrecía', () => {
  const antes = { ...AJ_DEF, tema: 'oscuro', modo: 'nube' };
  const f = { sistema: '  Usa el sistema métrico  ', temp: '1.1', ctx: '16384', pensar: false, razonar: true };
  assert.deepEqual(ajustesDeFormulario(antes, f), { ...antes, sistema: 'Usa el sistema métrico', temp: 1.1, ctx: '16384', pensar: false, razonar: true });
  const g = ajustesDeFormulario(antes, { ...f, sistema: '   ', temp: '9', ctx: '999', sincronizar: false });
  assert.deepEqual([g.sistema, g.temp, g.ctx, g.sincronizar], [SISTEMA_DEF, 1.4, antes.ctx, false]);
  assert.equal('sincronizar' in ajustesDeFormulario(antes, f), false);
  assert.deepEqual([textoSistema(AJ_DEF), textoSistema({ sistema: 'x' })], ['', 'x']);
  assert.deepEqual(trozosAcerca({ nombre: 'Brisel IA', version: '2.18.1', web: 'https://brisel.app/' }, true),
    ['Brisel IA 2.18.1', 'app de escritorio', 'brisel.app']);
  assert.deepEqual(trozosAcerca({ nombre: 'Brisel IA', version: '', web: '' }, false), ['Brisel IA', 'versión web']);
});

test('memoria: solo un estado de la nube vale; se puede añadir con la memoria encendida y sitio libre', () => {
  const e = estadoMemoria({ disponible: true, activa: true, max: 2, recuerdos: [{ id: 'm1', t: 'a' }, { id: 'm2' }, null] });
  assert.deepEqual(e, { disponible: true, activa: true, max: 2, recuerdos: [{ id: 'm1', t: 'a' }] });
  assert.equal(puedeAnadir(e), true);
  assert.equal(puedeAnadir({ ...e, recuerdos: [{}, {}] }), false);
  assert.equal(puedeAnadir({ ...e, activa: false }), false);
  assert.equal(estadoMemoria({ error: 'Sin conexión con Brisel Nube' }), null);
  assert.equal(estadoMemoria([]), null);
});

// Reloj de mentira: las tareas corren al avanzar, en orden de vencimiento.
function relojFalso() {
  let t = 0;
  let n = 0;
  const tareas = new Map();
  return {
    ahora: () => t,
    poner(fn, ms) { tareas.set(++n, { fn, en: t + ms }); return n; },
    quitar(id) { tareas.delete(id); },
    avanzar(hasta) {
      for (;;) {
        const prox = [...tareas.entries()].filter(([, x]) => x.en <= hasta).sort((a, b) => a[1].en - b[1].en)[0];
        if (!prox) break;
        tareas.delete(prox[0]);
        t = prox[1].en;
        prox[1].fn();
      }
      t = hasta;
    },
  };
}
