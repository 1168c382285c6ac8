// Exportar la conversación y los documentos: Markdown, Word, imprimir.
export function conectarExportar() {}
