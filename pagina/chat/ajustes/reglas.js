// Reglas de los ajustes sin DOM: la palabra de la creatividad, la línea «acerca de» y los
// ajustes que salen del formulario. Aparte para poder probarlas sin navegador.
import { AJ_DEF, SISTEMA_DEF } from '../nucleo/ajustes.js';

export const TEMP_MAX = 1.4;
export const CONTEXTOS = [
  ['4096', 'Corta (equipos con poca RAM)'],
  ['8192', 'Normal'],
  ['16384', 'Larga'],
  ['32768', 'Muy larga (16 GB de RAM o más)'],
];
export const TEMAS = ['auto', 'claro', 'oscuro'];

export function etiquetaTemp(v) {
  const n = Number(v);
  // Décimas enteras: el deslizador da 0.30000000000000004 y eso sigue siendo «precisa».
  const d = Math.round(n * 10);
  if (d <= 3) return 'precisa';
  if (d <= 9) return 'equilibrada';
  return 'muy creativa';
}

// La dirección de la web sin "http://" ni "https://".
export function sinEsquema(web) {
  return String(web || '').replace(/^https?:\/\//i, '').replace(/\/+$/, '');
}
// Trozos de la línea «acerca de»: [nombre y versión, tipo de app, web]; la web solo si se conoce.
export function trozosAcerca(info, escritorio) {
  const i = info || {};
  const nombre = String(i.nombre || 'Brisel IA') + (i.version ? ' ' + i.version : '');
  const trozos = [nombre, escritorio ? 'app de escritorio' : 'versión web'];
  const web = sinEsquema(i.web);
  if (web) trozos.push(web);
  return trozos;
}

// Los ajustes nuevos a partir de los de antes y lo que dice el formulario. El tema ya lo puso
// la vista previa; `sincronizar` solo se toca si se ofrecía.
export function ajustesDeFormulario(antes, f) {
  const sistema = String(f.sistema ?? '').trim();
  const temp = Number(f.temp);
  const nuevo = {
    ...antes,
    sistema: sistema || SISTEMA_DEF,
    temp: Number.isFinite(temp) ? Math.min(TEMP_MAX, Math.max(0, Math.round(temp * 10) / 10)) : AJ_DEF.temp,
    ctx: CONTEXTOS.some(([v]) => v === String(f.ctx)) ? String(f.ctx) : antes.ctx,
    pensar: !!f.pensar,
    razonar: !!f.razonar,
  };
  if (typeof f.sincronizar === 'boolean') nuevo.sincronizar = f.sincronizar;
  return nuevo;
}

// La caja de instrucciones: vacía cuando el ajuste es el de siempre.
export function textoSistema(aj) {
  return typeof aj.sistema === 'string' && aj.sistema !== SISTEMA_DEF ? aj.sistema : '';
}
