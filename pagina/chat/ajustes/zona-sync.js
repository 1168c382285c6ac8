// El bloque de la sincronización del historial en los ajustes: la casilla y borrar la nube.
import { MotorNube } from '../motores/nube.js';
import { aj, cambiarAjustes, ponerAj } from '../nucleo/ajustes.js';
import { aviso } from '../nucleo/aviso.js';
import { $ } from '../../comun/dom.js';
import { consultarGancho } from '../../comun/ganchos.js';

const CONFIRMAR_BORRAR_NUBE = '¿Borrar de la nube todas tus conversaciones guardadas? Seguirán en este dispositivo, pero desaparecerán de los demás. No se puede deshacer.';

const conCuenta = () => !!(MotorNube.info && MotorNube.info.usuario);

export function pintarZonaSync() {
  const z = $('#zonaSync');
  const si = conCuenta();
  z.classList.toggle('oculto', !si);
  $('#ajSync').checked = aj.sincronizar !== false;
}

// Lo que dice la casilla, o undefined si el bloque no se ofrece (sin cuenta no se toca).
export function valorSync() {
  const z = $('#zonaSync');
  return z && !z.classList.contains('oculto') ? $('#ajSync').checked : undefined;
}

async function borrarNube(boton) {
  if (!confirm(CONFIRMAR_BORRAR_NUBE)) return;
  boton.disabled = true;
  let ok = false;
  try { ok = (await consultarGancho('borrarNube')) === true; } catch { ok = false; }
  boton.disabled = false;
  if (!ok) {
    aviso('No se pudo borrar. Inténtalo de nuevo.');
    return;
  }
  // Se guarda ya, sobre lo guardado: el resto del diálogo (un tema en vista previa, por ejemplo)
  // sigue pendiente de «Guardar» o «Cancelar».
  // Si el almacenamiento no lo acepta, la sincronización sigue encendida en lo guardado: se dice.
  if (!cambiarAjustes({ sincronizar: false })) {
    aviso('Historial borrado de la nube, pero no se ha podido apagar la sincronización: el almacenamiento está lleno.');
    return;
  }
  ponerAj({ ...aj, sincronizar: false });
  $('#ajSync').checked = false;
  aviso('Historial borrado de la nube. La sincronización queda desactivada en este equipo.');
}

export function conectarZonaSync(cuerpo) {
  const boton = cuerpo.querySelector('#btnBorrarNube');
  boton.addEventListener('click', () => borrarNube(boton));
}
