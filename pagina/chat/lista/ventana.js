// Lista virtual: de una lista de miles de filas solo existen en el DOM las que están cerca de lo
// que se ve; arriba y abajo, un relleno del alto de las que faltan, para que la barra de
// desplazamiento sea la de la lista entera. Cada fila es de una de unas pocas clases de alto
// (con o sin encabezado de grupo), que se miden en las filas dibujadas.

// Filas de más a cada lado de lo visible: las que alcanza Tab antes de que la lista se mueva, y
// las que evitan huecos al desplazar deprisa. Con pocas conversaciones están todas.
const MARGEN = 40;
// Sin alto propio (aún sin maquetar), se dibuja como si se vieran tantos píxeles.
const ALTO_SUPUESTO = 900;

// `desplaza`: el elemento que se desplaza; `caja`: el de las filas, dentro de él.
// `fila(k)`: el nodo de la fila k, ya al día; `clase(k)`: su clase de alto (0, 1, 2...).
export function crearVentana(desplaza, caja, { fila, clase, altos }) {
  const v = { n: 0, inicio: new Float64Array(1), desde: -1, hasta: -1, version: 0, dibujada: -1, pedido: 0 };

  function calcularInicios() {
    const inicio = new Float64Array(v.n + 1);
    for (let k = 0; k < v.n; k++) inicio[k + 1] = inicio[k] + altos[clase(k)];
    v.inicio = inicio;
  }
  // La primera fila cuyo final pasa de `y`.
  function filaEn(y) {
    let a = 0;
    let b = v.n;
    while (a < b) {
      const m = (a + b) >> 1;
      if (v.inicio[m + 1] <= y) a = m + 1;
      else b = m;
    }
    return a;
  }
  const arriba = () => desplaza.scrollTop - caja.offsetTop;
  const altoVisto = () => desplaza.clientHeight || ALTO_SUPUESTO;

  // Pone los nodos en orden sin mover los que se quedan (el que tiene el foco no lo pierde); si
  // sale el que tenía el foco, el foco pasa a la lista.
  function colocar(nuevos) {
    const quedan = new Set(nuevos);
    let perdioFoco = false;
    for (const hijo of [...caja.children]) {
      if (quedan.has(hijo)) continue;
      if (hijo.contains(document.activeElement)) perdioFoco = true;
      hijo.remove();
    }
    let sitio = caja.firstChild;
    for (const nodo of nuevos) {
      if (nodo === sitio) sitio = sitio.nextSibling;
      else caja.insertBefore(nodo, sitio);
    }
    if (perdioFoco) caja.focus({ preventScroll: true });
  }
  // Lee el alto de las filas dibujadas; si alguna clase mide otra cosa, hay que recalcular.
  function medir() {
    let cambia = false;
    for (const hijo of caja.children) {
      const alto = hijo.offsetHeight;
      const k = Number(hijo.dataset.k);
      if (!alto || Number.isNaN(k)) continue;
      if (altos[clase(k)] !== alto) {
        altos[clase(k)] = alto;
        cambia = true;
      }
    }
    return cambia;
  }

  function dibujar(forzar = false) {
    for (let vuelta = 0; vuelta < 3; vuelta++) {
      const y = arriba();
      const desde = Math.max(0, filaEn(y) - MARGEN);
      const hasta = Math.min(v.n, filaEn(y + altoVisto()) + 1 + MARGEN);
      if (!forzar && vuelta === 0 && desde === v.desde && hasta === v.hasta && v.dibujada === v.version) return;
      v.desde = desde;
      v.hasta = hasta;
      v.dibujada = v.version;
      const nodos = [];
      for (let k = desde; k < hasta; k++) {
        const nodo = fila(k);
        nodo.dataset.k = k;
        nodos.push(nodo);
      }
      colocar(nodos);
      caja.style.paddingTop = v.inicio[desde] + 'px';
      caja.style.paddingBottom = v.inicio[v.n] - v.inicio[hasta] + 'px';
      if (!medir()) return;
      calcularInicios();
    }
  }
  // Los desplazamientos y los cambios de tamaño se juntan en uno por fotograma.
  function pedirDibujo() {
    if (v.pedido) return;
    v.pedido = requestAnimationFrame(() => {
      v.pedido = 0;
      dibujar();
    });
  }
  desplaza.addEventListener('scroll', pedirDibujo, { passive: true });
  if (typeof ResizeObserver === 'function') new ResizeObserver(pedirDibujo).observe(desplaza);

  return {
    // La lista cambió: `n` filas, y lo que se ve se dibuja ya.
    poner(n) {
      v.n = n;
      v.version++;
      calcularInicios();
      dibujar(true);
    },
    // Desplaza lo justo para que la fila k se vea entera, y la dibuja.
    mostrar(k) {
      if (k < 0 || k >= v.n) return;
      const y = arriba();
      const alto = altoVisto();
      if (v.inicio[k] < y) desplaza.scrollTop = caja.offsetTop + v.inicio[k];
      else if (v.inicio[k + 1] > y + alto) desplaza.scrollTop = caja.offsetTop + v.inicio[k + 1] - alto;
      dibujar();
    },
    get n() { return v.n; },
  };
}
