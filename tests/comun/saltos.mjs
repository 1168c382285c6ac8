// Saltar una prueba porque falta algo que la orden de pruebas instala (scripts/dependencias.sh
// pruebas) o que estas máquinas tienen (root, espacios de nombres): con BRISEL_SIN_SALTOS=1, que
// pone scripts/probar.sh, eso no debería pasar, y el archivo falla en lugar de saltarla en silencio.
export function saltarSiFalta(falta, motivo) {
  if (!falta) return false;
  if (process.env.BRISEL_SIN_SALTOS === '1') throw new Error(`no debería faltar en esta máquina: ${motivo}`);
  return motivo;
}
