// Los dos másters posibles: Brisel Nube o, en el escritorio, el motor local. Los dos devuelven
// trozos de texto según llegan; un fallo sale como excepción (ErrorNube si lo explica la nube).
import { L } from '../texto.js';
import { lineasJSON } from '../../comun/lineas-json.js';

export class ErrorNube extends Error {
  constructor(mensaje, codigo) {
    super(mensaje);
    this.codigo = codigo || '';
  }
}

export const MAESTRO_POR_DEFECTO = 'Eres el máster de un juego de rol de texto. Narra en segunda persona y termina con ### y un JSON de cambios.';

// Líneas JSON de una respuesta. Una última línea sin salto no se lee: puede estar a medias.
const lineas = (respuesta) => lineasJSON(respuesta, { ultimaSinSalto: false });

export async function* motorNube(mensajes, signal, { idioma, id }) {
  const r = await fetch('/nube/chat', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    credentials: 'include',
    signal,
    body: JSON.stringify({
      modelo: '', mensajes, idioma, asistente: 'rol', sinAnuncios: true, conv: 'rol-' + id,
      zona: Intl.DateTimeFormat().resolvedOptions().timeZone || '',
    }),
  });
  if (!r.ok || !r.body) throw new Error('HTTP ' + r.status);
  for await (const l of lineas(r)) {
    if (l && l.error) throw new ErrorNube(String(l.error), typeof l.codigo === 'string' ? l.codigo : '');
    if (l && typeof l.texto === 'string') yield l.texto;
  }
}

let maestro = null;

// Las instrucciones del máster local, una vez por carga de la página. Un fallo de red falla el
// turno (y se vuelve a pedir en el siguiente); una respuesta sin `maestro` deja la frase de serie.
async function instrucciones(idioma, signal) {
  if (maestro !== null) return maestro;
  const r = await fetch('/nube/rol?privado=1&idioma=' + encodeURIComponent(idioma), { signal, credentials: 'include' });
  let j = null;
  try {
    j = await r.json();
  } catch {
    j = null;
  }
  maestro = j && typeof j.maestro === 'string' && j.maestro.trim() ? j.maestro : MAESTRO_POR_DEFECTO;
  return maestro;
}

export async function* motorPrivado(mensajes, signal, { idioma, modelo }) {
  const sistema = await instrucciones(idioma, signal);
  const r = await fetch('/api/chat', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    signal,
    body: JSON.stringify({
      model: modelo, stream: true, keep_alive: '30m', options: { temperature: 0.8, num_ctx: 8192 },
      messages: [{ role: 'system', content: sistema }, ...mensajes],
    }),
  });
  if (!r.ok || !r.body) throw new Error('HTTP ' + r.status);
  for await (const l of lineas(r)) {
    if (l && l.error) throw new Error(String(l.error));
    const t = l?.message?.content;
    if (typeof t === 'string' && t) yield t;
  }
}

export const SIN_CONTACTO = {
  es: 'No se pudo contactar con el máster. Comprueba tu conexión e inténtalo de nuevo.',
  en: "Couldn't reach the game master. Check your connection and try again.",
};
export const EN_BLANCO = {
  es: 'El máster se ha quedado en blanco. Inténtalo de nuevo.',
  en: 'The game master went quiet. Try again.',
};
export const enIdioma = (par, idioma) => L(par.es, par.en, idioma);
