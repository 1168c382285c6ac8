// (en obras)
export function conectarAjustes() {}
