// Las peticiones del panel: todo pasa por /nube/dev.

export const FALLO = 'Algo ha fallado. Inténtalo de nuevo.';
export const SESION = 'Tu sesión ha caducado. Inicia sesión de nuevo.';

// { ok, estado, datos, error }. Falla lo que no es OK o trae `error`; un 401 también, con
// `sinSesion`, para que quien llama enseñe la entrada.
export async function pedirDev(cuerpo) {
  let r;
  try {
    r = await fetch('/nube/dev', cuerpo == null
      ? { cache: 'no-store' }
      : { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(cuerpo) });
  } catch {
    return { ok: false, estado: 0, datos: null, error: FALLO };
  }
  let datos = null;
  try { datos = await r.json(); } catch { /* sin JSON */ }
  if (!datos || typeof datos !== 'object' || Array.isArray(datos)) datos = null;
  const error = typeof datos?.error === 'string' && datos.error ? datos.error : '';
  if (r.ok && !error) return { ok: true, estado: r.status, datos: datos || {} };
  const sinSesion = r.status === 401;
  return { ok: false, estado: r.status, datos, sinSesion, error: error || (sinSesion ? SESION : FALLO) };
}
