// Invitar a amigos: el enlace personal, quién se ha unido y compartirlo.
import { miles } from './calculos.js';
import { pedirNube, textoError } from './pago.js';
import { aviso } from '../nucleo/aviso.js';
import { abrirDialogo } from '../nucleo/dialogos.js';
import { $ } from '../../comun/dom.js';
import { esc } from '../../comun/escapar.js';
import { urlWeb } from '../../comun/url-segura.js';

export function textoUnidos(n) {
  const k = Math.trunc(Number(n) || 0);
  if (k <= 0) return '';
  return k === 1 ? 'Ya se ha unido 1 persona gracias a ti.' : 'Ya se han unido ' + miles(k) + ' personas gracias a ti.';
}

async function copiarEnlace(campo) {
  try {
    await navigator.clipboard.writeText(campo.value);
    aviso('Enlace copiado');
  } catch {
    // Sin portapapeles, el enlace queda seleccionado para copiarlo a mano.
    campo.focus();
    campo.select();
  }
}

export async function abrirInvitar() {
  let inv = null;
  try {
    const { ok, j } = await pedirNube('regalos');
    // Sin nube, el lanzador del escritorio contesta 200 con `error`: no es «sin invitaciones».
    if (!ok || (j.invitacion == null && textoError(j, ''))) throw new Error('regalos');
    inv = j.invitacion;
  } catch {
    aviso('No se pudo cargar tu enlace.');
    return;
  }
  if (!inv || typeof inv !== 'object') return;
  if (!urlWeb(inv.enlace)) {
    aviso('No se pudo cargar tu enlace.');
    return;
  }
  const dlg = $('#dlgInvitar');
  const cuerpo = dlg && dlg.querySelector('.dlgCuerpo');
  if (!cuerpo) return;
  const compartir = typeof navigator.share === 'function';
  const unidos = textoUnidos(inv.invitados);
  cuerpo.innerHTML = '<p class="dlgSub">Comparte tu enlace. Quien cree su cuenta con él recibe ' + miles(inv.paraTi)
    + ' mensajes extra de regalo, y tú ' + miles(inv.premio) + ' por cada persona que se una.</p>'
    + '<div class="invEnlace"><input id="enlaceInvitar" class="campoCodigo" readonly aria-label="Tu enlace" value="' + esc(inv.enlace) + '" data-sin-traducir>'
    + '<button id="btnCopiarInv" class="btn" type="button">Copiar</button></div>'
    + (unidos ? '<p class="invUnidos">' + esc(unidos) + '</p>' : '')
    + '<div class="filaBotones">' + (compartir ? '<button id="btnCompartirInv" class="btn" type="button">Compartir…</button>' : '')
    + '<button class="btn suave" type="button" data-cerrar>Cerrar</button></div>';
  const campo = cuerpo.querySelector('#enlaceInvitar');
  cuerpo.querySelector('#btnCopiarInv').addEventListener('click', () => copiarEnlace(campo));
  const btn = cuerpo.querySelector('#btnCompartirInv');
  if (btn) {
    btn.addEventListener('click', () => {
      navigator.share({
        title: 'Brisel IA',
        text: 'Te invito a Brisel, una IA potente en la nube y privada en tu ordenador:',
        url: inv.enlace,
      }).catch(() => { /* la persona cerró el menú de compartir */ });
    });
  }
  abrirDialogo(dlg);
}
