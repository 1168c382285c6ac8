// Reglas de compartir, sin red ni DOM: lo que se publica de una conversación, lo que se importa
// de una publicada, las direcciones para enviar el enlace y lo que enseña el diálogo.
import { sinCitas } from '../markdown/fuentes.js';
import { separarRazon } from '../markdown/razon.js';
import { textoEscrito } from '../nucleo/texto-escrito.js';
import { urlWeb } from '../../comun/url-segura.js';

const esTexto = (v) => typeof v === 'string';
const esObjeto = (v) => !!v && typeof v === 'object' && !Array.isArray(v);

// Solo direcciones web: lo demás no se publica ni se enlaza al volver.
function fuentesPublicadas(m) {
  const lista = Array.isArray(m.fuentes) ? m.fuentes : [];
  return lista.filter((f) => esObjeto(f) && urlWeb(f.url)).map((f) => ({ url: f.url, t: esTexto(f.titulo) ? f.titulo : '' }));
}

// Lo que se publica de la conversación: preguntas y respuestas sin errores, sin razonamiento ni
// marcas de cita. Adjuntos, imágenes y el texto de los documentos no salen nunca: de una pregunta
// se publica lo que se escribió, y la que solo llevaba archivos no aparece.
export function mensajesParaCompartir(c) {
  const publicados = [];
  for (const m of c && Array.isArray(c.mensajes) ? c.mensajes : []) {
    if (!esObjeto(m) || m.error) continue;
    if (m.role === 'user') {
      const t = textoEscrito(m);
      if (t.trim()) publicados.push({ r: 'yo', t });
    } else if (m.role === 'assistant') {
      const t = sinCitas(separarRazon(m).texto);
      if (t.trim()) publicados.push({ r: 'ia', t, fuentes: fuentesPublicadas(m) });
    }
  }
  return publicados;
}

// Una respuesta de la nube que se puede compartir: sin error y con texto.
export function tieneRespuesta(c) {
  return !!c && Array.isArray(c.mensajes)
    && c.mensajes.some((m) => esObjeto(m) && m.role === 'assistant' && !m.error && String(m.texto ?? '').trim() !== '');
}

// Crear o, si ya tiene enlace, actualizar.
export function cuerpoPublicar(c, lang) {
  const cuerpo = { tipo: 'chat', titulo: esTexto(c.titulo) ? c.titulo : '', mensajes: mensajesParaCompartir(c), lang: lang === 'en' ? 'en' : 'es' };
  if (c.compartido) Object.assign(cuerpo, { accion: 'actualizar', id: c.compartido.id, clave: c.compartido.clave });
  return cuerpo;
}
export function cuerpoRetirar(registro) {
  return { accion: 'borrar', id: registro.id, clave: registro.clave };
}

const correcto = (estado) => estado >= 200 && estado < 300;

// El enlace que queda tras publicar con `n` mensajes, o { error } con el texto de la nube (""
// si no trae): la dirección solo vale si es web, y sin clave no se podría quitar después.
export function registroTrasPublicar(estado, j, anterior, n) {
  const r = esObjeto(j) ? j : {};
  const error = esTexto(r.error) ? r.error.trim() : '';
  if (!correcto(estado) || r.ok !== true) return { error };
  const clave = esTexto(r.clave) && r.clave ? r.clave : anterior && anterior.clave;
  if (!esTexto(r.id) || !r.id || !urlWeb(r.url) || !clave) return { error: '' };
  return { registro: { id: r.id, url: r.url, clave, n } };
}
// Un 404 al quitarlo: ya no existía, que es lo que se quería.
export function retiradaHecha(estado) {
  return correcto(estado) || estado === 404;
}

// Lo que enseña el diálogo para la conversación `c`.
export const NOTA_ATRASADO = 'El enlace muestra la conversación hasta que la compartiste. Actualízalo para incluir los mensajes nuevos.';
export function estadoDialogo(c) {
  const reg = c && c.compartido;
  if (!reg) return { enlace: false, url: '', boton: 'Crear enlace', activo: true, nota: '' };
  const atrasado = (c.mensajes || []).length > (Number(reg.n) || 0);
  return atrasado
    ? { enlace: true, url: String(reg.url ?? ''), boton: 'Actualizar enlace', activo: true, nota: NOTA_ATRASADO }
    : { enlace: true, url: String(reg.url ?? ''), boton: 'Enlace al día', activo: false, nota: '' };
}

// Direcciones para mandar el enlace por WhatsApp, X y Telegram.
export function direccionesEnvio(titulo, url, en) {
  const texto = (titulo ? titulo + ' · ' : '') + (en ? 'a conversation with Brisel' : 'una conversación con Brisel');
  const T = encodeURIComponent(texto);
  const U = encodeURIComponent(url);
  return {
    whatsapp: 'https://wa.me/?text=' + T + '%20' + U,
    x: 'https://x.com/intent/post?text=' + T + '&url=' + U,
    telegram: 'https://t.me/share/url?url=' + U + '&text=' + T,
  };
}

// La conversación nueva que sale de una publicada, o null si la respuesta no lo es o no trae
// ningún mensaje. Las preguntas no traen `visible`: se enseña su `content`. Las respuestas
// cuentan como de la nube.
export function convDesdeCompartida(j, { id, ahora, temporal, en }) {
  if (!esObjeto(j) || !Array.isArray(j.mensajes)) return null;
  const mensajes = [];
  for (const m of j.mensajes) {
    // Un texto en blanco no se publica: si llega, no es un mensaje que se pueda seguir.
    if (!esObjeto(m) || !esTexto(m.t) || !m.t.trim()) continue;
    if (m.r === 'yo') mensajes.push({ role: 'user', content: m.t });
    else if (m.r === 'ia') {
      const fuentes = (Array.isArray(m.fuentes) ? m.fuentes : [])
        .filter((f) => esObjeto(f) && urlWeb(f.url)).map((f) => ({ url: f.url, titulo: esTexto(f.t) ? f.t : '' }));
      mensajes.push({ role: 'assistant', texto: m.t, content: m.t, modo: 'nube', fuentes });
    }
  }
  // Sin un solo mensaje que enseñar no hay conversación que abrir.
  if (!mensajes.length) return null;
  const conTitulo = esTexto(j.titulo) && j.titulo.trim() !== '';
  const c = { id, titulo: conTitulo ? j.titulo : (en ? 'Shared conversation' : 'Conversación compartida'), fecha: ahora, asistente: 'general', mensajes };
  // El título con que se publicó se queda: seguirla no pide otro a la nube.
  if (conTitulo) c.tituloAuto = true;
  if (temporal) c.temporal = true;
  return c;
}
