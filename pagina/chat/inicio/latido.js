// Latido al lanzador y salida de la app.
import { temporizadorVigia } from './arrancar.js';
import { MotorEscritorio } from '../motores/escritorio.js';
import { MP } from '../nucleo/estado.js';

const LATIDO_MS = 20000;
let temporizadorLatido = null;
export function enEscritorio() {
  return MP === MotorEscritorio;
}
function latir() {
  fetch('/app/latido', { cache: 'no-store' }).catch(() => {});
}
// El latido sale de un worker: su ritmo no depende de que la página esté libre (una respuesta
// muy larga o un archivo grande pueden tenerla ocupada mucho rato, y el lanzador se cerraría).
const GUION_LATIDO = 'onmessage = (e) => {\n' +
  '  const latir = () => fetch(e.data.url, { cache: "no-store" }).catch(() => {});\n' +
  '  latir();\n' +
  '  setInterval(latir, e.data.cada);\n' +
  '};\n';
let trabajadorLatido = null;
export function empezarLatido() {
  try {
    trabajadorLatido = new Worker(URL.createObjectURL(new Blob([GUION_LATIDO], { type: 'text/javascript' })));
    trabajadorLatido.postMessage({ url: new URL('/app/latido', location.href).href, cada: LATIDO_MS });
  } catch {
    // Sin workers, desde la propia página.
    trabajadorLatido = null;
    latir();
    temporizadorLatido = setInterval(latir, LATIDO_MS);
  }
}
function pararLatido() {
  if (trabajadorLatido) trabajadorLatido.terminate();
  trabajadorLatido = null;
  clearInterval(temporizadorLatido);
}
export async function salirDeBrisel() {
  if (!confirm('¿Cerrar Brisel?')) return;
  pararLatido();
  clearInterval(temporizadorVigia);
  try { await fetch('/app/salir', { method: 'POST' }); } catch { /* el lanzador ya no estaba */ }
  for (const d of document.querySelectorAll('dialog[open]')) d.close();
  document.body.innerHTML = '<div class="cerrado"><span class="marca cerradoMarca">brisel</span>'
    + '<p>Brisel se ha cerrado. Ya puedes cerrar esta pestaña.</p></div>';
}
