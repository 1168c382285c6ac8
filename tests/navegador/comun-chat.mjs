// Piezas comunes de las pruebas del chat en Chromium: lanzador real, motor falso, nube falsa,
// páginas con sus errores apuntados y esperas por condición.
import path from 'node:path';
import { symlinkSync } from 'node:fs';
import { RAIZ, arrancarLanzador, carpetaDePrueba, esperar } from '../comun/lanzador.mjs';
import { abrirNavegador } from '../comun/navegador.mjs';
import { arrancarMotorFalso } from '../falsos/motor.mjs';
import { arrancarNubeFalsa } from '../falsos/nube.mjs';

export const OLLAMA_FALSO = path.join(RAIZ, 'tests/falsos/ollama');
export const DIR_NODE = path.dirname(process.execPath);
// Una dirección donde nadie escucha: la nube "sin conexión".
export const NUBE_CAIDA = 'http://127.0.0.1:9';

// Archivos de otras partes del árbol que aún pueden faltar; su 404 no es un fallo de la página.
export const RECURSOS_AJENOS = ['/marca.css', '/banner.js', '/i18n.js', '/manifest.webmanifest', '/logo.svg',
  '/iconos/apple-180.png', '/fuentes/sora-latin-wght-normal.woff2', '/favicon.ico'];

// Espera a que `cond()` (que puede ser asíncrona) dé algo verdadero y lo devuelve.
export async function hastaQue(cond, { ms = 15000, cada = 50, que = 'la condición' } = {}) {
  const limite = Date.now() + ms;
  for (;;) {
    const v = await cond();
    if (v) return v;
    if (Date.now() > limite) throw new Error(`no se cumplió ${que} en ${ms} ms`);
    await esperar(cada);
  }
}

// Todo lo que necesita una prueba del chat. `motor`: opciones del motor falso, o false para no
// tener motor. `nube`: opciones de la nube falsa, false para ninguna (BRISEL_WEB_NUBE a un puerto
// muerto). `ollamaEnPath`: el «ollama» falso ya en la carpeta del PATH del lanzador.
export async function escenario({ motor = {}, nube = {}, entorno = {}, navegador = {}, ollamaEnPath = false } = {}) {
  const e = { motor: null, nube: null, lanzador: null, nav: null };
  try {
    if (motor) e.motor = await arrancarMotorFalso(motor);
    if (nube) e.nube = await arrancarNubeFalsa(nube);
    e.carpeta = carpetaDePrueba();
    if (ollamaEnPath) ponerOllamaEnPath(e.carpeta);
    e.lanzador = await arrancarLanzador({
      carpeta: e.carpeta,
      env: {
        PATH: `${e.carpeta.bin}:${DIR_NODE}:/usr/local/bin:/usr/bin:/bin`,
        BRISEL_WEB_NUBE: e.nube ? e.nube.url : NUBE_CAIDA,
        ...entorno,
      },
    });
    e.url = e.lanzador.url;
    e.nav = await abrirNavegador({ locale: 'es-ES', viewport: { width: 1280, height: 860 }, ...navegador });
  } catch (err) {
    await cerrarEscenario(e);
    throw err;
  }
  e.cerrar = () => cerrarEscenario(e);
  return e;
}

export function ponerOllamaEnPath(carpeta) {
  symlinkSync(OLLAMA_FALSO, path.join(carpeta.bin, 'ollama'));
}

async function cerrarEscenario(e) {
  await e.nav?.close().catch(() => {});
  await e.lanzador?.parar().catch(() => {});
  await e.motor?.cerrar().catch(() => {});
  await e.nube?.cerrar().catch(() => {});
}

// Abre una página del lanzador y apunta sus errores. `antes(pagina)` corre antes de navegar
// (rutas, reloj, guiones de inicio); `ruta` es lo que va tras el origen; `referer` el de la carga.
export async function abrirChat(e, { ruta = '/', antes, referer, esperarArranque = true } = {}) {
  const pagina = await e.nav.newPage();
  const errores = [];
  const consola = [];
  pagina.on('pageerror', (err) => errores.push(err.message));
  pagina.on('console', (m) => {
    if (m.type() === 'error') consola.push({ texto: m.text(), url: m.location().url });
  });
  if (antes) await antes(pagina);
  await pagina.goto(e.url + ruta, referer ? { referer } : undefined);
  if (esperarArranque) await arrancada(pagina);
  return { pagina, errores, consola, propios: () => erroresPropios(errores, consola) };
}

// Espera al final del arranque: la página quita aria-busy de <main> cuando ya sabe qué motor
// usa, ha mirado sus modelos y ha hecho lo que pedía la dirección.
export function arrancada(pagina, ms = 15000) {
  return pagina.waitForSelector('main:not([aria-busy])', { state: 'attached', timeout: ms });
}

// Lo que dice la línea de estado del lateral de cada motor: [motor, contesta].
const ESTADOS_MOTOR = {
  'Brisel Nube conectado': ['nube', true],
  'Brisel Nube no disponible': ['nube', false],
  'Funcionando en este equipo': ['escritorio', true],
  'Motor apagado': ['escritorio', false],
  'Funcionando en el navegador': ['navegador', true],
  'Privado no disponible en este navegador': ['navegador', false],
};

// El motor en uso según la línea de estado: { motor: "nube" | "escritorio" | "navegador" | null,
// listo: true | false | null }. Mientras la página lo comprueba (punto en espera), todo null.
export function estadoMotor(pagina) {
  return pagina.evaluate(leerEstadoMotor, ESTADOS_MOTOR);
}

// Espera a que la línea de estado diga este motor y, si se da `listo`, que conteste o no.
export function esperarMotor(pagina, motor, listo, ms = 15000) {
  return hastaQue(async () => {
    const s = await estadoMotor(pagina);
    return s.motor === motor && s.listo !== null && (listo === undefined || s.listo === listo);
  }, { ms, que: `la línea de estado del motor ${motor}` });
}

function leerEstadoMotor(estados) {
  const caja = document.getElementById('estado');
  if (!caja || caja.querySelector('.punto.espera')) return { motor: null, listo: null };
  const texto = caja.querySelector('.estadoTxt')?.textContent ?? '';
  const [motor = null, listo = null] = estados[texto] ?? [];
  // El punto apagado y el texto dicen lo mismo; si no, la línea no es de fiar.
  if (listo !== null && (caja.querySelector('.punto.apagado') !== null) === listo) return { motor: null, listo: null };
  return { motor, listo };
}

// Errores sin capturar y de consola, sin los 404 de recursos de otras partes aún por hacer
// ni los fallos de red esperados (motor o nube apagados a propósito).
export function erroresPropios(errores, consola) {
  const propios = consola.filter((m) => {
    const rechazo = /Refused to (?:execute script|apply style) from '([^']+)'/.exec(m.texto);
    const url = rechazo ? rechazo[1] : /Failed to load resource/.test(m.texto) ? m.url : null;
    if (!url) return true;
    const ruta = new URL(url).pathname;
    return !RECURSOS_AJENOS.includes(ruta) && !ruta.startsWith('/api/') && !ruta.startsWith('/nube/');
  });
  return [...errores, ...propios.map((m) => `${m.texto} (${m.url})`)];
}

// Guion de inicio que apunta cada texto que muestran las zonas de progreso de descarga,
// aunque dure un instante (la primera vez se sustituye en cuanto termina).
export function apuntarProgreso() {
  window.__progresos = [];
  new MutationObserver(() => {
    for (const z of document.querySelectorAll('[data-progreso] .progTxt')) {
      const t = z.textContent;
      const id = z.closest('[data-progreso]').id;
      const ultimo = window.__progresos.findLast((x) => x.id === id);
      if (t && (!ultimo || ultimo.texto !== t)) window.__progresos.push({ id, texto: t });
    }
  }).observe(document, { subtree: true, childList: true, characterData: true });
}

// Qué enseña la zona principal: "primera-vez", "inicio", "mensajes" o "nada".
export function pantalla(pagina) {
  return pagina.evaluate(() => {
    const main = document.querySelector('main');
    if (document.querySelector('#hilo .bienvenida')) return 'primera-vez';
    if (main.classList.contains('vacio')) return 'inicio';
    if (document.querySelector('#hilo .msg')) return 'mensajes';
    return 'nada';
  });
}

// Escribe en la entrada y pulsa Enter, como el usuario.
export async function enviarTexto(pagina, texto) {
  await pagina.fill('#entrada', texto);
  await pagina.press('#entrada', 'Enter');
}

// Espera a que no haya ningún turno en curso: mientras lo hay, el botón de enviar es «Detener».
export function finTurno(pagina, ms = 15000) {
  return pagina.waitForFunction(() => !document.getElementById('enviar').classList.contains('parar'), null, { timeout: ms });
}

// Las conversaciones como las guarda la página: primero las de la pestaña (sin guardar, en
// sessionStorage) y, de las guardadas en localStorage, las que no estén ya entre ellas.
export function conversaciones(pagina) {
  return pagina.evaluate(convsEnPagina);
}

// Dentro de la página: las temporales de la pestaña y, detrás, las guardadas en IndexedDB (un
// registro por conversación) de la más nueva a la más vieja, con la respuesta en `content` y
// `texto` como las tiene la página en memoria.
export async function convsEnPagina() {
  let temporales = [];
  try { temporales = JSON.parse(sessionStorage.getItem('brisel_convs_temp') || '[]'); } catch { /* ninguna */ }
  const ids = new Set(temporales.map((c) => c.id));
  const registros = await new Promise((ok, mal) => {
    const pet = indexedDB.open('brisel');
    pet.onerror = () => mal(pet.error);
    pet.onsuccess = () => {
      const db = pet.result;
      if (!db.objectStoreNames.contains('convs')) { db.close(); ok([]); return; }
      const todos = db.transaction('convs').objectStore('convs').getAll();
      todos.onsuccess = () => { db.close(); ok(todos.result); };
      todos.onerror = () => mal(todos.error);
    };
  });
  const guardadas = registros.map((r) => ({ ...r.conv, mensajes: r.conv.mensajes.map((m) => (m && m.role === 'assistant'
    && typeof m.texto === 'string' && !('content' in m) ? { ...m, content: m.texto } : m)) }))
    .sort((a, b) => (Number(b.fecha) || 0) - (Number(a.fecha) || 0));
  return [...temporales, ...guardadas.filter((c) => !ids.has(c.id))];
}

// La conversación guardada que enseña el hilo: la primera cuyas preguntas son las que se ven en
// su sitio (en una edición el hilo enseña solo lo anterior; la respuesta en curso aún no está
// guardada). null si el hilo no enseña ningún mensaje.
export async function convVista(pagina) {
  const vistas = await pagina.evaluate(() => [...document.querySelectorAll('#hilo .msg')]
    .map((n) => ({ i: Number(n.dataset.i), yo: n.classList.contains('yo'), texto: n.querySelector('.textoYo')?.textContent ?? '' })));
  if (!vistas.length) return null;
  const preguntas = vistas.filter((v) => v.yo);
  const lista = await conversaciones(pagina);
  // La burbuja enseña lo escrito o, si no hay, lo que se mandó en su lugar.
  return lista.find((c) => preguntas.every((v) => {
    const m = (c.mensajes || [])[v.i];
    return m?.role === 'user' && [m.visible, m.content].some((t) => (t ?? '') === v.texto);
  })) ?? null;
}

// Los adjuntos pendientes que enseña el compositor: [tipo, nombre], con el tipo según su icono
// ("img" la miniatura, "pdf" la etiqueta, "txt" el de documento).
export function fichas(pagina) {
  return pagina.$$eval('#adjuntos .adjunto', (l) => l.map((f) => [
    f.querySelector('img.miniatura') ? 'img' : f.querySelector('.etiquetaPdf') ? 'pdf' : f.querySelector('.icoDoc') ? 'txt' : '?',
    f.querySelector('.nombreAdjunto')?.textContent ?? '',
  ]));
}

// Opera en el almacén de PDF de la página (IndexedDB «brisel», almacén «adjuntos»): "claves",
// "leer" o "borrar". Si la base aún no existe no la crea (sin su almacén, la página ya no podría).
function almacenPdf(pagina, op, clave) {
  return pagina.evaluate(({ op, clave }) => new Promise((resolver, rechazar) => {
    const vacio = op === 'claves' ? [] : undefined;
    const pet = indexedDB.open('brisel');
    pet.onupgradeneeded = () => pet.transaction.abort();
    pet.onerror = () => resolver(vacio);
    pet.onsuccess = () => {
      const db = pet.result;
      if (!db.objectStoreNames.contains('adjuntos')) { db.close(); resolver(vacio); return; }
      const tx = db.transaction('adjuntos', op === 'borrar' ? 'readwrite' : 'readonly');
      const almacen = tx.objectStore('adjuntos');
      const r = op === 'claves' ? almacen.getAllKeys() : op === 'leer' ? almacen.get(clave) : almacen.delete(clave);
      tx.oncomplete = () => { db.close(); resolver(op === 'claves' ? r.result.map(String) : r.result); };
      tx.onerror = () => { db.close(); rechazar(tx.error); };
      tx.onabort = () => { db.close(); rechazar(tx.error); };
    };
  }), { op, clave });
}
export const clavesPdf = (pagina) => almacenPdf(pagina, 'claves');
export const leerPdf = (pagina, clave) => almacenPdf(pagina, 'leer', clave);
export const borrarPdf = (pagina, clave) => almacenPdf(pagina, 'borrar', clave);

// Cambia el nombre de la conversación abierta desde su fila de la lista, como el usuario.
export async function renombrarAbierta(pagina, nombre) {
  pagina.once('dialog', (d) => d.accept(nombre));
  await pagina.click('#lista .conv.activa .convRenombrar');
}

// Guion de inicio que vacía el almacén y deja estos ajustes y conversaciones antes de la primera
// carga de la pestaña (las recargas ya no los tocan): cada prueba empieza igual.

export function sembrar({ ajustes, conversaciones } = {}) {
  return (pagina) => pagina.addInitScript(({ ajustes, conversaciones }) => {
    if (sessionStorage.getItem('__sembrado')) return;
    sessionStorage.setItem('__sembrado', '1');
    localStorage.clear();
    // Cada siembra empieza sin nada guardado: la página abre la base después de borrarla.
    indexedDB.deleteDatabase('brisel');
    if (ajustes) localStorage.setItem('brisel_ajustes', JSON.stringify(ajustes));
    if (conversaciones) localStorage.setItem('brisel_convs', JSON.stringify(conversaciones));
  }, { ajustes, conversaciones });
}

// Cada aviso que la página muestra, aunque dure un instante: `pagina.addInitScript(apuntarAvisos)`
// antes de cargarla, y después `avisos(pagina)` o `hastaAviso(pagina, texto)`.
export function apuntarAvisos() {
  window.__avisos = [];
  new MutationObserver((cambios) => {
    for (const c of cambios) for (const n of c.addedNodes) if (n.classList?.contains('aviso')) window.__avisos.push(n.textContent);
  }).observe(document, { subtree: true, childList: true });
}
export const avisos = (pagina) => pagina.evaluate(() => window.__avisos);
export const hastaAviso = (pagina, texto, ms = 15000) =>
  hastaQue(async () => (await avisos(pagina)).includes(texto), { ms, que: `el aviso «${texto}»` });
