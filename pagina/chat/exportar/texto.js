// La conversación como texto Markdown y el nombre de su archivo.
import { sinCitas } from '../markdown/fuentes.js';
import { separarRazon } from '../markdown/razon.js';
import { textoEscrito } from '../nucleo/texto-escrito.js';

const LARGO_NOMBRE = 60;
const NOMBRE_VACIO = 'conversacion';

// Del usuario, lo que escribió (no el texto de sus adjuntos que recibió el modelo); de Brisel, la
// respuesta sin razonamiento ni marcas de cita.
export function textoConversacion(c) {
  const bloques = ((c && c.mensajes) || []).filter(Boolean).map((m) => (m.role === 'user'
    ? '**Tú:** ' + textoEscrito(m)
    : '**Brisel:** ' + sinCitas(separarRazon(m).texto)));
  return ['# ' + ((c && c.titulo) || ''), ...bloques].join('\n\n');
}

// El título sin lo que no vale en un nombre de archivo, cortado; si no queda ni una letra ni una
// cifra (un título de solo signos), "conversacion": nada de ".md" ni "...md" ocultos.
export function nombreMarkdown(titulo) {
  const limpio = String(titulo ?? '').replace(/\s+/g, ' ').replace(/[\\/:*?"<>|\u0000-\u001f\u007f]/g, '');
  // Sin puntos ni espacios en los extremos: ni archivo oculto ni nombre que Windows recorte.
  const sinBordes = (t) => t.replace(/^[\s.]+|[\s.]+$/g, '');
  let nombre = sinBordes(Array.from(sinBordes(limpio)).slice(0, LARGO_NOMBRE).join(''));
  if (!/[\p{L}\p{N}]/u.test(nombre)) nombre = NOMBRE_VACIO;
  return nombre + '.md';
}
