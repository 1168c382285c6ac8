// El hilo de mensajes: dibujo de cada mensaje y de la conversación.
import { agruparEnTramos } from './tramos.js';
import { hayGancho, lanzarGancho } from '../../comun/ganchos.js';
import { accionMensaje } from './acciones.js';
import { autoAltura } from './compositor.js';
import { bajar, lectorAlFinal } from './desplazamiento.js';
import { htmlMemoria, htmlRecordatorios } from './extras.js';
import { cerrarLateral } from './lateral.js';
import { acabarVivo, pintarVivo } from './vivo.js';
import { htmlFuentes } from '../markdown/fuentes.js';
import { markdown } from '../markdown/markdown.js';
import { separarRazon } from '../markdown/razon.js';
import { pintarBienvenida } from '../modelos/bienvenida.js';
import { nombreModelo } from '../motores/catalogo.js';
import { aj } from '../nucleo/ajustes.js';
import { conv, ponerActual } from '../nucleo/conversaciones.js';
import { M, generando, instalados, motorListo, ponerAsisNuevo } from '../nucleo/estado.js';
import { editarMensaje } from '../turno/turno.js';
import { $ } from '../../comun/dom.js';
import { esc } from '../../comun/escapar.js';
import { EN_ } from '../../comun/idioma.js';

export const ICO_HILO = {
  copiar: '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true"><rect x="8" y="8" width="12" height="12" rx="2"/><path d="M16 8V6a2 2 0 0 0-2-2H6a2 2 0 0 0-2 2v8a2 2 0 0 0 2 2h2"/></svg>',
  otra: '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true"><path d="M20 11a8 8 0 1 0-2.3 5.7"/><path d="M20 4v7h-7"/></svg>',
  escuchar: '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true"><path d="M4 10v4h4l5 4V6L8 10z"/><path d="M16.5 8.5a5 5 0 0 1 0 7M19 6a8.5 8.5 0 0 1 0 12"/></svg>',
  util: '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true"><path d="M7 11v9H4v-9z"/><path d="M7 11l4-7a2 2 0 0 1 3 2l-1 4h5a2 2 0 0 1 2 2.3l-1.2 6A2 2 0 0 1 16.8 20H7"/></svg>',
  inutil: '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true"><path d="M7 13V4H4v9z"/><path d="M7 13l4 7a2 2 0 0 0 3-2l-1-4h5a2 2 0 0 0 2-2.3l-1.2-6A2 2 0 0 0 16.8 4H7"/></svg>',
  bombilla: '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true"><path d="M9 18h6M10 21h4"/><path d="M12 3a6 6 0 0 0-3.5 10.9c.6.5 1 1.2 1 2.1h5c0-.9.4-1.6 1-2.1A6 6 0 0 0 12 3z"/></svg>',
  reloj: '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M12 7v5l3 2"/></svg>',
};
// Repeticiones de los recordatorios; la página lleva también su forma inglesa.
export const REPETICIONES = {
  diario: ['cada día', 'every day'],
  semanal: ['cada semana', 'every week'],
  mensual: ['cada mes', 'every month'],
  anual: ['cada año', 'every year'],
};
// --- Zona principal ---

// Edición en curso ({ id, indice }): el hilo enseña solo lo anterior al mensaje editado, pero
// lo de después sigue guardado hasta que sale el mensaje nuevo. Salir de la conversación
// deja la edición y todo vuelve a estar a la vista.
export let edicion = null;
export function ponerEdicion(v) { edicion = v; }
function mensajesALaVista(c) {
  if (!c) return [];
  return edicion && edicion.id === c.id ? c.mensajes.slice(0, edicion.indice) : c.mensajes;
}
// Lo que escribió la persona. `visible` vacío es un mensaje sin texto propio (solo un
// documento, por ejemplo): `content`, con el texto extraído, solo vale en mensajes antiguos sin él.
export function textoVisible(m) {
  return String((typeof m.visible === 'string' ? m.visible : m.content) ?? '');
}
export function pintarChat() {
  const main = $('main');
  const hilo = $('#hilo');
  if (!main || !hilo) return;
  main.classList.remove('preparando', 'vacio');
  lanzarGancho('verCompartir');
  lanzarGancho('verSync');
  if (M) lanzarGancho('pintarAsistente');
  hilo.innerHTML = '';
  const c = conv();
  if (edicion && (!c || c.id !== edicion.id)) edicion = null;
  const mensajes = mensajesALaVista(c);
  if (!mensajes.length) {
    // Sin sondear aún el motor no se dibuja nada: así la bienvenida no asoma un instante.
    if (motorListo === null) return;
    if (!motorListo || !instalados.length) {
      pintarBienvenida();
    } else if (hayGancho('pintarInicio')) {
      lanzarGancho('pintarInicio');
    } else {
      main.classList.add('vacio');
    }
    autoAltura(); // en la pantalla de inicio la entrada es más alta
    return;
  }
  const trozo = document.createDocumentFragment();
  mensajes.forEach((m, i) => trozo.appendChild(nodoMensaje(m, i)));
  hilo.appendChild(trozo);
  lanzarGancho('hiloPintado', c);
  autoAltura();
  bajar(true);
}
// Repinta una respuesta y la sigue si el lector estaba al final ANTES de repintar: un trozo
// largo no debe dejarlo atrás. Mientras llega texto el salto es inmediato.
export function repintar(nodo, m, i, vivo) {
  const chat = $('#chat');
  const seguir = lectorAlFinal();
  rellenar(nodo, m, i, vivo);
  if (seguir && chat) chat.scrollTo({ top: chat.scrollHeight, behavior: vivo ? 'instant' : 'smooth' });
}
// --- Un mensaje ---

export function nodoMensaje(m, i) {
  const nodo = document.createElement('div');
  nodo.dataset.i = String(i);
  if (m && m.role === 'user') {
    nodo.className = 'msg yo';
    const burbuja = document.createElement('div');
    burbuja.className = 'burbuja';
    for (const img of Array.isArray(m.images) ? m.images : []) {
      const foto = document.createElement('img');
      foto.src = 'data:image/jpeg;base64,' + String(img);
      // Lo de dentro de la burbuja no lo traduce la capa de idioma: va ya en el de la interfaz.
      foto.alt = EN_() ? 'Attached image' : 'Imagen adjunta';
      foto.className = 'fotoMsg';
      burbuja.appendChild(foto);
    }
    if (m.sinImagen) {
      const nota = document.createElement('div');
      nota.className = 'sinImagen';
      nota.textContent = EN_() ? 'Image: kept only on the device you sent it from' : 'Imagen: se queda solo en el dispositivo donde la enviaste';
      nota.title = EN_() ? 'For privacy, photos aren\'t stored on our servers' : 'Por privacidad, las fotos no se guardan en nuestros servidores';
      burbuja.appendChild(nota);
    }
    for (const nombre of Array.isArray(m.archivos) ? m.archivos : []) {
      const linea = document.createElement('div');
      linea.className = 'archivoMsg';
      linea.textContent = '📄 ' + String(nombre);
      burbuja.appendChild(linea);
    }
    const texto = textoVisible(m);
    if (texto) {
      const p = document.createElement('div');
      p.className = 'textoYo';
      p.textContent = texto;
      burbuja.appendChild(p);
    }
    const editar = document.createElement('button');
    editar.type = 'button';
    editar.className = 'editarMsg';
    // Como la burbuja, el mensaje propio entero queda fuera de la capa de idioma: el botón va ya en
    // el de la interfaz.
    editar.textContent = EN_() ? 'Edit' : 'Editar';
    editar.title = EN_() ? 'Edit and resend' : 'Editar y volver a enviar';
    editar.addEventListener('click', () => {
      editarMensaje(Number(nodo.dataset.i));
    });
    nodo.append(burbuja, editar);
    return nodo;
  }
  nodo.className = 'msg ia';
  nodo.innerHTML = '<span class="punto" aria-hidden="true"></span><div class="texto"></div>';
  rellenar(nodo, m || {}, i, false);
  return nodo;
}
function htmlAcciones(m) {
  let h = '<div class="acciones">' +
    '<button type="button" class="accion" data-accion="copiar">' + ICO_HILO.copiar + '<span>Copiar</span></button>' +
    '<button type="button" class="accion" data-accion="otra">' + ICO_HILO.otra + '<span>Otra respuesta</span></button>';
  if ('speechSynthesis' in window && hayGancho('escuchar')) {
    h += '<button type="button" class="accion" data-accion="escuchar" title="Escuchar la respuesta">' + ICO_HILO.escuchar + '<span>Escuchar</span></button>';
  }
  if (m.idResp) {
    h += '<button type="button" class="accion voto" data-voto="1" title="Respuesta útil" aria-label="Respuesta útil" aria-pressed="' + (m.voto === 1) + '">' + ICO_HILO.util + '</button>' +
      '<button type="button" class="accion voto" data-voto="-1" title="Respuesta no útil" aria-label="Respuesta no útil" aria-pressed="' + (m.voto === -1) + '">' + ICO_HILO.inutil + '</button>';
  }
  const meta = [];
  if (m.modelo) meta.push(esc(nombreModelo(m.modelo)));
  const v = Number(m.velocidad);
  if (m.velocidad != null && Number.isFinite(v) && v > 0) meta.push(Math.round(v) + ' palabras/s aprox.');
  if (meta.length) h += '<span class="metaMsg">' + meta.join(' · ') + '</span>';
  return h + '</div>';
}
// Dónde poner el punto que late: tras el último bloque de texto, nunca dentro de un bloque de
// código. Devuelve el elemento marcado (o null).
export function marcarCursor(respuesta) {
  let el = respuesta && respuesta.lastElementChild;
  if (el && el.classList.contains('tramo')) el = el.lastElementChild;
  while (el && (el.tagName === 'UL' || el.tagName === 'OL' || el.tagName === 'BLOCKQUOTE') && el.lastElementChild) {
    el = el.lastElementChild;
  }
  if (!el || el.classList.contains('codigo') || el.tagName === 'TABLE') return null;
  el.classList.add('cursor');
  return el;
}
export function htmlRazon(nodo, razon, pensando) {
  // Si el lector abrió o cerró el razonamiento, se respeta en cada repintado.
  const abierto = nodo.dataset.razon ? nodo.dataset.razon === 'abierto' : pensando;
  return '<details class="razon"' + (abierto ? ' open' : '') + '><summary>' + (pensando ? 'Pensando' : 'Razonamiento') +
    '</summary><div class="razonTxt">' + esc(razon) + '</div></details>';
}
export function rellenar(nodo, m, i, vivo) {
  const punto = nodo.querySelector('.punto');
  if (punto) punto.classList.toggle('respira', !!vivo);
  const caja = nodo.querySelector('.texto');
  if (!caja) return;
  nodo.dataset.i = String(i);
  conectarMensaje(nodo, caja, m);
  const { texto, razon } = separarRazon(m);
  if (vivo && !m.error) {
    pintarVivo(nodo, caja, m, texto, razon);
    return;
  }
  // Lo ya dibujado en vivo se queda si sigue valiendo; lo demás se dibuja entero.
  const conservada = !vivo && !m.error ? acabarVivo(nodo, texto, m.citas) : null;
  nodo._vivo = null;
  const antes = razon && aj.pensar ? htmlRazon(nodo, razon, !!vivo && !texto) : '';
  let cuerpo = '';
  if (m.error) cuerpo = '<div class="error" role="alert">' + esc(m.error) + '</div>';
  else if (vivo && !texto) cuerpo = '<p class="pensando">' + esc(m.estado || 'Pensando…') + '</p>';
  else if (!conservada) cuerpo = '<div class="respuesta">' + markdown(texto, m.citas) + '</div>';
  let h = htmlFuentes(m);
  if (!vivo) {
    if (m.aviso) h += '<div class="avisoMsg">' + esc(m.aviso) + '</div>';
    if (m.memoria) h += htmlMemoria(m.memoria);
    h += htmlRecordatorios(m.recordatorios);
    h += htmlAcciones(m);
    const c = conv();
    if (m.aviso && String(m.aviso).includes('cortado') && c && c.mensajes[c.mensajes.length - 1] === m) {
      h += '<button type="button" class="btn peq continuar">Continuar la respuesta</button>';
    }
  }
  if (!conservada) {
    caja.innerHTML = antes + cuerpo + h;
    const respuesta = caja.querySelector(':scope > .respuesta');
    if (respuesta) agruparEnTramos(respuesta);
    return;
  }
  // Sin sacar la respuesta del documento: se cambia solo lo que la rodea.
  for (const n of [...caja.childNodes]) if (n !== conservada) n.remove();
  conservada.insertAdjacentHTML('beforebegin', antes);
  conservada.insertAdjacentHTML('afterend', h);
}
function conectarMensaje(nodo, caja, m) {
  if (!nodo._conectado) {
    nodo._conectado = true;
    caja.addEventListener('click', (e) => accionMensaje(e, nodo));
  }
  nodo._m = m;
}
export function nuevaConversacion() {
  if (generando) generando.abort();
  ponerActual(null);
  ponerAsisNuevo('general');
  cerrarLateral();
  lanzarGancho('pintarLista');
  pintarChat();
  const entrada = $('#entrada');
  if (entrada) entrada.focus();
}
