// Un turno de conversación: enviar, recibir, regenerar y editar.
import { vivoAtrasado } from '../hilo/vivo.js';
import { anunciarRespuesta } from '../hilo/anuncio.js';
import { cederTurno } from '../../comun/ceder-turno.js';
import { hayGancho, lanzarGancho } from '../../comun/ganchos.js';
import { pintarAdjuntos } from '../adjuntos/adjuntos.js';
import { autoAltura } from '../hilo/compositor.js';
import { bajar } from '../hilo/desplazamiento.js';
import { edicion, nodoMensaje, pintarChat, ponerEdicion, rellenar, repintar, textoVisible } from '../hilo/hilo.js';
import { notaModo } from '../inicio/modos.js';
import { separarRazon } from '../markdown/razon.js';
import { abrirModelos } from '../modelos/dialogo.js';
import { claveModelo } from '../motores/catalogo.js';
import { MotorNube } from '../motores/nube.js';
import { aj } from '../nucleo/ajustes.js';
import { aviso } from '../nucleo/aviso.js';
import { actual, conv, convs, persistir, ponerActual, sinGuardar } from '../nucleo/conversaciones.js';
import { RESPONDIENDO_FUERA, reservarTurno, respondidaFuera } from './dueno.js';
import { invitarACuenta, ofrecerPlanes } from '../nucleo/dialogos.js';
import { M, adjuntos, asisNuevo, generando, instalados, motorListo, ponerAdjuntos, ponerGenerando } from '../nucleo/estado.js';
import { mensajesParaModelo } from './para-el-modelo.js';
import { SIN_MODELO, SIN_NUBE, VACIA_LOCAL, VACIA_NUBE, textoDeFallo, textoEspera } from './textos.js';
import { MAX_MENSAJES_TITULO, cortarTitulo, ponerTitulo } from './titulo.js';
import { $ } from '../../comun/dom.js';
import { nuevaId } from '../../comun/ids.js';
import { urlWeb } from '../../comun/url-segura.js';

const PINTADO_MIN = 60; // ms entre el final de un repintado en vivo y el siguiente
const TICK_ESPERA = 1000;
const PAUSA_CUENTA = 350; // ms antes de abrir la invitación o los planes tras un rechazo de la nube
const CONFIRMAR_EDICION = 'Se borrarán los mensajes posteriores de esta conversación. ¿Editar y volver a enviar?';
const ICO_ENVIAR = '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true"><path d="M12 19V5M6 11l6-6 6 6"/></svg>';
const ICO_PARAR = '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true"><rect x="7" y="7" width="10" height="10" rx="2" fill="currentColor" stroke="none"/></svg>';
// Tarjeta patrocinada que llegó con la respuesta; se enseña al terminar el turno.
export let anuncioPend = null;
// --- Botón de enviar ---

export function actualizarEnviar() {
  const b = $('#enviar');
  if (!b) return;
  const entrada = $('#entrada');
  const vacio = !(entrada && entrada.value.trim()) && !adjuntos.length;
  b.disabled = !generando && vacio;
  const parar = !!generando;
  if (b.classList.contains('parar') === parar && b.dataset.pintado) return;
  b.dataset.pintado = '1';
  b.classList.toggle('parar', parar);
  b.setAttribute('aria-label', parar ? 'Detener' : 'Enviar');
  const ico = $('#icoEnviar');
  if (ico) ico.innerHTML = parar ? ICO_PARAR : ICO_ENVIAR;
}
// --- Enviar ---

// Otra pestaña está respondiendo `c`: aquí no empieza otro turno, se dice y no se toca nada.
function enOtraPestana(c) {
  if (!c || !respondidaFuera(c.id)) return false;
  aviso(RESPONDIENDO_FUERA);
  return true;
}

// ¿Hay motor listo y un modelo elegido e instalado? Si no, lo dice y no se toca nada.
function motorPreparado() {
  const id = M ? aj[claveModelo()] : '';
  if (M && motorListo === true && id && instalados.some((x) => x && x.id === id)) return true;
  if (M === MotorNube) {
    aviso(SIN_NUBE);
  } else {
    aviso(SIN_MODELO);
    abrirModelos();
  }
  return false;
}
export function enviar() {
  if (generando) {
    generando.abort();
    return;
  }
  const entrada = $('#entrada');
  const texto = entrada ? entrada.value.trim() : '';
  if (texto && typeof window.sugerirIdioma === 'function') {
    try { window.sugerirIdioma(texto); } catch { /* la sugerencia nunca impide enviar */ }
  }
  if (!texto && !adjuntos.length) return;

  if (!motorPreparado()) return;
  if (enOtraPestana(conv())) return;

  let c = conv();
  // Sale el mensaje editado: ahora sí se quita lo que venía detrás.
  if (c && edicion && edicion.id === c.id) c.mensajes = c.mensajes.slice(0, edicion.indice);
  ponerEdicion(null);
  if (!c) {
    c = { id: nuevaId(), titulo: '', mensajes: [], fecha: Date.now(), asistente: asisNuevo || 'general' };
    if (sinGuardar()) c.temporal = true;
    convs.unshift(c);
    ponerActual(c.id);
  }

  const imagenes = adjuntos.filter((a) => a.tipo === 'img');
  const documentos = adjuntos.filter((a) => a.tipo === 'txt');
  const pdfs = adjuntos.filter((a) => a.tipo === 'pdf');

  let content = texto || (imagenes.length ? 'Describe esta imagen.' : 'Resume este documento.');
  if (documentos.length) {
    const bloques = documentos.map((d) => 'Documento «' + d.nombre + '»:\n"""\n' + d.datos + '\n"""');
    content = bloques.join('\n\n') + '\n\n' + content;
  }
  const u = { role: 'user', content, visible: texto };
  if (imagenes.length) u.images = imagenes.map((a) => a.datos);
  const nombres = [...documentos, ...pdfs].map((a) => a.nombre);
  if (nombres.length) u.archivos = nombres;
  if (pdfs.length) u.pdfs = pdfs.map((a) => a.id);
  c.mensajes.push(u);

  if (!c.titulo) {
    const base = texto || (documentos[0] && documentos[0].nombre) || (pdfs[0] && pdfs[0].nombre) || 'Imagen';
    c.titulo = cortarTitulo(base);
  }
  c.fecha = Date.now();
  const pos = convs.indexOf(c);
  if (pos > 0) {
    convs.splice(pos, 1);
    convs.unshift(c);
  }

  lanzarGancho('pararDictado');
  if (entrada) {
    entrada.value = '';
    autoAltura();
  }
  ponerAdjuntos([]);
  pintarAdjuntos();
  persistir(c.id);
  lanzarGancho('pintarLista');
  pintarChat();
  return responder(c);
}
// --- La respuesta ---

// Junta un trozo del flujo con el mensaje en curso.
export function absorber(m, x) {
  if (!x || typeof x !== 'object') return;
  if (x.texto) m.texto += String(x.texto);
  if (x.razon) m.razon += String(x.razon);
  if (typeof x.velocidad === 'number' && Number.isFinite(x.velocidad)) m.velocidad = x.velocidad;
  if (x.id != null && x.id !== '') m.idResp = String(x.id);
  for (const k of ['estado', 'aviso', 'memoria', 'recordatorios']) if (x[k] !== undefined) m[k] = x[k];
  if (x.anuncio) anuncioPend = x.anuncio;
  if (Array.isArray(x.fuentes)) {
    const buenas = x.fuentes.filter((f) => f && urlWeb(f.url)).map((f) => ({ url: f.url, titulo: String(f.titulo ?? '') }));
    if (buenas.length) m.fuentes = (m.fuentes || []).concat(buenas);
  }
  const cita = x.cita;
  if (cita && urlWeb(cita.url) && /^\d+$/.test(String(cita.n))) {
    const n = String(Number(cita.n));
    if (!m.citas) m.citas = {};
    m.citas[n] = { url: cita.url, titulo: String(cita.titulo ?? '') };
    const marca = '[^' + n + ']';
    if (!m.texto.endsWith(marca)) m.texto += marca;
  }
}
// Rechazo con `codigo` de la nube: la invitación a entrar ("cuenta") o los planes.
function trasRechazo(codigo) {
  setTimeout(() => {
    if (codigo === 'cuenta') invitarACuenta();
    else ofrecerPlanes(true);
  }, PAUSA_CUENTA);
}
async function responder(c) {
  const motor = M;
  const nube = motor === MotorNube;
  const id = aj[claveModelo()];
  const m = { role: 'assistant', texto: '', razon: '', content: '', modelo: id, modo: nube ? 'nube' : 'privado' };
  c.mensajes.push(m);
  const i = c.mensajes.length - 1;

  // El turno escribe en su conversación aunque el usuario abra otra; solo se dibuja si está a la vista.
  let nodo = null;
  const nodoVivo = () => {
    if (actual !== c.id) return null;
    if (nodo && nodo.isConnected) return nodo;
    const hilo = $('#hilo');
    nodo = hilo ? hilo.querySelector('.msg.ia[data-i="' + i + '"]') : null;
    return nodo;
  };
  if (actual === c.id) {
    const hilo = $('#hilo');
    if (hilo) {
      nodo = nodoMensaje(m, i);
      hilo.appendChild(nodo);
      rellenar(nodo, m, i, true);
      bajar(true);
    }
  }

  const ctl = new AbortController();
  // Qué conversación se está escribiendo: la sincronización y la lista no deben tocarla.
  ctl.conv = c.id;
  ponerGenerando(ctl);
  // El turno es de esta pestaña mientras dura. Si otra lo tomó en el mismo instante, este se
  // corta sin respuesta: la pregunta se queda y la respuesta llega de la otra.
  const turno = reservarTurno(c.id);
  turno.concedido.then((mio) => {
    if (mio) return;
    ctl.otraPestana = true;
    ctl.abort();
  });
  actualizarEnviar();
  if (nube) lanzarGancho('empezarEmpujes');

  let terminado = false;
  // Como mucho un repintado por fotograma y cada 60 ms, contados desde que acabó el anterior:
  // lo que llegue entre medias sale en el siguiente. Con la pestaña oculta no se pinta nada
  // hasta volver (o hasta el dibujo final).
  let ultimo = 0;
  let pendiente = false;
  const enFotograma = () => {
    if (terminado) return;
    if (performance.now() - ultimo < PINTADO_MIN) {
      requestAnimationFrame(enFotograma);
      return;
    }
    pendiente = false;
    const n = nodoVivo();
    if (n) repintar(n, m, i, true);
    ultimo = performance.now();
    if (vivoAtrasado(n)) pintarPronto();
  };
  const pintarPronto = () => {
    if (pendiente || terminado) return;
    pendiente = true;
    requestAnimationFrame(enFotograma);
  };

  const inicio = Date.now();
  let reloj = null;
  try {
    const mensajes = await mensajesParaModelo(c, m, motor);
    if (!nube) {
      reloj = setInterval(() => {
        const s = Math.round((Date.now() - inicio) / 1000);
        if (m.estado && m.estado.includes('Cargando el modelo')) return;
        m.estado = textoEspera(s, !!m.razon);
        pintarPronto();
      }, TICK_ESPERA);
    }
    const prog = (p, texto) => {
      m.estado = p != null && p < 100 ? 'Cargando el modelo… ' + p + ' %' : String(texto ?? '');
      pintarPronto();
    };
    for await (const x of motor.chat(id, mensajes, ctl.signal, prog)) {
      if (ctl.signal.aborted) break;
      absorber(m, x);
      if (reloj && separarRazon(m).texto) {
        clearInterval(reloj);
        reloj = null;
      }
      pintarPronto();
    }
  } catch (e) {
    if (e && e.codigo) trasRechazo(e.codigo);
    if (!ctl.signal.aborted) m.error = textoDeFallo(e, nube);
  }
  clearInterval(reloj);
  terminado = true;
  // El dibujo en vivo se pone al día antes del dibujo final: lo que llegó de golpe se fija a
  // trozos, uno por fotograma, y así ni él ni ningún repintado es una tarea larga. Con la
  // pestaña oculta no hay fotogramas: se dibuja entero sin esperar.
  for (let n = nodoVivo(); n && !m.error && !document.hidden; n = nodoVivo()) {
    repintar(n, m, i, true);
    if (!vivoAtrasado(n)) break;
    await new Promise((seguir) => { requestAnimationFrame(() => seguir()); setTimeout(seguir, 250); });
  }
  const cancelado = ctl.signal.aborted;
  if (ctl.otraPestana) {
    const pos = c.mensajes.indexOf(m);
    if (pos >= 0) c.mensajes.splice(pos, 1);
    nodoVivo()?.remove();
    if (generando === ctl) ponerGenerando(null);
    turno.soltar();
    persistir(c.id);
    actualizarEnviar();
    if (nube) lanzarGancho('pararEmpujes');
    aviso(RESPONDIENDO_FUERA);
    return;
  }

  // Respuesta vacía: se pide una vez más en silencio (sin razonar, fuera de la nube).
  if (!m.error && !cancelado && !separarRazon(m).texto.trim()) {
    if (!c._reintento) {
      c._reintento = true;
      const pos = c.mensajes.indexOf(m);
      if (pos >= 0) c.mensajes.splice(pos, 1);
      const n = nodoVivo();
      if (n) n.remove();
      if (generando === ctl) ponerGenerando(null);
      turno.soltar();
      const ajustes = aj;
      const razonar = ajustes.razonar;
      if (!nube) ajustes.razonar = false;
      try {
        return await responder(c);
      } finally {
        if (!nube) ajustes.razonar = razonar;
      }
    }
    m.error = nube ? VACIA_NUBE : VACIA_LOCAL;
  }

  delete c._reintento;
  m.content = separarRazon(m).texto;
  if (!m.razon) delete m.razon;
  delete m.estado;
  if (generando === ctl) ponerGenerando(null);
  lanzarGancho('verCompartir');
  const n = nodoVivo();
  if (n) repintar(n, m, i, false);
  anunciarRespuesta(n);
  // Guardar una respuesta larga va en otra tarea que el dibujo final: juntos no cabrían en un
  // fotograma. El botón vuelve a «Enviar» cuando ya está guardada.
  await cederTurno();
  await persistir(c.id);
  turno.soltar();
  actualizarEnviar();
  lanzarGancho('pararEmpujes');

  let tarjeta = false;
  if (anuncioPend && !m.error && !cancelado && n && hayGancho('tarjetaAnuncio')) {
    lanzarGancho('tarjetaAnuncio', n, anuncioPend);
    tarjeta = true;
  }
  anuncioPend = null;

  if (nube) {
    try { await MotorNube.listo(); } catch { /* se queda como estaba */ }
    lanzarGancho('pintarCuenta');
    notaModo();
    const n2 = nodoVivo();
    if (!m.error && !tarjeta && n2) lanzarGancho('tarjetaEmpujon', n2);
    const ayudantes = c.mensajes.length <= MAX_MENSAJES_TITULO;
    if (!m.error && m.content.trim() && !c.tituloManual && !c.tituloAuto && ayudantes) ponerTitulo(c);
  }
}
// --- Alrededor del turno ---

export function regenerar(i) {
  if (generando) return;
  const c = conv();
  if (!c || !(i >= 0) || i >= c.mensajes.length || !motorPreparado()) return;
  if (enOtraPestana(c)) return;
  ponerEdicion(null);
  c.mensajes = c.mensajes.slice(0, i);
  persistir(c.id);
  pintarChat();
  if (!c.mensajes.length || c.mensajes[c.mensajes.length - 1].role !== 'user') return;
  return responder(c);
}
export function editarMensaje(i) {
  if (generando) return;
  const c = conv();
  const m = c && c.mensajes[i];
  if (!m || m.role !== 'user') return;
  if (c.mensajes.length - i - 1 > 1 && !confirm(CONFIRMAR_EDICION)) return;
  const imagenes = Array.isArray(m.images) ? m.images : [];
  const ids = Array.isArray(m.pdfs) ? m.pdfs : [];
  const archivos = Array.isArray(m.archivos) ? m.archivos : [];
  // Los nombres de los PDF son los últimos de `archivos`, en orden.
  const nombresPdf = archivos.slice(Math.max(0, archivos.length - ids.length));
  const desfase = ids.length - nombresPdf.length;
  ponerAdjuntos([
    ...imagenes.map((datos, k) => ({ tipo: 'img', nombre: 'imagen-' + (k + 1) + '.jpg', datos })),
    ...ids.map((id, k) => ({ tipo: 'pdf', nombre: (k >= desfase && nombresPdf[k - desfase]) || 'documento.pdf', id })),
  ]);
  // Lo de después se conserva hasta que salga el mensaje editado.
  ponerEdicion({ id: c.id, indice: i });
  const entrada = $('#entrada');
  if (entrada) entrada.value = textoVisible(m);
  autoAltura();
  pintarAdjuntos();
  pintarChat();
  if (entrada) entrada.focus();
}
export function votar(m, v, nodo) {
  if (!m || m.voto === v) return;
  m.voto = v;
  persistir();
  if (nodo) rellenar(nodo, m, Number(nodo.dataset.i), false);
  fetch('/nube/votar', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ id: m.idResp, voto: v }) })
    .catch(() => {});
  aviso(v > 0 ? 'Gracias por tu valoración' : 'Gracias. Nos ayuda a mejorar');
}
