// Avisos breves sobre el compositor.

const DURACION_AVISO = 3200;
const AVISO_SEPARACION = 8; // px entre un aviso y el compositor
export function aviso(texto) {
  const el = document.createElement('div');
  el.className = 'aviso';
  el.setAttribute('role', 'status');
  el.textContent = texto;
  // Por encima del compositor: nunca tapa sus botones.
  const compositor = document.querySelector('.compositor');
  const caja = compositor && compositor.getBoundingClientRect();
  if (caja && caja.height) el.style.bottom = Math.max(0, window.innerHeight - caja.top) + AVISO_SEPARACION + 'px';
  document.body.appendChild(el);
  setTimeout(() => el.remove(), DURACION_AVISO);
  return el;
}
