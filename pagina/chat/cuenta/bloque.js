// Bloque de la cuenta al pie del lateral: quién ha entrado y su uso, o cómo entrar.
import { ponerAvatar } from './avatar.js';
import { abrirMiCuenta } from './mi-cuenta.js';
import { inicial, nombreVisible, planDePago, textoPrueba, textoUsoHoy, urlCuenta } from './reglas.js';
import { vincular } from './vincular.js';
import { enEscritorio } from '../inicio/latido.js';
import { mostrar } from '../inicio/modos.js';
import { MotorNube } from '../motores/nube.js';
import { nubeOK } from '../nucleo/estado.js';
import { $ } from '../../comun/dom.js';
import { esc } from '../../comun/escapar.js';
import { alGancho, lanzarGancho } from '../../comun/ganchos.js';

// Lo que se pintó la última vez: el bloque se repinta tras cada respuesta de la nube, y rehacerlo
// igual haría parpadear la foto (vuelve la inicial hasta que la imagen carga otra vez).
let pintado = '';

export function esEscritorio() {
  return enEscritorio();
}

function htmlConUsuario(info, u) {
  // El nombre accesible es «Tu cuenta» (oculto a la vista) seguido de lo que se ve: quien lo pide
  // por voz con lo que lee lo encuentra.
  return '<button type="button" class="cuenta" aria-haspopup="dialog">'
    + '<span class="sr">Tu cuenta</span>'
    + '<span class="avatar" aria-hidden="true"></span>'
    + '<span class="cuentaTxt"><b data-sin-traducir>' + esc(nombreVisible(u)) + '</b>'
    + '<small>' + esc(textoUsoHoy(u)) + '</small></span>'
    + (u.planNombre ? '<span class="etqPlan' + (planDePago(info, u) ? ' pago' : '') + '">' + esc(u.planNombre) + '</span>' : '')
    + '</button>';
}
function htmlSinUsuario(info, escritorio) {
  let html = '<p class="cuentaPrueba">' + esc(textoPrueba(info.restantes)) + '</p>';
  if (escritorio) {
    html += '<button type="button" class="btn lima peq cuentaBoton" data-vincular>'
      + (info.google ? 'Conectar con tu cuenta' : 'Conectar con tu cuenta Astrel') + '</button>';
  } else {
    html += '<div class="cuentaEnlaces">'
      + '<a class="btn lima peq" href="' + esc(urlCuenta('registro')) + '">Crear cuenta</a>'
      + '<a class="btn peq" href="' + esc(urlCuenta('entrar')) + '">Entrar</a></div>';
  }
  return html;
}

export function pintarCuenta() {
  lanzarGancho('sincronizarPerfil');
  const info = MotorNube.info;
  const escritorio = esEscritorio();
  mostrar('enlaceRol', !!(info && info.rol) || escritorio);
  const zona = $('#zonaCuenta');
  if (!zona) return;
  if (!info || !info.cuentas || !nubeOK) {
    pintado = '';
    zona.replaceChildren();
    return;
  }
  const u = info.usuario;
  const html = u ? htmlConUsuario(info, u) : htmlSinUsuario(info, escritorio);
  const firma = html + '\n' + (u ? String(u.foto || '') : '');
  if (firma === pintado && zona.firstChild) return;
  pintado = firma;
  zona.innerHTML = html;
  if (u) {
    ponerAvatar(zona.querySelector('.avatar'), u.foto, inicial(u));
    zona.querySelector('.cuenta').addEventListener('click', abrirMiCuenta);
  } else {
    const b = zona.querySelector('[data-vincular]');
    if (b) b.addEventListener('click', vincular);
  }
}
alGancho('pintarCuenta', pintarCuenta);
