// La barra lateral en pantallas estrechas.
import { $ } from '../../comun/dom.js';

export function cerrarLateral() {
  const lateral = $('#lateral');
  if (lateral) lateral.classList.remove('abierta');
  const velo = $('#velo');
  if (velo) velo.classList.add('oculto');
}
export function abrirLateral() {
  const lateral = $('#lateral');
  if (lateral) lateral.classList.add('abierta');
  const velo = $('#velo');
  if (velo) velo.classList.remove('oculto');
}
