// El saludo y la línea de la pantalla de inicio.

// Por la hora local: de 6 a antes de 13, de 13 a antes de 21, y la noche.
export function saludoPorHora(fecha, en = false) {
  const h = fecha.getHours();
  if (h >= 6 && h < 13) return en ? 'Good morning' : 'Buenos días';
  if (h >= 13 && h < 21) return en ? 'Good afternoon' : 'Buenas tardes';
  return en ? 'Good evening' : 'Buenas noches';
}
// La primera palabra del apodo o, sin él, del nombre de la persona con sesión en la nube.
export function primerNombre(usuario) {
  if (!usuario || typeof usuario !== 'object') return '';
  const de = (v) => (typeof v === 'string' ? v.trim().split(/\s+/)[0] : '');
  return de(usuario.apodo) || de(usuario.nombre);
}
const PREGUNTA = '¿En qué te ayudo hoy?';
// { saludo, nombre, linea }: sin nombre, el saludo es la pregunta y `nombre` queda vacío.
export function cabeceraInicio({ fecha = new Date(), nube = false, usuario = null, en = false } = {}) {
  const nombre = nube ? primerNombre(usuario) : '';
  if (nombre) return { saludo: saludoPorHora(fecha, en), nombre, linea: PREGUNTA };
  let linea;
  if (!nube) linea = 'Todo se queda en este equipo: lo que escribas no sale de aquí.';
  else if (usuario) linea = 'Pregunta lo que quieras, adjunta un PDF, un Word o una foto, o busca en internet con las fuentes citadas.';
  else linea = 'Pregunta lo que quieras, adjunta un PDF, un Word o una foto, o busca en internet. Gratis y sin registrarte.';
  return { saludo: PREGUNTA, nombre: '', linea };
}
