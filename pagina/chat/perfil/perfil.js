// Perfil de personalización: vive en memoria y en "brisel_perfil"; con cuenta, también en la nube.
// Lo que se cambia aquí y no ha llegado a la nube queda pendiente (con el correo de su cuenta) y
// se reintenta en cada repintado de la cuenta, sin que la copia vieja de la nube lo pise.
import { PERFIL_DEF, decidirSincronizacion, mismoPerfil, normalizarPerfil, textoPerfil as textoDe } from './reglas.js';
import { MotorNube } from '../motores/nube.js';
import { alCambiar, cambiar, escribir, leer } from '../../comun/almacen.js';
import { alGancho } from '../../comun/ganchos.js';

const K_PERFIL = 'brisel_perfil';
const K_PENDIENTE = 'brisel_perfil_pendiente';

let perfil = { ...PERFIL_DEF };
let subiendo = false;

function usuario() {
  const i = MotorNube.info;
  return i && i.usuario && typeof i.usuario === 'object' ? i.usuario : null;
}
const correoDe = (u) => String((u && u.email) || '').toLowerCase();

export function perfilActual() {
  return { ...perfil };
}
export function textoPerfil() {
  return textoDe(perfil);
}

// Guarda el perfil en el equipo; false si el almacenamiento lo rechaza (y nada cambia).
export function guardarPerfil(p) {
  const nuevo = normalizarPerfil(p);
  if (!cambiar(K_PERFIL, () => nuevo)) return false;
  perfil = nuevo;
  return true;
}

// El correo de la cuenta para la que hay un cambio sin subir, o "".
function pendiente() {
  const v = leer(K_PENDIENTE, '');
  return typeof v === 'string' ? v : '';
}
function marcarPendiente(correo) {
  if (correo) escribir(K_PENDIENTE, correo);
  else try { localStorage.removeItem(K_PENDIENTE); } catch { /* sin almacenamiento: nada que quitar */ }
}

// Sube el perfil del equipo. Solo cuenta como subido con un 2xx sin `error` (el lanzador sin
// conexión contesta 200 con `error`); entonces la copia de la cuenta en memoria pasa a ser esta.
async function subir() {
  const u = usuario();
  if (!u || subiendo) return false;
  const enviado = perfilActual();
  const correo = correoDe(u);
  subiendo = true;
  let ok = false;
  try {
    const r = await fetch('/nube/perfil', {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, credentials: 'include', body: JSON.stringify(enviado),
    });
    const j = await r.json().catch(() => null);
    ok = r.ok && !(j && typeof j === 'object' && j.error);
  } catch { /* sin red: queda pendiente */ }
  subiendo = false;
  const ahora = usuario();
  if (!ok || !ahora || correoDe(ahora) !== correo) return false;
  ahora.perfil = { ...enviado };
  // Si se cambió otra vez mientras subía, lo nuevo sigue pendiente.
  if (mismoPerfil(perfil, enviado) && pendiente() === correo) marcarPendiente('');
  return true;
}

// Tras «Guardar» en los ajustes: con cuenta, el perfil queda pendiente hasta que la nube lo tenga.
export function guardarPerfilServidor() {
  const u = usuario();
  if (!u) return Promise.resolve(false);
  if (!mismoPerfil(perfil, u.perfil)) marcarPendiente(correoDe(u));
  return subir();
}

// Al repintar la cuenta: gana la nube, salvo que esté vacía o haya aquí un cambio sin subir.
export function sincronizarPerfil() {
  const u = usuario();
  if (!u) return;
  const correo = correoDe(u);
  const pend = pendiente();
  // Un cambio pendiente de otra cuenta no se sube a esta.
  if (pend && pend !== correo) marcarPendiente('');
  const hay = pend === correo;
  if (hay && mismoPerfil(perfil, u.perfil)) {
    marcarPendiente('');
    return;
  }
  const que = decidirSincronizacion(perfil, u.perfil, hay);
  if (que === 'tomar') {
    guardarPerfil({ ...PERFIL_DEF, ...u.perfil });
  } else if (que === 'subir') {
    subir();
  }
}

export function conectarPerfil() {
  perfil = normalizarPerfil(leer(K_PERFIL, null));
  // Lo que guarda otra pestaña llega aquí: lo que recibe el modelo y lo que se ve al abrir los ajustes.
  alCambiar(K_PERFIL, () => { perfil = normalizarPerfil(leer(K_PERFIL, null)); });
  alGancho('textoPerfil', textoPerfil);
  alGancho('sincronizarPerfil', sincronizarPerfil);
}
