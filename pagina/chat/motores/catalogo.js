// Catálogos de modelos y sus nombres.
import { MotorNube } from './nube.js';
import { M, MP } from '../nucleo/estado.js';

// De pequeño a grande.
export const CAT_ESCRITORIO = [
  { id: 'qwen3.5:0.8b', nombre: 'Mini', det: 'Rápido en equipos modestos', tam: '1 GB', req: '4 GB de RAM' },
  { id: 'qwen3.5:2b', nombre: 'Ligero', det: 'Para el día a día en portátiles', tam: '2,7 GB', req: '8 GB de RAM' },
  { id: 'qwen3.5:4b', nombre: 'Estándar', det: 'El equilibrio ideal. Entiende imágenes', tam: '3,4 GB', req: '8 GB de RAM', rec: true },
  { id: 'qwen3.5:9b', nombre: 'Plus', det: 'Más preciso con textos largos y razonamiento', tam: '6,6 GB', req: '16 GB de RAM' },
  { id: 'gemma4:e4b', nombre: 'Visión', det: 'Muy bueno con fotos, documentos y gráficos', tam: '9,6 GB', req: '16 GB de RAM' },
  { id: 'gemma4:26b', nombre: 'Pro', det: 'La máxima calidad para equipos potentes', tam: '18 GB', req: '32 GB de RAM' },
];
export const CAT_NAVEGADOR = [
  { id: 'Qwen3.5-0.8B-q4f16_1-MLC', nombre: 'Mini', det: 'Funciona en casi cualquier equipo', tam: '1,6 GB' },
  { id: 'Llama-3.2-3B-Instruct-q4f16_1-MLC', nombre: 'Clásico', det: 'Compatible con más tarjetas gráficas', tam: '2,3 GB' },
  { id: 'Qwen3.5-2B-q4f16_1-MLC', nombre: 'Ligero', det: 'El equilibrio ideal en el navegador', tam: '2,2 GB', rec: true },
  { id: 'Qwen3.5-4B-q4f16_1-MLC', nombre: 'Estándar', det: 'Mejores respuestas, pide una buena gráfica', tam: '3,9 GB' },
];
// --- Catálogo y nombres ---

export function ficha(id) {
  for (const cat of [M && M.catalogo, MotorNube.catalogo, MP && MP.catalogo]) {
    const f = Array.isArray(cat) && cat.find((e) => e && e.id === id);
    if (f) return f;
  }
  return undefined;
}
export function nombreModelo(id) {
  const f = ficha(id);
  if (!f || !f.nombre) return id;
  return f.nombre.startsWith('Brisel') ? f.nombre : 'Brisel ' + f.nombre;
}
export function claveModelo() {
  return M === MotorNube ? 'modeloNube' : 'modelo';
}
