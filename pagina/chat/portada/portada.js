// (en obras)
export function conectarPortada() {}
