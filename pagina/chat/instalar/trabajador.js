// Sin conexión, solo en la versión web: el trabajador de servicio guarda lo básico de la app.
// El escritorio sirve desde 127.0.0.1 y nunca lo registra.
export function registrarTrabajador() {
  if (!('serviceWorker' in navigator)) return;
  if (location.hostname === '127.0.0.1' || location.hostname === 'localhost') return;
  const registrar = () => { navigator.serviceWorker.register('sw.js', { scope: '/app/' }).catch(() => {}); };
  if (document.readyState === 'complete') registrar();
  else window.addEventListener('load', registrar, { once: true });
}
