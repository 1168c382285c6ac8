// Qué dispositivo y sistema usa la persona.

export function agenteUsuario() {
  return (typeof navigator !== 'undefined' && navigator.userAgent) || '';
}
export function esMovil() {
  const ua = agenteUsuario();
  if (/Android|iPhone|iPad|Mobi/.test(ua)) return true;
  return typeof navigator !== 'undefined' && navigator.platform === 'MacIntel' && (navigator.maxTouchPoints || 0) > 1;
}
// "windows", "mac", "linux" o "" según el navegador.
export function sistemaNavegador() {
  const ua = agenteUsuario();
  if (/Windows/.test(ua)) return 'windows';
  if (/Mac OS X/.test(ua) && !esMovil()) return 'mac';
  if (/Linux|X11/.test(ua) && !/Android/.test(ua)) return 'linux';
  return '';
}
