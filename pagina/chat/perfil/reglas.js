// Reglas del perfil sin DOM: el registro, cuándo está vacío, el texto para el modelo y qué hacer
// con la copia de la cuenta. Aparte para poder probarlas sin navegador.

export const PERFIL_DEF = Object.freeze({ apodo: '', sobre: '', longitud: 'equilibrada', tono: 'cercano' });
export const MAX_APODO = 40;
export const MAX_SOBRE = 500;
export const LONGITUDES = ['breve', 'equilibrada', 'detallada'];
export const TONOS = ['cercano', 'neutro', 'formal'];

const texto = (v, max) => (typeof v === 'string' ? v.trim().slice(0, max) : '');

// Un perfil con sus cuatro campos y solo valores válidos; lo que falte o no valga, por defecto.
export function normalizarPerfil(p) {
  const o = p && typeof p === 'object' && !Array.isArray(p) ? p : {};
  return {
    apodo: texto(o.apodo, MAX_APODO),
    sobre: texto(o.sobre, MAX_SOBRE),
    longitud: LONGITUDES.includes(o.longitud) ? o.longitud : PERFIL_DEF.longitud,
    tono: TONOS.includes(o.tono) ? o.tono : PERFIL_DEF.tono,
  };
}

export function perfilVacio(p) {
  const n = normalizarPerfil(p);
  return !n.apodo && !n.sobre && n.longitud === PERFIL_DEF.longitud && n.tono === PERFIL_DEF.tono;
}

export function mismoPerfil(a, b) {
  const x = normalizarPerfil(a);
  const y = normalizarPerfil(b);
  return Object.keys(PERFIL_DEF).every((k) => x[k] === y[k]);
}

const LINEA_LONGITUD = {
  breve: 'Prefiere respuestas breves y directas.',
  detallada: 'Prefiere respuestas detalladas, con explicaciones y ejemplos.',
};
const LINEA_TONO = {
  formal: 'Usa un tono formal (trato de usted en español).',
  neutro: 'Usa un tono neutro y profesional.',
};
export const CABECERA_PERFIL = 'Personalización del usuario (tenla en cuenta sin mencionarla):';

// Lo que el modelo recibe del perfil como mensaje de sistema; "" si no añade nada.
export function textoPerfil(p) {
  const n = normalizarPerfil(p);
  const lineas = [];
  if (n.apodo) lineas.push('El usuario quiere que le llames «' + n.apodo + '».');
  if (n.sobre) lineas.push('Sobre el usuario: ' + n.sobre);
  if (LINEA_LONGITUD[n.longitud]) lineas.push(LINEA_LONGITUD[n.longitud]);
  if (LINEA_TONO[n.tono]) lineas.push(LINEA_TONO[n.tono]);
  return lineas.length ? CABECERA_PERFIL + '\n' + lineas.join('\n') : '';
}

// Qué hacer al repintar la cuenta: "nada", "tomar" (la copia de la nube pasa al equipo) o
// "subir" (el equipo manda la suya). Un cambio hecho aquí que aún no llegó a la nube
// (`pendiente`) se vuelve a subir: la copia de la nube es anterior a él y no debe pisarlo.
export function decidirSincronizacion(local, nube, pendiente) {
  if (!nube || typeof nube !== 'object' || Array.isArray(nube)) return 'nada';
  if (pendiente) return mismoPerfil(local, nube) ? 'nada' : 'subir';
  if (!perfilVacio(nube) || perfilVacio(local)) return mismoPerfil(local, nube) ? 'nada' : 'tomar';
  return 'subir';
}
