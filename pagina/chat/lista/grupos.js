// Grupos por fecha de la lista y la búsqueda: funciones puras, sin DOM.

const DIA = 86400000;
export const SIN_GUARDAR = 'Sin guardar';

// "Hoy" desde la medianoche local; "Esta semana" los seis días de antes; lo demás, "Anteriores".
export function grupoDe(t, ahora = Date.now()) {
  const medianoche = new Date(ahora);
  medianoche.setHours(0, 0, 0, 0);
  const hoy = medianoche.getTime();
  if (t >= hoy) return 'Hoy';
  if (t >= hoy - 6 * DIA) return 'Esta semana';
  return 'Anteriores';
}

export function grupoDeConv(c, ahora) {
  return c.temporal ? SIN_GUARDAR : grupoDe(Number(c.fecha) || 0, ahora);
}

// El texto de cada mensaje en minúsculas, guardado mientras no cambie: una pulsación en el
// buscador no vuelve a pasar a minúsculas todo el historial.
const enMinusculas = new WeakMap();
function textoBuscable(m) {
  if (!m || typeof m !== 'object') return '';
  const t = m.visible != null ? m.visible : m.content;
  const fuente = typeof t === 'string' ? t : '';
  const previo = enMinusculas.get(m);
  if (previo && previo.fuente === fuente) return previo.bajo;
  const bajo = fuente.toLowerCase();
  enMinusculas.set(m, { fuente, bajo });
  return bajo;
}

// Lo que escribió el usuario (no el documento que se le antepuso) y las respuestas cuentan; el
// título también. `filtro` ya en minúsculas.
export function coincide(c, filtro) {
  if (!filtro) return true;
  if (String(c.titulo || '').toLowerCase().includes(filtro)) return true;
  return (c.mensajes || []).some((m) => textoBuscable(m).includes(filtro));
}
