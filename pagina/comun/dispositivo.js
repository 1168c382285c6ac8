// Qué dispositivo y sistema usa la persona.

export function agenteUsuario() {
  return (typeof navigator !== 'undefined' && navigator.userAgent) || '';
}
// El iPad se presenta como un Mac, pero con pantalla táctil.
function iPadComoMac() {
  return typeof navigator !== 'undefined' && navigator.platform === 'MacIntel' && (navigator.maxTouchPoints || 0) > 1;
}
export function esMovil() {
  return /Android|iPhone|iPad|Mobi/.test(agenteUsuario()) || iPadComoMac();
}
export function esIOS() {
  return /iPhone|iPad|iPod/.test(agenteUsuario()) || iPadComoMac();
}
// Abierta como app instalada (pantalla completa), no en una pestaña del navegador.
export function instalada() {
  const app = typeof window !== 'undefined' && !!window.matchMedia && window.matchMedia('(display-mode: standalone)').matches;
  return app || (typeof navigator !== 'undefined' && navigator.standalone === true);
}
// "windows", "mac", "linux" o "" según el navegador.
export function sistemaNavegador() {
  const ua = agenteUsuario();
  if (/Windows/.test(ua)) return 'windows';
  if (/Mac OS X/.test(ua) && !esMovil()) return 'mac';
  if (/Linux|X11/.test(ua) && !/Android/.test(ua)) return 'linux';
  return '';
}
