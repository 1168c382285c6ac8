// Respuestas en tramos: los bloques de una respuesta se agrupan en tramos de unos miles de
// caracteres que el navegador no maqueta ni pinta mientras están fuera de la vista
// (content-visibility: auto). Así ni un repintado en vivo ni una conversación larga cuestan
// más por lo que ya quedó arriba.
// Un tramo nuevo solo empieza en un párrafo, que no tiene margen por arriba: los márgenes no se
// juntan a través del borde de un tramo, y así la separación entre bloques es la de siempre.
// El reparto depende solo de la secuencia de bloques: agrupar poco a poco mientras llega la
// respuesta da los mismos tramos que agruparla entera al final.
const LARGO_TRAMO = 4000; // caracteres de texto a partir de los cuales un párrafo abre tramo

function nuevoTramo() {
  const t = document.createElement('div');
  t.className = 'tramo';
  return t;
}

// Mete en tramos los nodos de `caja` que aún no están en uno. Solo puede haber nodos sueltos
// detrás del último tramo, así que se empieza por él.
export function agruparEnTramos(caja) {
  let tramo = caja.lastElementChild;
  while (tramo && !tramo.classList.contains('tramo')) tramo = tramo.previousElementSibling;
  let n = tramo ? tramo.nextSibling : caja.firstChild;
  let largo = tramo ? tramo.textContent.length : 0;
  while (n) {
    const siguiente = n.nextSibling;
    if (!tramo || (largo >= LARGO_TRAMO && n.nodeName === 'P')) {
      tramo = nuevoTramo();
      caja.insertBefore(tramo, n);
      largo = 0;
    }
    tramo.appendChild(n);
    largo += n.textContent.length;
    n = siguiente;
  }
}
