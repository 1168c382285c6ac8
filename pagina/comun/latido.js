// El latido al lanzador del escritorio: mientras una página suya esté abierta, el lanzador sigue
// en marcha. Lo mandan todas las páginas que sirve (chat, juego, panel de desarrolladores).

export const ID_APLICACION = 'duziduz';
const LATIDO_MS = 20000;

// El latido sale de un worker: su ritmo no depende de que la página esté libre (una respuesta
// muy larga o un archivo grande pueden tenerla ocupada mucho rato, y el lanzador se cerraría).
const GUION_LATIDO = 'onmessage = (e) => {\n' +
  '  const latir = () => fetch(e.data.url, { cache: "no-store" }).catch(() => {});\n' +
  '  latir();\n' +
  '  setInterval(latir, e.data.cada);\n' +
  '};\n';

let trabajador = null;
let temporizador = null;

function latir() {
  fetch('/app/latido', { cache: 'no-store' }).catch(() => {});
}

export function empezarLatido() {
  if (trabajador || temporizador) return;
  try {
    trabajador = new Worker(URL.createObjectURL(new Blob([GUION_LATIDO], { type: 'text/javascript' })));
    trabajador.postMessage({ url: new URL('/app/latido', location.href).href, cada: LATIDO_MS });
  } catch {
    // Sin workers, desde la propia página.
    trabajador = null;
    latir();
    temporizador = setInterval(latir, LATIDO_MS);
  }
}

export function pararLatido() {
  if (trabajador) trabajador.terminate();
  trabajador = null;
  clearInterval(temporizador);
  temporizador = null;
}

function servidaPorElEquipo() {
  return location.hostname === 'localhost' || location.hostname === '127.0.0.1';
}

// ¿Sirve esta página el lanzador? Solo él contesta /app/info con su identificador.
export async function esLanzador() {
  if (!servidaPorElEquipo()) return false;
  try {
    const r = await fetch('/app/info', { cache: 'no-store' });
    const j = await r.json();
    return j?.app === ID_APLICACION;
  } catch {
    return false;
  }
}

// Las páginas que no sean el chat: si las sirve el lanzador, laten.
export async function latirSiLanzador() {
  const si = await esLanzador();
  if (si) empezarLatido();
  return si;
}

// ¿Sigue ahí el lanzador? Cualquier respuesta vale; sin ninguna, se fue y no vuelve solo.
export async function lanzadorVivo() {
  try {
    await fetch('/app/info', { cache: 'no-store' });
    return true;
  } catch {
    return false;
  }
}
