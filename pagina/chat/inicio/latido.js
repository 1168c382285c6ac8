// Latido al lanzador (el de todas las páginas, en comun/) y salida de la app.
import { temporizadorVigia } from './arrancar.js';
import { MotorEscritorio } from '../motores/escritorio.js';
import { MP } from '../nucleo/estado.js';
import { pararLatido } from '../../comun/latido.js';

export { empezarLatido } from '../../comun/latido.js';

export function enEscritorio() {
  return MP === MotorEscritorio;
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
