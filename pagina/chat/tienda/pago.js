// Llevar a la persona a las páginas de la nube (pago, portal) y pedirle a la nube lo de la tienda.
import { esEscritorio } from '../cuenta/bloque.js';
import { aviso } from '../nucleo/aviso.js';
import { abrirDialogo, invitarACuenta } from '../nucleo/dialogos.js';
import { $ } from '../../comun/dom.js';
import { esc } from '../../comun/escapar.js';
import { urlWeb } from '../../comun/url-segura.js';

const K_BASE = 'brisel_pago_base';
export const SIN_CONEXION = 'No se pudo conectar. Inténtalo de nuevo.';

// POST JSON a la nube. { j } con la respuesta leída ({} si no es JSON) o lanza si no hubo red.
export async function pedirNube(nombre, cuerpo) {
  const r = await fetch('/nube/' + nombre, cuerpo === undefined
    ? { cache: 'no-store' }
    : { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(cuerpo) });
  let j = {};
  try {
    const leido = await r.json();
    if (leido && typeof leido === 'object' && !Array.isArray(leido)) j = leido;
  } catch { /* sin JSON: como una respuesta sin nada */ }
  return { ok: r.ok, j };
}
export function textoError(j, porOmision) {
  return typeof j.error === 'string' && j.error.trim() ? j.error : porOmision;
}
// La dirección que manda la nube, solo si es http(s).
export function direccionDe(j) {
  return urlWeb(j.url) ? j.url : '';
}

// En el escritorio la pestaña se abre en el mismo clic, antes de esperar a la nube: abierta tras
// una respuesta lenta, el navegador ya no lo toma por un gesto de la persona y la bloquea.
// Devuelve la pestaña en blanco, o null (en la web, o si el navegador no la deja abrir).
export function preabrir() {
  if (!esEscritorio()) return null;
  try {
    const v = window.open('', '_blank');
    if (v) v.opener = null;
    return v || null;
  } catch {
    return null;
  }
}
export function cerrarPreabierta(v) {
  try { if (v && !v.closed) v.close(); } catch { /* ya cerrada */ }
}
// Un pago que no llegó a empezar: fuera la pestaña preabierta, el motivo, y si la nube pide cuenta,
// del diálogo `dialogo` a crearla. Sin red, `j` es {} y el motivo es la falta de conexión.
export function pagoNoIniciado(ventana, j, dialogo, sinRed = false) {
  cerrarPreabierta(ventana);
  aviso(sinRed ? SIN_CONEXION : textoError(j, 'No se pudo iniciar el pago'));
  if (j.codigo === 'cuenta') {
    $('#' + dialogo).close();
    invitarACuenta();
  }
}

// Lleva a `url`: en la web, la propia página navega ("web") tras guardar cómo estaba la cuenta
// `u`; en el escritorio, a la pestaña preabierta o a una nueva ("abierta"), o "bloqueada" si el
// navegador no dejó abrir ninguna.
export function irA(url, ventana, u = null) {
  if (!esEscritorio()) {
    if (u) guardarBase(u);
    location.assign(url);
    return 'web';
  }
  if (ventana && !ventana.closed) {
    try {
      ventana.location.href = url;
      return 'abierta';
    } catch { /* la pestaña ya no es nuestra */ }
  }
  let v = null;
  try { v = window.open(url, '_blank'); } catch { v = null; }
  if (!v) return 'bloqueada';
  try { v.opener = null; } catch { /* ya en otra dirección */ }
  return 'abierta';
}

// El enlace para abrir a mano una página que el navegador no dejó abrir.
export function htmlBloqueada(url, texto = 'Abrir la página de pago') {
  return '<p class="pagoBloqueado" role="status">Tu navegador no ha abierto la página. '
    + '<a class="btn peq lima" href="' + esc(url) + '" target="_blank" rel="noopener">' + esc(texto) + '</a></p>';
}
// Mientras se espera un pago, la forma de terminarlo: su página, a mano.
export function htmlPagoPendiente(pago) {
  if (pago.bloqueada) return htmlBloqueada(pago.url);
  return '<p class="pagoBloqueado">¿No ves la página de pago? <a class="enlace" href="' + esc(pago.url)
    + '" target="_blank" rel="noopener">Abrir la página de pago</a></p>';
}
// Cuando no hay diálogo donde ponerlo (el portal se abre desde «Tu cuenta», que ya se cerró).
export function dialogoBloqueada(url, texto) {
  let d = document.getElementById('dlgPaginaPago');
  if (!d) {
    d = document.createElement('dialog');
    d.id = 'dlgPaginaPago';
    d.className = 'dlg';
    d.setAttribute('aria-labelledby', 'dlgPaginaPagoT');
    document.body.appendChild(d);
  }
  d.innerHTML = '<div class="dlgCaja"><button class="cerrarDlg" type="button" data-cerrar aria-label="Cerrar">✕</button>'
    + '<h2 id="dlgPaginaPagoT">Abre la página</h2>' + htmlBloqueada(url, texto)
    + '<div class="filaBotones"><button class="btn peq" type="button" data-cerrar>Cerrar</button></div></div>';
  const enlace = d.querySelector('a');
  enlace.addEventListener('click', () => d.close());
  abrirDialogo(d);
}

// La web sale de la página para pagar: lo que había antes se guarda para, a la vuelta, saber
// si el cambio ya llegó (la nube puede aplicarlo antes de devolver a la persona).
export function guardarBase(u) {
  try {
    sessionStorage.setItem(K_BASE, JSON.stringify({ plan: (u && u.plan) || '', extra: Number(u && u.extra) || 0 }));
  } catch { /* sin almacenamiento: a la vuelta se compara con lo de entonces */ }
}
export function tomarBase() {
  try {
    const b = JSON.parse(sessionStorage.getItem(K_BASE) || 'null');
    sessionStorage.removeItem(K_BASE);
    return b && typeof b === 'object' ? b : null;
  } catch {
    return null;
  }
}
