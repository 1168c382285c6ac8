// Compartir conversaciones con un enlace y abrir las compartidas.
export function conectarCompartir() {}
