// Diálogo «Crea tu cuenta»: lo abre todo lo que necesita una cuenta y no la tiene.
import { esEscritorio } from './bloque.js';
import { urlCuenta } from './reglas.js';
import { vincular } from './vincular.js';
import { cambiarModo } from '../inicio/modos.js';
import { MotorNube } from '../motores/nube.js';
import { abrirDialogo } from '../nucleo/dialogos.js';
import { $ } from '../../comun/dom.js';
import { esc } from '../../comun/escapar.js';
import { alGancho } from '../../comun/ganchos.js';

function entradilla(info) {
  const planes = Array.isArray(info.planes) ? info.planes : [];
  const n = planes[0] && planes[0].mensajesDia ? planes[0].mensajesDia : 'más';
  return (info.google ? 'Entra gratis con Google o con tu cuenta Astrel:' : 'Entra gratis con tu cuenta Astrel:')
    + ' tus conversaciones se guardan (también la que tienes abierta) y tendrás ' + n
    + ' mensajes al día con Brisel Nube y búsqueda en internet.';
}
// En el escritorio no hay páginas de entrar: el primer botón vincula la app y el segundo sobra.
function botones(info, escritorio) {
  if (escritorio) {
    return '<button id="lnkRegistro" class="btn lima" type="button">'
      + (info.google ? 'Conectar con mi cuenta' : 'Conectar con mi cuenta Astrel') + '</button>';
  }
  return '<a id="lnkRegistro" class="btn lima" href="' + esc(urlCuenta('registro')) + '">Crear cuenta gratis</a>'
    + '<a id="lnkEntrar" class="btn" href="' + esc(urlCuenta('entrar')) + '">Ya tengo cuenta: iniciar sesión</a>';
}

export function pedirCuenta() {
  const info = MotorNube.info;
  const dlg = $('#dlgCrearCuenta');
  const cuerpo = dlg && dlg.querySelector('.dlgCuerpo');
  if (!info || !info.cuentas || !cuerpo) return;
  const escritorio = esEscritorio();
  const conOtros = !!(info.google || info.correo);
  dlg.setAttribute('aria-labelledby', 'dlgCrearCuentaT');
  cuerpo.innerHTML = '<div class="crearCuenta">'
    + '<span class="marca crearMarca" aria-hidden="true">brisel</span>'
    + '<h2 id="dlgCrearCuentaT">Crea tu cuenta gratis para seguir</h2>'
    + '<p class="dlgSub">' + esc(entradilla(info)) + '</p>'
    + '<div class="crearBotones">' + botones(info, escritorio) + '</div>'
    + '<p id="txtSinCuentaG" class="crearNota' + (conOtros ? '' : ' oculto') + '">'
    + 'Gratis y en un minuto: entra con tu correo, con Google o con Astrel ID (la misma identidad que usas en los demás servicios de Astrel).</p>'
    + '<p id="txtSinCuenta" class="crearNota' + (conOtros ? ' oculto' : '') + '">'
    + 'La cuenta es de Astrel ID, gratis y en un minuto. Es la misma que usan los demás servicios de Astrel: si ya tienes una, solo tienes que entrar.</p>'
    + '<div class="dlgNota crearPie"><p>¿Prefieres no crear cuenta? El modo <b>Privado</b> es ilimitado y no necesita cuenta.</p>'
    + '<div class="filaBotones"><button class="btn peq" type="button" data-usar-privado>Usar Privado</button>'
    + '<button class="btn suave peq" type="button" data-cerrar>Ahora no</button></div></div>'
    + '</div>';
  if (escritorio) {
    cuerpo.querySelector('#lnkRegistro').addEventListener('click', () => {
      dlg.close();
      vincular();
    });
  }
  cuerpo.querySelector('[data-usar-privado]').addEventListener('click', () => {
    dlg.close();
    cambiarModo('privado');
  });
  abrirDialogo(dlg);
}
alGancho('pedirCuenta', pedirCuenta);
