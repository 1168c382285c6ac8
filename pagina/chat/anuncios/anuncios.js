// (en obras)
export function conectarAnuncios() {}
