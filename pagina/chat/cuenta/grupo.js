// Fila «Más del grupo» del diálogo de la cuenta: otras webs del grupo que anuncia la nube.
import { esc } from '../../comun/escapar.js';
import { EN_ } from '../../comun/idioma.js';
import { urlWeb } from '../../comun/url-segura.js';

// La lista no cambia mientras la página está abierta; se pide una vez que haya ido bien.
let webs = null;

// Solo entradas con nombre y dirección http(s); las demás no se pintan.
export function websValidas(j) {
  const lista = j && typeof j === 'object' && Array.isArray(j.webs) ? j.webs : [];
  return lista.filter((w) => w && typeof w === 'object' && urlWeb(w.url) && typeof w.nombre === 'string' && w.nombre.trim());
}

export function htmlGrupo(lista) {
  return '<span class="mcGrupoTit">' + (EN_() ? 'More from the group' : 'Más del grupo') + '</span>'
    + '<div class="mcGrupoWebs">' + lista.map((w) => '<a class="btn peq" href="' + esc(w.url) + '" target="_blank" rel="noopener"'
      + (typeof w.desc === 'string' && w.desc ? ' title="' + esc(w.desc) + '"' : '') + ' data-sin-traducir>' + esc(w.nombre) + '</a>').join('')
    + '</div>';
}

// Rellena y muestra `fila` (oculta hasta entonces); cualquier fallo la deja oculta.
export async function pintarGrupo(fila) {
  if (!fila) return;
  if (!webs) {
    try {
      const r = await fetch('/nube/grupo', { cache: 'no-store' });
      if (!r.ok) return;
      webs = websValidas(await r.json());
    } catch {
      return;
    }
  }
  if (!webs.length) return;
  fila.innerHTML = htmlGrupo(webs);
  fila.classList.remove('oculto');
}
