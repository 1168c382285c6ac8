// La lista del lateral en las pruebas y el banco: sembrar muchas conversaciones y leer la lista
// virtual (solo tiene en el DOM las filas cercanas a lo visible) entera, desplazándola.
import { sembrar } from './comun-chat.mjs';

// Dónde se guardan las conversaciones sembradas: el único sitio que cambia si cambia el almacén.
export const sembrarConversaciones = (conversaciones) => sembrar({ conversaciones });

// Filas con nodo en el DOM ahora mismo.
export const filasEnDom = (pagina) => pagina.$$eval('#lista .conv', (l) => l.length);

// Lo que enseña la lista de arriba abajo: "# grupo" delante de la primera fila de cada grupo y el
// id de cada fila ("*" delante de la abierta si `abierta`); con "Sin resultados", solo eso.
// Recorre la lista a pasos de su alto y espera en cada paso a que estén dibujadas las filas que
// se ven. Devuelve también el número total que anuncia la lista y el máximo de filas en el DOM.
export const leerListaEntera = (pagina, { abierta = false } = {}) => pagina.evaluate(async (abierta) => {
  const lista = document.getElementById('lista');
  const solo = lista.querySelector(':scope > .grupo');
  if (solo) return { filas: ['# ' + solo.textContent], total: 0, maxDom: 0 };
  const leidas = new Map();
  let total = 0;
  let maxDom = 0;
  const cubre = () => {
    const items = lista.querySelectorAll('[role="listitem"]');
    if (!items.length) return true;
    const caja = lista.getBoundingClientRect();
    const primero = items[0].getBoundingClientRect();
    const ultimo = items[items.length - 1];
    return primero.top <= caja.top + 1 && (ultimo.getBoundingClientRect().bottom >= caja.bottom - 1
      || ultimo.getAttribute('aria-posinset') === ultimo.getAttribute('aria-setsize'));
  };
  lista.scrollTop = 0;
  for (let paso = 0; ; paso++) {
    for (let f = 0; !cubre(); f++) {
      if (f > 300) throw new Error('la lista no dibuja lo que se ve en ' + lista.scrollTop);
      await new Promise((r) => requestAnimationFrame(r));
    }
    maxDom = Math.max(maxDom, lista.querySelectorAll('.conv').length);
    for (const item of lista.querySelectorAll('[role="listitem"]')) {
      total = Number(item.getAttribute('aria-setsize'));
      const grupo = item.querySelector('.grupo');
      const conv = item.querySelector('.conv');
      leidas.set(Number(item.getAttribute('aria-posinset')),
        [grupo && '# ' + grupo.textContent, (abierta && conv.classList.contains('activa') ? '*' : '') + conv.dataset.id]);
    }
    if (lista.scrollTop + lista.clientHeight >= lista.scrollHeight - 1) break;
    lista.scrollTop += lista.clientHeight;
  }
  const filas = [];
  for (let p = 1; p <= total; p++) {
    if (!leidas.has(p)) throw new Error('la fila ' + p + ' de ' + total + ' no se vio al recorrer la lista');
    const [grupo, fila] = leidas.get(p);
    if (grupo) filas.push(grupo);
    filas.push(fila);
  }
  if (leidas.size !== total) throw new Error(`${leidas.size} posiciones leídas para ${total} filas`);
  lista.scrollTop = 0;
  return { filas, total, maxDom };
}, abierta);
