// Búsqueda de mundos por id: el id puede venir del máster o de un código, así que se compara tal
// cual y nunca se usa como clave de un objeto.
import { loc } from '../texto.js';
import { ROL } from './mundos.js';

export function frag(id) {
  return ROL.fragmentos.find((f) => f.id === id) ?? null;
}

// Nombre visible de un mundo: el del Mundo libre, el de la tabla o el id con mayúscula inicial.
export function nombreFrag(id, idioma) {
  if (typeof id !== 'string' || id === '') return '';
  if (id === 'libre') return loc(ROL.libre.nombre, idioma);
  const f = frag(id);
  if (f) return f.nombre;
  return id.charAt(0).toUpperCase() + id.slice(1);
}
