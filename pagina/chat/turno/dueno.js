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

// Turnos de esta pestaña ya acabados cuyo cerrojo aún se está soltando: id → promesa.
const soltando = new Map();

// Pide el turno de `id` para esta pestaña y lo retiene hasta `soltar()`. `concedido` se resuelve
// con false si otra pestaña lo tiene. Sin Web Locks (fuera del navegador) se concede siempre.
export function reservarTurno(id) {
  let acabar = () => {};
  const fin = new Promise((seguir) => { acabar = seguir; });
  const locks = cerrojos();
  if (!locks) return { concedido: Promise.resolve(true), soltar: acabar };
  const nombre = PREFIJO + id;
  let retenido = null;
  const concedido = new Promise((dar) => {
    const retener = () => {
      dar(true);
      canal?.postMessage({ turno: id });
      return fin;
    };
    // Espera normal: solo lo tiene el turno anterior de esta pestaña, o quien esperaba su final.
    const esperar = () => { retenido = locks.request(nombre, retener); retenido.catch(() => dar(false)); };
    retenido = locks.request(nombre, { ifAvailable: true }, async (cerrojo) => {
      if (cerrojo) return retener();
      if (soltando.has(id)) esperar();
      else if (fuera.has(id) || await tomadoPorOtra(nombre)) dar(false);
      else esperar();
    });
    retenido.catch(() => dar(false));
  });
  const soltar = () => {
    acabar();
    const suelto = concedido.then(() => retenido).catch(() => {}).finally(() => {
      if (soltando.get(id) === suelto) soltando.delete(id);
    });
    soltando.set(id, suelto);
  };
  return { concedido, soltar };
}
