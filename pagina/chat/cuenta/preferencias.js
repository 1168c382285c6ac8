// Peticiones de la cuenta a la nube: preferencias y la visita de la versión web.
import { esEscritorio, pintarCuenta } from './bloque.js';
import { leerRespuestaPrefs } from './reglas.js';
import { MotorNube } from '../motores/nube.js';
import { aviso } from '../nucleo/aviso.js';
import { alGancho } from '../../comun/ganchos.js';

const JSON_POST = { 'Content-Type': 'application/json' };
let visitaContada = false;

// Manda preferencias. Devuelve la respuesta solo si la nube las aplicó (trae la cuenta nueva);
// si no, avisa del motivo y no devuelve nada, y quien llama no da nada por guardado.
export async function guardarPrefs(p) {
  let r;
  let j = null;
  try {
    r = await fetch('/nube/preferencias', { method: 'POST', headers: JSON_POST, body: JSON.stringify(p) });
  } catch {
    r = null;
  }
  if (r) {
    try { j = await r.json(); } catch { j = null; }
  }
  const leida = leerRespuestaPrefs(!!r && r.ok, j);
  if (leida.error) {
    aviso(leida.error);
    return undefined;
  }
  if (MotorNube.info) {
    MotorNube.info.usuario = leida.usuario;
    pintarCuenta();
  }
  return j;
}

// Una visita por arranque, solo en la versión web (el lanzador no reenvía "/nube/v").
export function medirVisita() {
  if (visitaContada || esEscritorio()) return;
  visitaContada = true;
  try {
    fetch('/nube/v', {
      method: 'POST', headers: JSON_POST, keepalive: true,
      body: JSON.stringify({ pg: '/app/', ref: document.referrer || '' }),
    }).catch(() => {});
  } catch { /* sin fetch: no se cuenta */ }
}
alGancho('medirVisita', medirVisita);
