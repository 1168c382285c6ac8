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
  if (esperarArranque) await pagina.waitForFunction(() => typeof motorListo !== 'undefined' && motorListo !== null && M !== null);
  return { pagina, errores, consola, propios: () => erroresPropios(errores, consola) };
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

// Espera a que no haya ningún turno en curso.
export function finTurno(pagina, ms = 15000) {
  return pagina.waitForFunction(() => generando === null, null, { timeout: ms });
}

// Guion de inicio que vacía el almacén y deja estos ajustes y conversaciones antes de la primera
// carga de la pestaña (las recargas ya no los tocan): cada prueba empieza igual.
export function sembrar({ ajustes, convs } = {}) {
  return (pagina) => pagina.addInitScript(({ ajustes, convs }) => {
    if (sessionStorage.getItem('__sembrado')) return;
    sessionStorage.setItem('__sembrado', '1');
    localStorage.clear();
    if (ajustes) localStorage.setItem('brisel_ajustes', JSON.stringify(ajustes));
    if (convs) localStorage.setItem('brisel_convs', JSON.stringify(convs));
  }, { ajustes, convs });
}
