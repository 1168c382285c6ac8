// Cómo se ven las entradas de la historia. Todo texto que llega del máster o del jugador se escapa
// aquí; la narración solo admite párrafos, negritas con ** y líneas de diálogo que empiezan con —.
import { esc } from '../../comun/escapar.js';
import { limpiarHtml } from '../reglas/registro.js';
import { banda } from '../reglas/dados.js';
import { L } from '../texto.js';

const MAX_SIS = 20000;

function lineaNarracion(linea) {
  const conNegritas = esc(linea).replace(/\*\*([^*]+?)\*\*/g, '<b>$1</b>');
  return linea.trimStart().startsWith('—') ? `<span class="dialogo">${conNegritas}</span>` : conNegritas;
}

export function htmlNarracion(texto) {
  return String(texto ?? '')
    .replace(/\r\n?/g, '\n')
    .split(/\n{2,}/)
    .filter((p) => p.trim())
    .map((p) => '<p>' + p.split('\n').map(lineaNarracion).join('<br>') + '</p>')
    .join('');
}

function claseBanda(d20) {
  if (d20 <= 1) return 'pifia';
  if (d20 <= 7) return 'fallo';
  if (d20 <= 13) return 'coste';
  if (d20 <= 19) return 'exito';
  return 'critico';
}

export function htmlDado(d20, idioma, nuevo = false) {
  const n = Number.isInteger(d20) && d20 >= 1 && d20 <= 20 ? d20 : 1;
  const nombre = banda(n, idioma);
  return `<div class="dado ${claseBanda(n)}${nuevo ? ' gira' : ''}" role="img" aria-label="${esc(`d20: ${n}, ${nombre}`)}">`
    + `<span class="cara">${n}</span><span class="d20">D20</span><span class="nombreBanda">${esc(nombre)}</span></div>`;
}

function htmlFichas(cambios) {
  if (!Array.isArray(cambios) || !cambios.length) return '';
  return '<div class="fichas">' + cambios.map(([t, c]) => `<span class="chip ${c === 'neg' ? 'neg' : 'pos'}">${esc(t)}</span>`).join('') + '</div>';
}

// Una entrada del registro como HTML. `nuevo`: la que acaba de llegar (el dado gira al entrar).
export function htmlEntrada(e, idioma, nuevo = false) {
  switch (e?.t) {
    case 'yo':
      return `<div class="ent yo"><span class="prompt">▸</span>${esc(e.x)}</div>`;
    case 'mj':
      return '<div class="ent mj">' + (Number.isInteger(e.dado) ? htmlDado(e.dado, idioma, nuevo) : '')
        + `<div class="narr">${htmlNarracion(e.x)}</div>${htmlFichas(e.cambios)}</div>`;
    case 'sis':
      // Los mensajes de la página traen su HTML (texto escapado y negritas); se vuelve a limpiar
      // por si la entrada vino de un código de partida.
      return `<div class="ent sis">${limpiarHtml(e.h, MAX_SIS)}</div>`;
    case 'evento':
      return `<div class="ent evento">${esc(e.x)}</div>`;
    default:
      return '';
  }
}

// El panel de muerte: el precio de volver se dice en el propio botón, es el único sitio donde se ve.
export function htmlMuerte(resumen, idioma) {
  return `<div class="ent muerte"><b>☠ ${esc(L('HAS MUERTO', 'YOU HAVE DIED', idioma))}</b><p>${esc(resumen)}</p><div class="botones">`
    + `<button type="button" class="btn" data-umbral>${esc(L('Volver por un Umbral (pierdes la mitad de tus Esquirlas)', 'Return through a Threshold (lose half your Shards)', idioma))}</button>`
    + `<button type="button" class="btn sec" data-nueva>${esc(L('Nueva leyenda', 'New legend', idioma))}</button></div></div>`;
}
