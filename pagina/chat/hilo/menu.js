// Menú flotante junto a un botón.
import { esc } from '../../comun/escapar.js';
import { tecladoMenu } from '../../comun/menu-teclado.js';

const MENU_ALTO_MIN = 160;
const MENU_MARGEN = 8;
const MENU_RESERVA = 16; // px libres al medir el sitio de arriba y de abajo
let menuAbierto = null; // { menu, cerrar }

function cerrarMenuFlotante() {
  if (menuAbierto) menuAbierto.cerrar(false);
}
export function menuFlotante(ancla, opciones) {
  cerrarMenuFlotante();
  const menu = document.createElement('div');
  menu.className = 'menuFlot';
  menu.setAttribute('role', 'menu');
  for (const op of opciones || []) {
    const b = document.createElement('button');
    b.type = 'button';
    const marcable = op && op.marcado !== undefined;
    b.setAttribute('role', marcable ? 'menuitemradio' : 'menuitem');
    if (marcable) b.setAttribute('aria-checked', op.marcado ? 'true' : 'false');
    b.innerHTML = (op.ico || '') + '<span class="mfTxt"><span class="mfTit">' + esc(op.texto) + '</span>' +
      (op.desc ? '<span class="mfDesc">' + esc(op.desc) + '</span>' : '') + '</span>';
    b.addEventListener('click', () => {
      // El foco vuelve al botón antes de la acción: un diálogo que abra lo devolverá allí.
      cerrar(true);
      if (typeof op.accion === 'function') op.accion();
    });
    menu.appendChild(b);
  }
  document.body.appendChild(menu);

  // Colocación: hacia arriba si cabe entero encima o si arriba hay más sitio que abajo.
  const r = ancla.getBoundingClientRect();
  const alto = menu.offsetHeight; // alto entero, aún sin límite
  const arriba = r.top - MENU_RESERVA;
  const abajo = window.innerHeight - r.bottom - MENU_RESERVA;
  const haciaArriba = alto <= arriba || arriba > abajo;
  const maximo = Math.max(MENU_ALTO_MIN, haciaArriba ? arriba : abajo);
  menu.style.maxHeight = maximo + 'px';
  const ancho = menu.offsetWidth;
  const izquierda = Math.max(MENU_MARGEN, Math.min(r.left, window.innerWidth - ancho - MENU_MARGEN));
  const arribaPx = haciaArriba ? Math.max(MENU_MARGEN, r.top - Math.min(alto, maximo) - MENU_MARGEN) : r.bottom + MENU_MARGEN;
  menu.style.left = izquierda + 'px';
  menu.style.top = arribaPx + 'px';
  menu.classList.toggle('arriba', haciaArriba);

  const alPulsar = (e) => {
    if (!menu.contains(e.target) && !ancla.contains(e.target)) cerrar(false);
  };
  const alRedimensionar = () => cerrar(false);
  // La pulsación que abrió el menú no lo cierra: se escucha desde el momento siguiente.
  const espera = setTimeout(() => document.addEventListener('pointerdown', alPulsar, true), 0);
  window.addEventListener('resize', alRedimensionar);

  function cerrar(devolverFoco) {
    if (!menuAbierto || menuAbierto.menu !== menu) return;
    menuAbierto = null;
    clearTimeout(espera);
    document.removeEventListener('pointerdown', alPulsar, true);
    soltarTeclado();
    window.removeEventListener('resize', alRedimensionar);
    menu.remove();
    if (devolverFoco && ancla.focus) ancla.focus();
  }
  menuAbierto = { menu, cerrar };
  const soltarTeclado = tecladoMenu(menu, ancla, cerrar);
  return menu;
}
