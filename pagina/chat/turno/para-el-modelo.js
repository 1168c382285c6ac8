// Lo que recibe el modelo: instrucciones, historial y adjuntos.
import { consultarGancho } from '../../comun/ganchos.js';
import { sinCitas } from '../markdown/fuentes.js';
import { separarRazon } from '../markdown/razon.js';
import { MotorNube } from '../motores/nube.js';
import { SISTEMA_DEF, aj } from '../nucleo/ajustes.js';
import { M } from '../nucleo/estado.js';
import { idb } from '../../comun/idb.js';
import { EN_ } from '../../comun/idioma.js';

const NOTA_PDF_PERDIDO = '(Nota: algún PDF de este mensaje ya no está disponible en este dispositivo.)';
function fechaHoy(fecha) {
  return new Intl.DateTimeFormat(EN_() ? 'en-GB' : 'es-ES', { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' }).format(fecha);
}
// Instrucciones de base de los motores privados; la nube pone las suyas.
function instruccionesBase(fecha = new Date()) {
  const idiomaPorDefecto = EN_() ? ' (por defecto, en inglés)' : ' (por defecto, en español de España)';
  return 'Eres Brisel, un asistente de inteligencia artificial que funciona en el ordenador del usuario, sin conexión a internet: nada de lo que escribe sale de su equipo.\n\n' +
    'Reglas:\n' +
    '1. Responde siempre en el idioma en que te escribe el usuario' + idiomaPorDefecto + '.\n' +
    '2. Ve directo a la respuesta; sé claro, útil y cercano, y ajusta la extensión a la pregunta.\n' +
    '3. Da siempre una respuesta útil y completa, nunca vacía ni a medias.\n' +
    '4. No inventes datos, cifras, nombres ni fuentes; si no estás seguro, dilo.\n' +
    '5. No tienes acceso a internet: avisa de que la información sobre hechos recientes puede estar desactualizada.\n' +
    '6. Usa listas o tablas solo cuando ayuden, y bloques de código para el código.\n\n' +
    'Hoy es ' + fechaHoy(fecha);
}
async function pdfsDeMensaje(ids) {
  const leidos = await Promise.all(ids.map((id) => Promise.resolve()
    .then(() => idb.leer(id))
    .then((v) => (typeof v === 'string' && v ? v : null), () => null)));
  return { docs: leidos.filter(Boolean), faltan: leidos.some((v) => !v) };
}
// Se construye de nuevo en cada turno y nunca se guarda. `nueva` es la respuesta en curso.
export async function mensajesParaModelo(c, nueva, motor = M) {
  const nube = motor === MotorNube;
  const lista = [];
  if (!nube) lista.push({ role: 'system', content: instruccionesBase() });
  {
    const a = consultarGancho('asistentePor', c.asistente);
    const instr = a && typeof a.instr === 'string' ? a.instr.trim() : '';
    if (instr) lista.push({ role: 'system', content: instr });
  }
  const sistema = typeof aj.sistema === 'string' ? aj.sistema.trim() : '';
  if (sistema && sistema !== SISTEMA_DEF) lista.push({ role: 'system', content: sistema });
  {
    const perfil = String(consultarGancho('textoPerfil') || '').trim();
    if (perfil) lista.push({ role: 'system', content: perfil });
  }
  const conImagenes = nube || !!(motor && motor.imagenes);
  // Uno tras otro; los PDF de cada mensaje se leen a la vez.
  for (const m of c.mensajes) {
    if (m === nueva || !m) continue;
    if (m.role === 'assistant') {
      lista.push({ role: 'assistant', content: sinCitas(separarRazon(m).texto) || '…' });
      continue;
    }
    const x = { role: m.role, content: String(m.content ?? m.visible ?? '') };
    if (conImagenes && Array.isArray(m.images) && m.images.length) x.images = m.images.slice();
    if (nube && Array.isArray(m.pdfs) && m.pdfs.length) {
      const { docs, faltan } = await pdfsDeMensaje(m.pdfs);
      if (docs.length) x.docs = docs;
      if (faltan) x.content += '\n\n' + NOTA_PDF_PERDIDO;
    }
    lista.push(x);
  }
  return lista;
}
