// Listas y recordatorios de la nube falsa: qué contesta a "listas", "lista/{id}" y "recordatorios".
export const MANEJADORES_LISTAS = {};
