// Las dos peticiones de compartir a la nube. Ninguna lanza: un fallo de red es estado 0, y una
// respuesta que no es JSON (o no es un objeto) cuenta como objeto vacío.

async function leer(respuesta) {
  let j = {};
  try { j = await respuesta.json(); } catch { /* sin JSON */ }
  return { estado: respuesta.status, j: j && typeof j === 'object' && !Array.isArray(j) ? j : {} };
}

// Crear, actualizar o quitar un enlace.
export async function pedirCompartir(cuerpo) {
  try {
    const r = await fetch('/nube/compartir', {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, credentials: 'include', body: JSON.stringify(cuerpo),
    });
    return await leer(r);
  } catch {
    return { estado: 0, j: {} };
  }
}

// La copia publicada `id`. El lanzador del escritorio no la reenvía: allí siempre falla.
export async function pedirCompartida(id) {
  try {
    const r = await fetch('/nube/compartido/' + encodeURIComponent(id), { credentials: 'include', cache: 'no-store' });
    return await leer(r);
  } catch {
    return { estado: 0, j: {} };
  }
}
