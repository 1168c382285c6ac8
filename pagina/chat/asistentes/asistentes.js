// (en obras)
export function conectarAsistentes() {}
