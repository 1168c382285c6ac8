// Abrir y cerrar diálogos.
import { $ } from '../../comun/dom.js';

export function abrirDialogo(sel) {
  const d = $(sel);
  if (d && !d.open && typeof d.showModal === 'function') d.showModal();
}
