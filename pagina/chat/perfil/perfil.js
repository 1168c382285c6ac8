// (en obras)
export function conectarPerfil() {}
