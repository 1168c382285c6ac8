// Listas y recordatorios de la cuenta.
export function conectarListas() {}
