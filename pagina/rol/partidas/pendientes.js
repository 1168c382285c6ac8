// Los cambios que esta pestaña guardó y ninguna otra ha confirmado aún. Cada pestaña lee su propia
// copia del almacén, así que dos escrituras casi a la vez pueden no verse y la última pisar a la
// otra. Al tomar lo que guardó otra pestaña se mira si trae el sello de cada cambio propio: el que
// falta se perdió y se vuelve a aplicar sobre lo suyo.
const VIDA_MS = 60_000;
// Muchos menos que los sellos que recuerda la partida: un cambio propio que ya no cabe en ellos no
// se puede comprobar.
const MAX = 8;

export function crearPendientes() {
  let lista = [];
  return {
    // `cambio(P)` vuelve a hacer el cambio sobre otra copia de la partida.
    apuntar(sello, cambio, ahora = Date.now()) {
      lista.push({ sello, cambio, cuando: ahora });
      if (lista.length > MAX) lista.shift();
    },
    // Los cambios que `guardada` no incluye, en orden; los demás quedan confirmados y se olvidan.
    // Uno de hace mucho no se repite por si acaso.
    perdidos(guardada, ahora = Date.now()) {
      const sellos = Array.isArray(guardada?.sellos) ? guardada.sellos : [];
      const r = lista.filter((p) => !sellos.includes(p.sello) && ahora - p.cuando < VIDA_MS).map((p) => p.cambio);
      lista = [];
      return r;
    },
  };
}
