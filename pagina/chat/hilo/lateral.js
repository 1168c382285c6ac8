// La barra lateral en pantallas estrechas: cerrada queda fuera de la pantalla y fuera del orden
// de tabulación (la hoja la oculta); abierta recibe el foco, y al cerrarla vuelve al botón del menú.
import { $ } from '../../comun/dom.js';

export function cerrarLateral() {
  const lateral = $('#lateral');
  if (!lateral || !lateral.classList.contains('abierta')) return;
  lateral.classList.remove('abierta');
  const velo = $('#velo');
  if (velo) velo.classList.add('oculto');
  const boton = $('#menuMovil');
  if (boton) boton.setAttribute('aria-expanded', 'false');
  // Solo si el foco se quedaría en el cajón que se oculta.
  if (boton && lateral.contains(document.activeElement) && boton.checkVisibility?.()) boton.focus();
}
export function abrirLateral() {
  const lateral = $('#lateral');
  if (!lateral) return;
  lateral.classList.add('abierta');
  const velo = $('#velo');
  if (velo) velo.classList.remove('oculto');
  const boton = $('#menuMovil');
  if (boton) boton.setAttribute('aria-expanded', 'true');
  const primero = $('#nueva');
  if (primero) primero.focus();
}
