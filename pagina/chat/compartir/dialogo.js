// El diálogo de compartir: crear, actualizar, copiar, enviar y quitar el enlace de la conversación
// abierta. Lo publicado (título y mensajes) nunca se pinta aquí: solo la dirección, como valor
// de un campo, y enlaces armados con ella codificada.
import { copiar } from '../exportar/copiar.js';
import { abrirDialogo } from '../nucleo/dialogos.js';
import { aviso } from '../nucleo/aviso.js';
import { conv, persistir } from '../nucleo/conversaciones.js';
import { generando } from '../nucleo/estado.js';
import { privada } from '../sync/reglas.js';
import { cuerpoPublicar, cuerpoRetirar, direccionesEnvio, estadoDialogo, registroTrasPublicar, retiradaHecha } from './reglas.js';
import { pedirCompartir } from './peticiones.js';
import { $ } from '../../comun/dom.js';
import { EN_, idioma } from '../../comun/idioma.js';

const FALLO_CREAR = 'No se ha podido crear el enlace. Inténtalo de nuevo.';
const FALLO_RETIRAR = 'No se ha podido. Inténtalo de nuevo.';

// Solo textos fijos: lo variable se pone después con value, textContent y href.
const CUERPO = '<p class="compTexto">Crea un enlace para enseñarla a quien quieras. Cualquiera que lo tenga podrá leerla; no incluye archivos adjuntos ni imágenes. Puedes dejar de compartirla cuando quieras.</p>'
  + '<p class="compPrivado oculto">Esta conversación tiene mensajes del modo Privado: al compartirla, ese texto se subirá a brisel.app.</p>'
  + '<div class="compEnlace oculto">'
  + '<div class="compFila"><input class="compDir" type="text" readonly aria-label="Enlace de la conversación" spellcheck="false">'
  + '<button class="btn peq" type="button" data-copiar>Copiar</button></div>'
  + '<p class="compNota" aria-live="polite"></p>'
  + '<div class="compEnviar">'
  + '<a class="btn peq" data-red="whatsapp" data-sin-traducir target="_blank" rel="noopener noreferrer">WhatsApp</a>'
  + '<a class="btn peq" data-red="x" data-sin-traducir target="_blank" rel="noopener noreferrer">X</a>'
  + '<a class="btn peq" data-red="telegram" data-sin-traducir target="_blank" rel="noopener noreferrer">Telegram</a>'
  + '<button class="btn peq oculto" type="button" data-mas>Más…</button>'
  + '</div></div>'
  + '<div class="compPie">'
  + '<button class="btn suave textoPeligro oculto" type="button" data-retirar>Dejar de compartir</button>'
  + '<span class="hueco"></span>'
  + '<button class="btn" type="button" data-cerrar>Cerrar</button>'
  + '<button class="btn lima" type="button" data-publicar>Crear enlace</button>'
  + '</div>';

// Una petición a la vez: mientras va, ni publicar ni quitar.
let ocupado = false;

function cuerpoDialogo() {
  const d = $('#dlgCompartir');
  const cuerpo = d && d.querySelector('.dlgCuerpo');
  if (!cuerpo) return null;
  if (!cuerpo.querySelector('[data-publicar]')) {
    cuerpo.innerHTML = CUERPO;
    cuerpo.addEventListener('click', alPulsar);
  }
  return cuerpo;
}

export function pintarCompartir(c) {
  const cuerpo = cuerpoDialogo();
  if (!cuerpo || !c) return;
  const e = estadoDialogo(c);
  const pieza = (sel) => cuerpo.querySelector(sel);
  pieza('.compPrivado').classList.toggle('oculto', !privada(c));
  pieza('.compEnlace').classList.toggle('oculto', !e.enlace);
  pieza('[data-retirar]').classList.toggle('oculto', !e.enlace);
  pieza('[data-retirar]').disabled = ocupado;
  const publicar = pieza('[data-publicar]');
  publicar.textContent = e.boton;
  // Con una respuesta a medias se publicaría sin ella y el enlace se daría por al día.
  publicar.disabled = ocupado || !e.activo || !!(generando && generando.conv === c.id);
  pieza('.compNota').textContent = e.nota;
  pieza('.compDir').value = e.url;
  const dirs = direccionesEnvio(c.titulo || '', e.url, EN_());
  for (const a of cuerpo.querySelectorAll('[data-red]')) {
    if (e.enlace) a.href = dirs[a.dataset.red];
    else a.removeAttribute('href');
  }
  pieza('[data-mas]').classList.toggle('oculto', !(e.enlace && typeof navigator.share === 'function'));
}

// El botón de la barra: sin conversación con mensajes no hace nada.
export function abrirCompartir() {
  const c = conv();
  if (!c || !c.mensajes.length) return;
  pintarCompartir(c);
  abrirDialogo('#dlgCompartir');
}

// Tras publicar, la dirección queda copiada si el navegador deja.
async function copiarNueva(url) {
  try {
    await navigator.clipboard.writeText(url);
    aviso('Enlace copiado');
  } catch {
    aviso('Enlace listo: cópialo desde aquí');
  }
}

async function publicar() {
  const c = conv();
  if (!c || !c.mensajes.length || ocupado) return;
  ocupado = true;
  pintarCompartir(c);
  const n = c.mensajes.length;
  const { estado, j } = await pedirCompartir(cuerpoPublicar(c, idioma()));
  ocupado = false;
  const r = registroTrasPublicar(estado, j, c.compartido, n);
  if (r.registro) {
    c.compartido = r.registro;
    persistir();
  }
  pintarCompartir(conv());
  if (!r.registro) {
    aviso(r.error || FALLO_CREAR);
    return;
  }
  const campo = $('#dlgCompartir .compDir');
  if (campo && conv() === c) campo.select();
  await copiarNueva(r.registro.url);
}

async function retirar() {
  const c = conv();
  if (!c || !c.compartido || ocupado) return;
  ocupado = true;
  pintarCompartir(c);
  const { estado } = await pedirCompartir(cuerpoRetirar(c.compartido));
  ocupado = false;
  const hecho = retiradaHecha(estado);
  if (hecho) {
    delete c.compartido;
    persistir();
  }
  pintarCompartir(conv());
  aviso(hecho ? 'El enlace ya no funciona' : FALLO_RETIRAR);
}

function compartirConElSistema() {
  const c = conv();
  if (!c || !c.compartido || typeof navigator.share !== 'function') return;
  navigator.share({ title: c.titulo || 'Brisel', url: c.compartido.url }).catch(() => { /* cancelado */ });
}

function alPulsar(e) {
  const objetivo = e.target instanceof Element ? e.target : null;
  if (!objetivo) return;
  if (objetivo.closest('[data-publicar]')) publicar();
  else if (objetivo.closest('[data-retirar]')) retirar();
  else if (objetivo.closest('[data-mas]')) compartirConElSistema();
  else if (objetivo.closest('[data-copiar]')) {
    const c = conv();
    if (c && c.compartido) copiar(c.compartido.url, objetivo.closest('[data-copiar]'));
  }
}

// Quitar el enlace de una conversación que se va a borrar: con él se iría la clave y el enlace
// quedaría vivo sin manera de quitarlo. Devuelve si se puede borrar.
export async function quitarAntesDeBorrar(c) {
  if (!confirm('Esta conversación está compartida con un enlace. ¿Quitar también el enlace? Si no lo quitas, quien lo tenga podrá seguir leyéndola y ya no podrás quitarlo.')) return true;
  const { estado } = await pedirCompartir(cuerpoRetirar(c.compartido));
  if (retiradaHecha(estado)) return true;
  aviso('No se ha podido quitar el enlace, así que la conversación no se ha borrado. Inténtalo de nuevo.');
  return false;
}

// Lo mismo al borrar todas: una sola pregunta por todas las compartidas. Si alguna no se puede
// quitar, no se borra nada, para no perder su clave.
export async function quitarAntesDeBorrarTodas(compartidas) {
  if (!confirm('Algunas de tus conversaciones están compartidas con un enlace. ¿Quitar también los enlaces? Si no los quitas, quien los tenga podrá seguir leyéndolas y ya no podrás quitarlos.')) return true;
  const estados = await Promise.all(compartidas.map((c) => pedirCompartir(cuerpoRetirar(c.compartido))));
  // Las que ya no tienen enlace no lo vuelven a preguntar si hay que repetir.
  compartidas.forEach((c, i) => { if (retiradaHecha(estados[i].estado)) delete c.compartido; });
  if (compartidas.every((c) => !c.compartido)) return true;
  persistir();
  aviso('No se han podido quitar todos los enlaces, así que no se ha borrado nada. Inténtalo de nuevo.');
  return false;
}
