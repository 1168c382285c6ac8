// Canjear un código de regalo o promocional.
import { normalizarCodigo } from './calculos.js';
import { SIN_CONEXION, pedirNube, textoError } from './pago.js';
import { MotorNube } from '../motores/nube.js';
import { aviso } from '../nucleo/aviso.js';
import { abrirDialogo, invitarACuenta } from '../nucleo/dialogos.js';
import { $ } from '../../comun/dom.js';
import { lanzarGancho } from '../../comun/ganchos.js';
import { idioma } from '../../comun/idioma.js';

const K_CODIGO = 'brisel_codigo';

function montar(cuerpo) {
  cuerpo.innerHTML = '<p class="dlgSub">Si te han dado un código de regalo o promocional, escríbelo aquí.</p>'
    + '<form id="formCodigo" class="formCodigo" novalidate>'
    + '<label class="compraEtq" for="campoCodigo">Código</label>'
    + '<input id="campoCodigo" class="campoCodigo" maxlength="40" autocapitalize="characters" autocomplete="off"'
    + ' autocorrect="off" spellcheck="false" placeholder="REGALO-2026">'
    + '<p id="resCodigo" class="resCodigo" role="status"></p>'
    + '<div class="filaBotones"><button id="btnCanjear" class="btn lima" type="submit">Canjear</button>'
    + '<button class="btn suave" type="button" data-cerrar>Cerrar</button></div></form>';
  cuerpo.querySelector('#formCodigo').addEventListener('submit', (e) => {
    e.preventDefault();
    canjear();
  });
}

export function abrirCodigo(codigo) {
  const inicial = normalizarCodigo(codigo);
  const info = MotorNube.info;
  if (!info || !info.usuario) {
    // Espera en la pestaña a que la persona entre: el arranque vuelve a abrir este diálogo.
    try { sessionStorage.setItem(K_CODIGO, inicial); } catch { /* sin almacenamiento: se pierde */ }
    invitarACuenta();
    return;
  }
  const dlg = $('#dlgCodigo');
  const cuerpo = dlg && dlg.querySelector('.dlgCuerpo');
  if (!cuerpo) return;
  if (!cuerpo.querySelector('#formCodigo')) montar(cuerpo);
  const campo = cuerpo.querySelector('#campoCodigo');
  campo.value = inicial;
  cuerpo.querySelector('#resCodigo').textContent = '';
  cuerpo.querySelector('#btnCanjear').disabled = false;
  abrirDialogo(dlg);
  if (!inicial) campo.focus();
}

async function canjear() {
  const cuerpo = $('#dlgCodigo .dlgCuerpo');
  const boton = cuerpo.querySelector('#btnCanjear');
  const res = cuerpo.querySelector('#resCodigo');
  const codigo = normalizarCodigo(cuerpo.querySelector('#campoCodigo').value);
  if (boton.disabled) return;
  if (!codigo) {
    res.textContent = 'Escribe el código.';
    cuerpo.querySelector('#campoCodigo').focus();
    return;
  }
  boton.disabled = true;
  res.textContent = '';
  try {
    const { j } = await pedirNube('canjear', { codigo, idioma: idioma() });
    if (j.ok) {
      const info = MotorNube.info;
      if (info && j.usuario && typeof j.usuario === 'object' && !Array.isArray(j.usuario)) info.usuario = j.usuario;
      lanzarGancho('pintarCuenta');
      $('#dlgCodigo').close();
      aviso('🎁 ' + (typeof j.texto === 'string' ? j.texto : ''));
    } else {
      res.textContent = textoError(j, 'No se pudo canjear');
    }
  } catch {
    res.textContent = SIN_CONEXION;
  }
  boton.disabled = false;
}
