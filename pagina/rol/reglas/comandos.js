// Los comandos que la página resuelve sola, sin gastar un turno del máster. Funcionan con las
// palabras de los dos idiomas.
import { esc } from '../../comun/escapar.js';
import { L, norm } from '../texto.js';
import { buscarObj, equiparObjeto, MENSAJE_MUERTO, usarObjeto } from './inventario.js';
import { textoAyuda, textoDiario, textoEstado, textoInventario, textoMapa, textoPersonajes } from './informes.js';
import { anotarSis, anotarYo } from './registro.js';
import { descansar } from './vida.js';

const PALABRAS = [
  [['ayuda', 'help', 'comandos', 'commands', '?'], 'ayuda'],
  [['i', 'inv', 'inventario', 'inventory'], 'inventario'],
  [['estado', 'ficha', 'status', 'stats', 'sheet'], 'estado'],
  [['diario', 'memoria', 'journal', 'memory', 'resumen', 'summary'], 'diario'],
  [['mapa', 'map', 'lugares', 'places'], 'mapa'],
  [['personajes', 'pnj', 'npc', 'npcs', 'people'], 'personajes'],
  [['guardar', 'save'], 'guardar'],
  [['cargar', 'load'], 'cargar'],
  [['nueva partida', 'nueva leyenda', 'new game', 'new legend'], 'nueva'],
  [['descansar', 'dormir', 'rest', 'sleep'], 'descansar'],
];

const USAR = /^(?:usar|uso|use|tomar|beber|drink)\s+(?:(?:el|la|un|una|the|a) )?(.+)$/;
const EQUIPAR = /^(?:equipar|equipo|equip|ponerme|wear|wield)\s+(?:(?:el|la|un|una|the|a) )?(.+)$/;

const INFORMES = {
  ayuda: (P, idioma) => textoAyuda(idioma),
  inventario: textoInventario,
  estado: textoEstado,
  diario: textoDiario,
  mapa: textoMapa,
  personajes: textoPersonajes,
};

// `entrada` es el texto del jugador ya limpio. Devuelve { local } (false: va al máster como acción),
// `cambio` cuando la ficha cambió, y `pide` cuando la página tiene que abrir algo suyo:
// "guardar", "cargar" o "nueva".
export function comandoLocal(P, entrada, { idioma, fuente } = {}) {
  const n = norm(entrada).replace(/\s+/g, ' ');
  const orden = PALABRAS.find(([palabras]) => palabras.includes(n))?.[1];
  if (orden === 'guardar' || orden === 'cargar' || orden === 'nueva') return { local: true, cambio: false, pide: orden };
  if (orden) {
    anotarYo(P, entrada);
    if (orden === 'descansar') return { local: true, cambio: descansar(P, { idioma, fuente }) };
    anotarSis(P, INFORMES[orden](P, idioma));
    return { local: true, cambio: false };
  }

  const uso = USAR.exec(n);
  if (uso) {
    const item = buscarObj(P, uso[1]);
    if (!item || (item.t !== 'cura' && item.t !== 'energia') || P.enemigo) return { local: false, cambio: false };
    if (P.muerto) return muerto(P, entrada, idioma);
    return { local: true, cambio: usarObjeto(P, item, { idioma }).cambio };
  }
  const equipo = EQUIPAR.exec(n);
  if (equipo) {
    const item = buscarObj(P, equipo[1]);
    if (!item || (item.t !== 'arma' && item.t !== 'armadura')) return { local: false, cambio: false };
    if (P.muerto) return muerto(P, entrada, idioma);
    return { local: true, cambio: equiparObjeto(P, item, { idioma }).cambio };
  }
  return { local: false, cambio: false };
}

// Muerto, usar y equipar no cambian nada: se queda la acción y el recordatorio del Umbral.
function muerto(P, entrada, idioma) {
  anotarYo(P, entrada);
  anotarSis(P, esc(L(MENSAJE_MUERTO.es, MENSAJE_MUERTO.en, idioma)));
  return { local: true, cambio: false };
}
