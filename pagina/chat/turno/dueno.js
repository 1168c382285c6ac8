// Un turno es de una sola pestaña. La que responde una conversación tiene su cerrojo (Web
// Locks) mientras dura; las demás lo saben por un aviso del canal o, al cargar, por los cerrojos
// tomados, y esperan a que se suelte: también se suelta si esa pestaña se cierra.
import { lanzarGancho } from '../../comun/ganchos.js';

const PREFIJO = 'brisel_turno:';
const CANAL = 'brisel_turnos';
export const RESPONDIENDO_FUERA = 'Respondiendo en otra pestaña…';

// Conversaciones que está respondiendo otra pestaña.
const fuera = new Set();
let canal = null;
const cerrojos = () => (typeof navigator !== 'undefined' && navigator.locks) || null;

export function respondidaFuera(id) {
  return fuera.has(id);
}

// Otra pestaña tiene el turno de `id`: se marca hasta que lo suelte. La espera es compartida
// y se suelta al recibirla, así no retiene a nadie.
function seguir(id) {
  if (fuera.has(id) || !cerrojos()) return;
  fuera.add(id);
  lanzarGancho('turnoFuera', id);
  cerrojos().request(PREFIJO + id, { mode: 'shared' }, () => {}).catch(() => {}).then(() => {
    fuera.delete(id);
    lanzarGancho('turnoFuera', id);
  });
}

export async function conectarTurnos() {
  const locks = cerrojos();
  if (!locks || typeof BroadcastChannel !== 'function') return;
  canal = new BroadcastChannel(CANAL);
  canal.onmessage = (e) => { if (e.data && typeof e.data.turno === 'string') seguir(e.data.turno); };
  const { held = [] } = await locks.query();
  for (const l of held) if (l.mode === 'exclusive' && l.name.startsWith(PREFIJO)) seguir(l.name.slice(PREFIJO.length));
}

// ¿Tiene alguna pestaña el turno de `nombre` (no solo alguien esperando a que acabe)?
async function tomadoPorOtra(nombre) {
  const { held = [] } = await cerrojos().query();
  return held.some((l) => l.name === nombre && l.mode === 'exclusive');
}

// Hace `turno()` con el turno de `id` tomado. Si otra pestaña lo tiene, no hace nada y se
// resuelve con false. Sin Web Locks (fuera del navegador) corre sin más.
export async function conTurno(id, turno) {
  const locks = cerrojos();
  if (!locks) return turno(id);
  const nombre = PREFIJO + id;
  const hacer = async () => {
    canal?.postMessage({ turno: id });
    await turno(id);
    return true;
  };
  const hecho = await locks.request(nombre, { ifAvailable: true }, (cerrojo) => (cerrojo ? hacer() : null));
  if (hecho !== null) return hecho;
  // Solo lo tenía quien esperaba el final del anterior: se espera a que lo suelte.
  if (fuera.has(id) || await tomadoPorOtra(nombre)) return false;
  return locks.request(nombre, hacer);
}
