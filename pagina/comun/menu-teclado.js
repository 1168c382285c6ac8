// Teclado de un menú abierto desde un botón, igual en todas las páginas: el foco entra en la
// primera opción, las flechas, Inicio y Fin lo mueven entre opciones, Escape cierra y devuelve el
// foco al botón, y Tab cierra dejando que el foco siga su camino. `cerrar(devolverFoco)` es de
// quien abre el menú; lo que devuelve esta función quita los oyentes.
export function tecladoMenu(menu, ancla, cerrar) {
  const opciones = () => [...menu.querySelectorAll('[role^="menuitem"]')].filter((b) => !b.disabled && !b.hidden);
  const alTecla = (e) => {
    const lista = opciones();
    const actual = lista.indexOf(document.activeElement);
    let destino = -1;
    if (e.key === 'Escape') {
      // El Escape es del menú: no llega a lo que haya debajo (p. ej. detener la respuesta).
      e.preventDefault();
      e.stopPropagation();
      cerrar(true);
      return;
    }
    if (e.key === 'Tab') {
      if (menu.contains(document.activeElement)) cerrar(false);
      return;
    }
    if (!lista.length) return;
    if (e.key === 'ArrowDown') destino = actual < 0 ? 0 : (actual + 1) % lista.length;
    else if (e.key === 'ArrowUp') destino = actual < 0 ? lista.length - 1 : (actual - 1 + lista.length) % lista.length;
    else if (e.key === 'Home') destino = 0;
    else if (e.key === 'End') destino = lista.length - 1;
    else return;
    e.preventDefault();
    lista[destino].focus();
  };
  document.addEventListener('keydown', alTecla, true);
  ancla.setAttribute('aria-expanded', 'true');
  opciones()[0]?.focus();
  return () => {
    document.removeEventListener('keydown', alTecla, true);
    ancla.setAttribute('aria-expanded', 'false');
  };
}

