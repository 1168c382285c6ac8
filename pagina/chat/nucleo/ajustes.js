// Ajustes del usuario y tema.
import { cambiar, escribir, leer } from '../../comun/almacen.js';

export const K_AJUSTES = 'brisel_ajustes';

export const SISTEMA_DEF = 'Eres Brisel, un asistente de inteligencia artificial que funciona en el equipo del usuario, sin enviar nada a internet. Eres claro, útil y cercano. Respondes en el idioma del usuario.';
export const AJ_DEF = Object.freeze({
  sistema: SISTEMA_DEF,
  temp: 0.7,
  ctx: '8192',
  pensar: true,
  razonar: false,
  tema: 'auto',
  modelo: '',
});
export let aj = { ...AJ_DEF };
// Ajustes guardados sobre los predeterminados; lo guardado gana y lo desconocido se conserva.
export function cargarAjustes() {
  const g = leer(K_AJUSTES, null);
  return { ...AJ_DEF, ...(g && typeof g === 'object' && !Array.isArray(g) ? g : {}) };
}
export const MQ_OSCURO = '(prefers-color-scheme: dark)';
function sistemaOscuro() {
  try {
    return !!window.matchMedia && window.matchMedia(MQ_OSCURO).matches;
  } catch {
    return false;
  }
}
export function aplicarTema() {
  const raiz = document.documentElement;
  const tema = aj.tema === 'claro' || aj.tema === 'oscuro' ? aj.tema : 'auto';
  if (tema === 'auto') raiz.removeAttribute('data-tema');
  else raiz.setAttribute('data-tema', tema);
  const oscuro = tema === 'oscuro' || (tema === 'auto' && sistemaOscuro());
  const meta = document.querySelector('meta[name="theme-color"]');
  if (meta) meta.setAttribute('content', oscuro ? '#0d1f1a' : '#f1f6f4');
}
export function guardarAjustes() {
  return escribir(K_AJUSTES, aj);
}
// Cambia solo estos ajustes sobre lo guardado ahora (otra pestaña pudo cambiar los demás);
// false si el almacenamiento no lo aceptó.
export function cambiarAjustes(cambios) {
  return cambiar(K_AJUSTES, () => ({ ...cargarAjustes(), ...cambios }));
}

export function ponerAj(v) { aj = v; }
