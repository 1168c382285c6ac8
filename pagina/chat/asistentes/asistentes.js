// Asistentes: los de serie y los propios, el botón del compositor con su menú y el editor.
import { pintarAsistente } from './chip.js';
import { abrirMenuAsistentes } from './menu.js';
import { asistentePor, cargarPropios, todosAsistentes } from './propios.js';
import { alGancho } from '../../comun/ganchos.js';
import { $ } from '../../comun/dom.js';

export { asisActual, elegirAsistente, pintarAsistente } from './chip.js';
export { editarAsistente } from './editor.js';
export { icono } from './iconos.js';
export { asistentePor, esPropio, todosAsistentes } from './propios.js';

export function conectarAsistentes() {
  cargarPropios();
  alGancho('todosAsistentes', () => todosAsistentes());
  alGancho('asistentePor', (id) => asistentePor(id));
  alGancho('pintarAsistente', pintarAsistente);
  const boton = $('#btnAsistente');
  if (!boton) return;
  boton.classList.remove('oculto');
  boton.addEventListener('click', abrirMenuAsistentes);
}
