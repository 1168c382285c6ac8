// Dictar en la entrada con el reconocimiento de voz del navegador. Solo se ofrece en Nube: el
// de algunos navegadores manda el audio a servidores de fuera.
import { autoAltura } from '../hilo/compositor.js';
import { MotorNube } from '../motores/nube.js';
import { aviso } from '../nucleo/aviso.js';
import { M } from '../nucleo/estado.js';
import { actualizarEnviar } from '../turno/turno.js';
import { $ } from '../../comun/dom.js';
import { EN_ } from '../../comun/idioma.js';
import { baseDictado, textoDictado } from './texto.js';

// El dictado en marcha: { rec, base }, o null. Lo que llegue de otra sesión ya no cuenta.
let sesion = null;

export function reconocedor() {
  return window.SpeechRecognition || window.webkitSpeechRecognition || null;
}

function pintarBoton(grabando) {
  const b = $('#btnDictar');
  if (b) b.setAttribute('aria-pressed', String(grabando));
}

function empezar() {
  const Reconocedor = reconocedor();
  const entrada = $('#entrada');
  if (!Reconocedor || !entrada || M !== MotorNube) return;
  const rec = new Reconocedor();
  rec.lang = EN_() ? 'en-US' : 'es-ES';
  rec.interimResults = true;
  rec.continuous = true;
  const s = { rec, base: baseDictado(entrada.value) };
  rec.onresult = (e) => {
    if (sesion !== s) return;
    entrada.value = textoDictado(s.base, e.results);
    autoAltura();
    actualizarEnviar();
  };
  rec.onerror = (e) => {
    if (sesion !== s) return;
    if (e.error === 'not-allowed') aviso('Permite el micrófono en el navegador para dictar.');
    else if (e.error !== 'no-speech' && e.error !== 'aborted') aviso('No se ha podido usar el micrófono.');
  };
  rec.onend = () => {
    if (sesion !== s) return;
    sesion = null;
    pintarBoton(false);
    entrada.focus();
  };
  sesion = s;
  try {
    rec.start();
  } catch {
    sesion = null;
    return;
  }
  pintarBoton(true);
}

// El botón: un clic empieza y otro para. Al parar así, el último resultado aún se escribe.
export function alternarDictado() {
  if (sesion) sesion.rec.stop();
  else empezar();
}

// Parar del todo, sin esperar a nada más: al pasar a Privado y al enviar. Lo que llegue después
// se descarta, así no se rellena la entrada con lo ya enviado.
export function pararDictado() {
  const s = sesion;
  if (!s) return;
  sesion = null;
  pintarBoton(false);
  try { s.rec.abort(); } catch { /* ya había parado */ }
}
