// Avisos de la nube en la cabecera.
import { mostrar } from './modos.js';
import { MotorNube } from '../motores/nube.js';
import { $ } from '../../comun/dom.js';

const K_AVISO_CERRADO = 'brisel_aviso_cerrado';
export function pintarBannerSuperior(i) {
  const b = i.banner;
  if (!b || typeof b !== 'object' || !b.app) {
    const viejo = document.getElementById('bBanner');
    if (viejo) viejo.remove();
    return;
  }
  if (typeof window.briselBanner !== 'function') return;
  window.briselBanner(b, 'app', $('#zonaBanner'));
  const el = document.getElementById('bBanner');
  if (el) el.classList.add('en-hueco');
}
function avisoCerrado() {
  try { return localStorage.getItem(K_AVISO_CERRADO); } catch { return null; }
}
export function pintarAvisoNube(i) {
  const texto = typeof i.aviso === 'string' ? i.aviso : '';
  const ver = !!texto && texto !== avisoCerrado();
  mostrar('banner', ver);
  const txt = $('#bannerTxt');
  if (txt) txt.textContent = ver ? texto : '';
}
export function cerrarAvisoNube() {
  const i = MotorNube.info || {};
  if (typeof i.aviso === 'string' && i.aviso) {
    try { localStorage.setItem(K_AVISO_CERRADO, i.aviso); } catch { /* sin almacenamiento: solo se oculta */ }
  }
  mostrar('banner', false);
}
