// Turno de conversación: la pregunta del usuario, la lista de mensajes para el modelo, la
// respuesta en flujo dibujada en vivo y todo lo que la rodea (parar, otra respuesta, editar,
// título automático en la nube, errores en español y votos). Este archivo solo define.

const PINTADO_MIN = 60; // ms entre el final de un repintado en vivo y el siguiente
const TICK_ESPERA = 1000;
const PAUSA_CUENTA = 350; // ms antes de abrir la invitación o los planes tras un rechazo de la nube
const LARGO_TITULO = 52;
const LARGO_RESPUESTA_TITULO = 600;
const MAX_MENSAJES_TITULO = 4;

const SIN_NUBE = 'Brisel Nube no está disponible ahora mismo';
const SIN_MODELO = 'Primero descarga un modelo';
const RED_NUBE = 'No hay conexión con Brisel Nube. Comprueba tu internet o usa el modo Privado.';
const RED_LOCAL = 'Se ha perdido la conexión con Brisel. Si cerraste la app, vuelve a abrirla.';
const VACIA_NUBE = 'Brisel Nube no ha podido responder. Pulsa «Otra respuesta» para intentarlo de nuevo.';
const VACIA_LOCAL = 'El modelo no ha devuelto ninguna respuesta. Pulsa «Otra respuesta» o prueba con otro modelo en Modelos.';
const NOTA_PDF_PERDIDO = '(Nota: algún PDF de este mensaje ya no está disponible en este dispositivo.)';
const CONFIRMAR_EDICION = 'Se borrarán los mensajes posteriores de esta conversación. ¿Editar y volver a enviar?';

const ICO_ENVIAR = '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true"><path d="M12 19V5M6 11l6-6 6 6"/></svg>';
const ICO_PARAR = '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true"><rect x="7" y="7" width="10" height="10" rx="2" fill="currentColor" stroke="none"/></svg>';

// Tarjeta patrocinada que llegó con la respuesta; se enseña al terminar el turno.
let anuncioPend = null;

// --- Botón de enviar ---

function actualizarEnviar() {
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

// --- Textos ---

function traducirError(texto) {
  const t = String(texto ?? '');
  if (/not found|pull/i.test(t)) return 'Este modelo no está instalado. Descárgalo en Modelos.';
  if (/memory|oom|requires more system memory/i.test(t)) return 'No hay memoria suficiente para este modelo. Prueba con uno más pequeño en Modelos.';
  if (/does not support images|vision/i.test(t)) return 'Este modelo no entiende imágenes. Elige Brisel Estándar o Visión.';
  if (/device[\s\S]*lost|gpu/i.test(t)) return 'La tarjeta gráfica se ha quedado sin memoria. Recarga la página y prueba con un modelo más pequeño.';
  return 'Algo ha fallado: ' + t;
}

// Fallos de red de los navegadores: Chromium, Firefox y Safari, al pedir y a media lectura.
function esFalloDeRed(texto) {
  return /failed to fetch|networkerror|load failed|network error|error in (?:the )?body stream|network connection was lost|ERR_(?:NETWORK|INTERNET|CONNECTION)/i.test(String(texto ?? ''));
}

// Texto de espera mientras no llega la respuesta (solo en modo Privado).
function textoEspera(segundos, razonando) {
  if (razonando) return 'Razonando antes de responder… ' + segundos + ' s';
  if (segundos < 3) return 'Pensando…';
  let t = 'Preparando el modelo en tu equipo… ' + segundos + ' s';
  if (segundos > 8) t += ' (la primera respuesta tarda más: se está cargando en memoria)';
  return t;
}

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

function urlWeb(u) {
  return typeof u === 'string' && /^https?:\/\//i.test(u);
}

function cortarTitulo(t) {
  return Array.from(String(t).replace(/\s+/g, ' ').trim()).slice(0, LARGO_TITULO).join('');
}

// --- Enviar ---

// ¿Hay motor listo y un modelo elegido e instalado? Si no, lo dice y no se toca nada.
function motorPreparado() {
  const id = M ? aj[claveModelo()] : '';
  if (M && motorListo === true && id && instalados.some((x) => x && x.id === id)) return true;
  if (M === MotorNube) {
    aviso(SIN_NUBE);
  } else {
    aviso(SIN_MODELO);
    if (typeof abrirModelos === 'function') abrirModelos();
  }
  return false;
}

function enviar() {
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

  let c = conv();
  // Sale el mensaje editado: ahora sí se quita lo que venía detrás.
  if (c && edicion && edicion.id === c.id) c.mensajes = c.mensajes.slice(0, edicion.indice);
  edicion = null;
  if (!c) {
    c = { id: nuevaId(), titulo: '', mensajes: [], fecha: Date.now(), asistente: asisNuevo || 'general' };
    if (sinGuardar()) c.temporal = true;
    convs.unshift(c);
    actual = c.id;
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

  if (entrada) {
    entrada.value = '';
    autoAltura();
  }
  adjuntos = [];
  if (typeof pintarAdjuntos === 'function') pintarAdjuntos();
  persistir();
  if (typeof pintarLista === 'function') pintarLista();
  pintarChat();
  return responder(c);
}

// --- Lista de mensajes para el modelo ---

async function pdfsDeMensaje(ids) {
  const leidos = await Promise.all(ids.map((id) => Promise.resolve()
    .then(() => idb.leer(id))
    .then((v) => (typeof v === 'string' && v ? v : null), () => null)));
  return { docs: leidos.filter(Boolean), faltan: leidos.some((v) => !v) };
}

// Se construye de nuevo en cada turno y nunca se guarda. `nueva` es la respuesta en curso.
async function mensajesParaModelo(c, nueva, motor = M) {
  const nube = motor === MotorNube;
  const lista = [];
  if (!nube) lista.push({ role: 'system', content: instruccionesBase() });
  if (typeof asistentePor === 'function') {
    const a = asistentePor(c.asistente);
    const instr = a && typeof a.instr === 'string' ? a.instr.trim() : '';
    if (instr) lista.push({ role: 'system', content: instr });
  }
  const sistema = typeof aj.sistema === 'string' ? aj.sistema.trim() : '';
  if (sistema && sistema !== SISTEMA_DEF) lista.push({ role: 'system', content: sistema });
  if (typeof textoPerfil === 'function') {
    const perfil = String(textoPerfil() || '').trim();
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

// --- La respuesta ---

// Junta un trozo del flujo con el mensaje en curso.
function absorber(m, x) {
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

function abrirDialogo(sel) {
  const d = $(sel);
  if (d && !d.open && typeof d.showModal === 'function') d.showModal();
}

// Rechazo con `codigo` de la nube: la invitación a entrar ("cuenta") o los planes.
function trasRechazo(codigo) {
  setTimeout(() => {
    if (codigo === 'cuenta') {
      if (typeof pedirCuenta === 'function') pedirCuenta();
      else abrirDialogo('#dlgCrearCuenta');
    } else if (typeof abrirPlanes === 'function') {
      abrirPlanes(true);
    } else {
      abrirDialogo('#dlgPlanes');
    }
  }, PAUSA_CUENTA);
}

function textoDeFallo(e, nube) {
  const texto = String((e && e.message) || e || '');
  if (e && e.limpio) return texto;
  if (esFalloDeRed(texto)) return nube ? RED_NUBE : RED_LOCAL;
  return traducirError(texto);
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
  generando = ctl;
  actualizarEnviar();
  if (nube && typeof empezarEmpujes === 'function') empezarEmpujes();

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
  terminado = true;
  clearInterval(reloj);
  const cancelado = ctl.signal.aborted;

  // Respuesta vacía: se pide una vez más en silencio (sin razonar, fuera de la nube).
  if (!m.error && !cancelado && !separarRazon(m).texto.trim()) {
    if (!c._reintento) {
      c._reintento = true;
      const pos = c.mensajes.indexOf(m);
      if (pos >= 0) c.mensajes.splice(pos, 1);
      const n = nodoVivo();
      if (n) n.remove();
      if (generando === ctl) generando = null;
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
  if (generando === ctl) generando = null;
  actualizarEnviar();
  if (typeof verCompartir === 'function') verCompartir();
  persistir();
  const n = nodoVivo();
  if (n) repintar(n, m, i, false);
  if (typeof pararEmpujes === 'function') pararEmpujes();

  let tarjeta = false;
  if (anuncioPend && !m.error && !cancelado && n && typeof tarjetaAnuncio === 'function') {
    tarjetaAnuncio(n, anuncioPend);
    tarjeta = true;
  }
  anuncioPend = null;

  if (nube) {
    try { await MotorNube.listo(); } catch { /* se queda como estaba */ }
    if (typeof pintarCuenta === 'function') pintarCuenta();
    if (typeof notaModo === 'function') notaModo();
    const n2 = nodoVivo();
    if (!m.error && !tarjeta && n2 && typeof tarjetaEmpujon === 'function') tarjetaEmpujon(n2);
    const ayudantes = c.mensajes.length <= MAX_MENSAJES_TITULO;
    if (!m.error && m.content.trim() && !c.tituloManual && !c.tituloAuto && ayudantes) ponerTitulo(c);
  }
}

// --- Alrededor del turno ---

function regenerar(i) {
  if (generando) return;
  const c = conv();
  if (!c || !(i >= 0) || i >= c.mensajes.length || !motorPreparado()) return;
  edicion = null;
  c.mensajes = c.mensajes.slice(0, i);
  persistir();
  pintarChat();
  if (!c.mensajes.length || c.mensajes[c.mensajes.length - 1].role !== 'user') return;
  return responder(c);
}

function editarMensaje(i) {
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
  adjuntos = [
    ...imagenes.map((datos, k) => ({ tipo: 'img', nombre: 'imagen-' + (k + 1) + '.jpg', datos })),
    ...ids.map((id, k) => ({ tipo: 'pdf', nombre: (k >= desfase && nombresPdf[k - desfase]) || 'documento.pdf', id })),
  ];
  // Lo de después se conserva hasta que salga el mensaje editado.
  edicion = { id: c.id, indice: i };
  const entrada = $('#entrada');
  if (entrada) entrada.value = m.visible || m.content || '';
  autoAltura();
  if (typeof pintarAdjuntos === 'function') pintarAdjuntos();
  else actualizarEnviar();
  pintarChat();
  if (entrada) entrada.focus();
}

async function ponerTitulo(c) {
  const pregunta = c.mensajes.find((x) => x && x.role === 'user');
  const respuesta = c.mensajes.find((x) => x && x.role === 'assistant');
  const cuerpo = {
    pregunta: (pregunta && pregunta.visible) || c.titulo || '',
    respuesta: String((respuesta && respuesta.content) || '').slice(0, LARGO_RESPUESTA_TITULO),
    idioma: idioma(),
  };
  try {
    const r = await fetch('/nube/titulo', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(cuerpo) });
    if (!r.ok) return;
    const j = await r.json();
    const titulo = j && typeof j.titulo === 'string' ? j.titulo.trim() : '';
    // Un nombre puesto a mano mientras tanto gana siempre.
    if (!titulo || c.tituloManual) return;
    c.titulo = titulo;
    c.tituloAuto = true;
    persistir();
    if (typeof pintarLista === 'function') pintarLista();
  } catch { /* se queda el título local */ }
}

function votar(m, v, nodo) {
  if (!m || m.voto === v) return;
  m.voto = v;
  persistir();
  if (nodo) rellenar(nodo, m, Number(nodo.dataset.i), false);
  fetch('/nube/votar', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ id: m.idResp, voto: v }) })
    .catch(() => {});
  aviso(v > 0 ? 'Gracias por tu valoración' : 'Gracias. Nos ayuda a mejorar');
}
