// Lectura y escritura de registros JSON en localStorage.

export function leer(clave, porDefecto) {
  try {
    const texto = localStorage.getItem(clave);
    if (texto === null || texto === '') return porDefecto;
    return JSON.parse(texto);
  } catch {
    return porDefecto;
  }
}
export function escribir(clave, valor) {
  try {
    localStorage.setItem(clave, JSON.stringify(valor));
    return true;
  } catch {
    return false;
  }
}
