// Límites y tipos de archivo aceptados.

// Tamaños en bytes (1 MB = 10^6).
export const MAX_TXT = 60000; // caracteres de texto de un archivo
export const ADJ_MAX_PDF = 12e6;
export const ADJ_MAX_OFFICE = 25e6;
export const ADJ_MAX_TEXTO = 5e6; // desde este tamaño un archivo ya no se lee como texto
export const ADJ_MAX_FILAS = 2000; // una hoja se deja de leer al pasar de aquí (2001 filas como mucho)
export const ADJ_MAX_DIAPOSITIVAS = 500;
export const ADJ_MAX_HOJAS = 100;
export const ADJ_EXT_OFFICE = ['.docx', '.xlsx', '.pptx'];
export const ADJ_EXT_TEXTO = ['.txt', '.md', '.csv', '.tsv', '.json', '.xml', '.html', '.htm', '.css', '.js', '.ts',
  '.py', '.java', '.c', '.cpp', '.cs', '.php', '.rb', '.go', '.rs', '.sql', '.yaml', '.yml', '.log', '.ini'];
// Lo que ofrece el selector de archivos: lo mismo que se sabe leer (las imágenes las añade el modo).
export const ACEPTA_DOCUMENTOS = ['.pdf', ...ADJ_EXT_OFFICE, ...ADJ_EXT_TEXTO, 'text/*'].join(',');
