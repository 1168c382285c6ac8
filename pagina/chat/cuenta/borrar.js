// Eliminar la cuenta desde su diálogo, con la palabra de confirmación.
import { esEscritorio } from './bloque.js';
import { CUERPO_BORRAR, confirmaBorrado, falloBorrar } from './reglas.js';
import { aviso } from '../nucleo/aviso.js';

const ESPERA_SALIR_MS = 900;

export function htmlBorrar(u) {
  return '<details class="mcBorrar"><summary>Eliminar mi cuenta de Brisel</summary>'
    + '<p><span>Se borran tu cuenta, tus conversaciones guardadas, tus mensajes extra y tus claves de desarrollador. Las facturas se conservan porque la ley obliga.</span> '
    + (u.perfilUrl ? '<span>Tu cuenta de Astrel ID no se toca.</span> ' : '')
    + '<span>No se puede deshacer.</span></p>'
    + '<label for="mcBorrarIn">Escribe <b>BORRAR</b> para confirmar</label>'
    + '<div class="filaOtro"><input id="mcBorrarIn" type="text" autocomplete="off" autocapitalize="characters" spellcheck="false">'
    + '<button id="mcBorrarBtn" class="btn peq peligro" type="button" disabled>Eliminar cuenta</button></div>'
    + '</details>';
}

export function conectarBorrar(cont) {
  const campo = cont.querySelector('#mcBorrarIn');
  const boton = cont.querySelector('#mcBorrarBtn');
  const revisar = () => { boton.disabled = !confirmaBorrado(campo.value); };
  campo.addEventListener('input', revisar);
  boton.addEventListener('click', async () => {
    if (!confirmaBorrado(campo.value)) return;
    boton.disabled = true;
    let r;
    let j = null;
    try {
      r = await fetch('/nube/cuenta/borrar', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: CUERPO_BORRAR });
      try { j = await r.json(); } catch { j = null; }
    } catch {
      aviso('Sin conexión. Inténtalo de nuevo.');
      revisar();
      return;
    }
    // El lanzador sin conexión contesta 200 con `error`: eso no es una cuenta borrada.
    if (!r.ok || (j && typeof j === 'object' && j.error)) {
      aviso(falloBorrar(j));
      revisar();
      return;
    }
    aviso('Cuenta eliminada');
    const escritorio = esEscritorio();
    // El token del equipo era de la cuenta borrada: fuera también.
    if (escritorio) fetch('/app/cuenta/salir', { method: 'POST' }).catch(() => {});
    // El lanzador sirve la página en su raíz; la versión web, en "/app/".
    setTimeout(() => location.assign(escritorio ? '/' : '/app/'), ESPERA_SALIR_MS);
  });
}
