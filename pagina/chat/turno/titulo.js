// Título de una conversación.
import { lanzarGancho } from '../../comun/ganchos.js';
import { persistir } from '../nucleo/conversaciones.js';
import { idioma } from '../../comun/idioma.js';

const LARGO_TITULO = 52;
const LARGO_RESPUESTA_TITULO = 600;
export const MAX_MENSAJES_TITULO = 4;
export function cortarTitulo(t) {
  return Array.from(String(t).replace(/\s+/g, ' ').trim()).slice(0, LARGO_TITULO).join('');
}
export async function ponerTitulo(c) {
  const pregunta = c.mensajes.find((x) => x && x.role === 'user');
  const respuesta = c.mensajes.find((x) => x && x.role === 'assistant');
  const cuerpo = {
    pregunta: (pregunta && pregunta.visible) || c.titulo || '',
    respuesta: String((respuesta && respuesta.content) || '').slice(0, LARGO_RESPUESTA_TITULO),
    idioma: idioma(),
  };
  try {
    const r = await fetch('/nube/titulo', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(cuerpo) });
    if (!r.ok) return;
    const j = await r.json();
    const titulo = j && typeof j.titulo === 'string' ? j.titulo.trim() : '';
    // Un nombre puesto a mano mientras tanto gana siempre.
    if (!titulo || c.tituloManual) return;
    c.titulo = titulo;
    c.tituloAuto = true;
    persistir();
    lanzarGancho('pintarLista');
  } catch { /* se queda el título local */ }
}
