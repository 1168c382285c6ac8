// Peticiones JSON con errores legibles.

// Petición al motor local por "/api/". Devuelve la respuesta si fue bien; si no, lanza su `error`.
export async function pedir(ruta, cuerpo, señal, metodo) {
  const opciones = cuerpo == null
    ? { signal: señal }
    : { method: metodo || 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(cuerpo), signal: señal };
  const r = await fetch('/api/' + ruta, opciones);
  if (r.ok) return r;
  let mensaje = '';
  try {
    const j = await r.json();
    if (j && typeof j.error === 'string') mensaje = j.error;
  } catch { /* cuerpo sin JSON */ }
  throw new Error(mensaje || 'Error ' + r.status);
}
