// Hilo de la conversación y controles del compositor: qué enseña la zona principal, cómo se
// dibuja cada mensaje (muchas veces por segundo mientras llega una respuesta), el menú
// flotante y los atajos de teclado. Este archivo solo define; `conectarHilo` pone los oyentes.

const SEGUIR_HASTA = 120; // px: el hilo sigue al texto nuevo solo si el lector está así de cerca del final
const BOTON_FINAL_DESDE = 300; // px: desde aquí se ofrece el botón de ir al final
const ALTO_MAX_ENTRADA = 240;
const MENU_ALTO_MIN = 160;
const MENU_MARGEN = 8;
const MENU_RESERVA = 16; // px libres al medir el sitio de arriba y de abajo
const PAUSA_MEMORIA = 60; // ms entre abrir Ajustes y llevar la vista a la memoria
const TEXTO_CONTINUAR = 'Continúa exactamente donde lo dejaste.';
const PAUSA_COPIADO = 1300; // ms que el botón dice «Copiado»

const ICO_HILO = {
  copiar: '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true"><rect x="8" y="8" width="12" height="12" rx="2"/><path d="M16 8V6a2 2 0 0 0-2-2H6a2 2 0 0 0-2 2v8a2 2 0 0 0 2 2h2"/></svg>',
  otra: '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true"><path d="M20 11a8 8 0 1 0-2.3 5.7"/><path d="M20 4v7h-7"/></svg>',
  escuchar: '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true"><path d="M4 10v4h4l5 4V6L8 10z"/><path d="M16.5 8.5a5 5 0 0 1 0 7M19 6a8.5 8.5 0 0 1 0 12"/></svg>',
  util: '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true"><path d="M7 11v9H4v-9z"/><path d="M7 11l4-7a2 2 0 0 1 3 2l-1 4h5a2 2 0 0 1 2 2.3l-1.2 6A2 2 0 0 1 16.8 20H7"/></svg>',
  inutil: '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true"><path d="M7 13V4H4v9z"/><path d="M7 13l4 7a2 2 0 0 0 3-2l-1-4h5a2 2 0 0 0 2-2.3l-1.2-6A2 2 0 0 0 16.8 4H7"/></svg>',
  bombilla: '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true"><path d="M9 18h6M10 21h4"/><path d="M12 3a6 6 0 0 0-3.5 10.9c.6.5 1 1.2 1 2.1h5c0-.9.4-1.6 1-2.1A6 6 0 0 0 12 3z"/></svg>',
  reloj: '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M12 7v5l3 2"/></svg>',
};

// Repeticiones de los recordatorios; la página lleva también su forma inglesa.
const REPETICIONES = {
  diario: ['cada día', 'every day'],
  semanal: ['cada semana', 'every week'],
  mensual: ['cada mes', 'every month'],
  anual: ['cada año', 'every year'],
};

// --- Zona principal ---

// Edición en curso ({ id, indice }): el hilo enseña solo lo anterior al mensaje editado, pero
// lo de después sigue guardado hasta que sale el mensaje nuevo. Salir de la conversación
// deja la edición y todo vuelve a estar a la vista.
let edicion = null;

function mensajesALaVista(c) {
  if (!c) return [];
  return edicion && edicion.id === c.id ? c.mensajes.slice(0, edicion.indice) : c.mensajes;
}

function pintarChat() {
  const main = $('main');
  const hilo = $('#hilo');
  if (!main || !hilo) return;
  main.classList.remove('preparando', 'vacio');
  if (typeof verCompartir === 'function') verCompartir();
  if (M && typeof pintarAsistente === 'function') pintarAsistente();
  hilo.innerHTML = '';
  const c = conv();
  if (edicion && (!c || c.id !== edicion.id)) edicion = null;
  const mensajes = mensajesALaVista(c);
  if (!mensajes.length) {
    // Sin sondear aún el motor no se dibuja nada: así la bienvenida no asoma un instante.
    if (motorListo === null) return;
    if (!motorListo || !instalados.length) {
      if (typeof pintarBienvenida === 'function') pintarBienvenida();
    } else if (typeof pintarInicio === 'function') {
      pintarInicio();
    } else {
      main.classList.add('vacio');
    }
    autoAltura(); // en la pantalla de inicio la entrada es más alta
    return;
  }
  const trozo = document.createDocumentFragment();
  mensajes.forEach((m, i) => trozo.appendChild(nodoMensaje(m, i)));
  hilo.appendChild(trozo);
  autoAltura();
  bajar(true);
}

function distanciaAlFinal(chat) {
  return chat.scrollHeight - chat.scrollTop - chat.clientHeight;
}

// Tras una bajada suave, mientras dura el desplazamiento el lector cuenta como al final.
const DURACION_BAJADA = 700;
let bajandoHasta = 0;

function lectorAlFinal() {
  const chat = $('#chat');
  return !!chat && (distanciaAlFinal(chat) < SEGUIR_HASTA || Date.now() < bajandoHasta);
}

// Sigue el texto nuevo solo si el lector está al final: quien ha subido a releer no es arrastrado.
function bajar(forzar) {
  const chat = $('#chat');
  if (!chat || !(forzar || lectorAlFinal())) return;
  bajandoHasta = Date.now() + DURACION_BAJADA;
  chat.scrollTo({ top: chat.scrollHeight });
}

// Repinta una respuesta y la sigue si el lector estaba al final ANTES de repintar: un trozo
// largo no debe dejarlo atrás. Mientras llega texto el salto es inmediato.
function repintar(nodo, m, i, vivo) {
  const chat = $('#chat');
  const seguir = lectorAlFinal();
  rellenar(nodo, m, i, vivo);
  if (seguir && chat) chat.scrollTo({ top: chat.scrollHeight, behavior: vivo ? 'instant' : 'smooth' });
}

// --- Un mensaje ---

function nodoMensaje(m, i) {
  const nodo = document.createElement('div');
  nodo.dataset.i = String(i);
  if (m && m.role === 'user') {
    nodo.className = 'msg yo';
    const burbuja = document.createElement('div');
    burbuja.className = 'burbuja';
    for (const img of Array.isArray(m.images) ? m.images : []) {
      const foto = document.createElement('img');
      foto.src = 'data:image/jpeg;base64,' + String(img);
      foto.alt = 'Imagen adjunta';
      foto.className = 'fotoMsg';
      burbuja.appendChild(foto);
    }
    if (m.sinImagen) {
      const nota = document.createElement('div');
      nota.className = 'sinImagen';
      nota.textContent = 'Imagen: se queda solo en el dispositivo donde la enviaste';
      nota.title = 'Por privacidad, las fotos no se guardan en nuestros servidores';
      burbuja.appendChild(nota);
    }
    for (const nombre of Array.isArray(m.archivos) ? m.archivos : []) {
      const linea = document.createElement('div');
      linea.className = 'archivoMsg';
      linea.textContent = '📄 ' + String(nombre);
      burbuja.appendChild(linea);
    }
    const texto = m.visible || m.content || '';
    if (texto) {
      const p = document.createElement('div');
      p.className = 'textoYo';
      p.textContent = texto;
      burbuja.appendChild(p);
    }
    const editar = document.createElement('button');
    editar.type = 'button';
    editar.className = 'editarMsg';
    editar.textContent = 'Editar';
    editar.title = 'Editar y volver a enviar';
    editar.addEventListener('click', () => {
      if (typeof editarMensaje === 'function') editarMensaje(Number(nodo.dataset.i));
    });
    nodo.append(burbuja, editar);
    return nodo;
  }
  nodo.className = 'msg ia';
  nodo.innerHTML = '<span class="punto" aria-hidden="true"></span><div class="texto"></div>';
  rellenar(nodo, m || {}, i, false);
  return nodo;
}

function listaTextos(v) {
  return Array.isArray(v) ? v.filter((x) => x != null && String(x).trim() !== '').map(String) : [];
}

function htmlMemoria(memoria) {
  const recordado = listaTextos(memoria && memoria.recordado);
  const olvidado = listaTextos(memoria && memoria.olvidado);
  if (!recordado.length && !olvidado.length) return '';
  const entre = (l) => l.map((x) => '«' + esc(x) + '»').join(', ');
  let t = '';
  if (recordado.length) t += 'Brisel recordará: ' + entre(recordado);
  if (recordado.length && olvidado.length) t += ' · ';
  if (olvidado.length) t += 'Ha olvidado: ' + entre(olvidado);
  return '<div class="memoMsg">' + ICO_HILO.bombilla + '<span>' + t + '</span>' +
    '<button type="button" class="enlaceMsg" data-gestionar-memoria>Gestionar</button></div>';
}

// Fecha de un recordatorio (segundos desde 1970) cuando aún no hay quien la escriba mejor.
function fechaRecordatorio(segundos) {
  if (typeof fechaAviso === 'function') return fechaAviso(segundos);
  const f = new Date(Number(segundos) * 1000);
  if (Number.isNaN(f.getTime())) return '';
  return f.toLocaleString(EN_() ? 'en-GB' : 'es-ES', { weekday: 'short', day: 'numeric', month: 'short', hour: '2-digit', minute: '2-digit' });
}

function htmlRecordatorios(lista) {
  if (!Array.isArray(lista)) return '';
  const en = EN_();
  return lista.filter((r) => r && typeof r === 'object').map((r) => {
    let clases = 'memoMsg recMsg';
    let t;
    if (r.error) {
      clases += ' recError';
      t = esc(r.error);
    } else if (r.quitado) {
      t = (en ? 'Reminder deleted' : 'Recordatorio borrado') + ': «' + esc(r.texto) + '»';
    } else {
      t = (en ? 'Reminder' : 'Recordatorio') + ': «' + esc(r.texto) + '» · ' + esc(fechaRecordatorio(r.cuando));
      if (r.repetir) {
        const rep = REPETICIONES[r.repetir];
        t += ' · ' + esc(rep ? rep[en ? 1 : 0] : r.repetir);
      }
    }
    return '<div class="' + clases + '" data-sin-traducir>' + ICO_HILO.reloj + '<span>' + t + '</span>' +
      '<button type="button" class="enlaceMsg" data-ver-recordatorios>' + (en ? 'See all' : 'Ver todos') + '</button></div>';
  }).join('');
}

function htmlAcciones(m) {
  let h = '<div class="acciones">' +
    '<button type="button" class="accion" data-accion="copiar">' + ICO_HILO.copiar + '<span>Copiar</span></button>' +
    '<button type="button" class="accion" data-accion="otra">' + ICO_HILO.otra + '<span>Otra respuesta</span></button>';
  if (typeof window !== 'undefined' && 'speechSynthesis' in window && typeof escuchar === 'function') {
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
function marcarCursor(respuesta) {
  let el = respuesta && respuesta.lastElementChild;
  while (el && (el.tagName === 'UL' || el.tagName === 'OL' || el.tagName === 'BLOCKQUOTE') && el.lastElementChild) {
    el = el.lastElementChild;
  }
  if (!el || el.classList.contains('codigo') || el.tagName === 'TABLE') return null;
  el.classList.add('cursor');
  return el;
}

function htmlRazon(nodo, razon, pensando) {
  // Si el lector abrió o cerró el razonamiento, se respeta en cada repintado.
  const abierto = nodo.dataset.razon ? nodo.dataset.razon === 'abierto' : pensando;
  return '<details class="razon"' + (abierto ? ' open' : '') + '><summary>' + (pensando ? 'Pensando' : 'Razonamiento') +
    '</summary><div class="razonTxt">' + esc(razon) + '</div></details>';
}

function rellenar(nodo, m, i, vivo) {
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

// Un oyente por mensaje para todos sus botones, también los de los bloques de Markdown.
function accionMensaje(e, nodo) {
  const objetivo = e.target instanceof Element ? e.target : null;
  if (!objetivo) return;
  const m = nodo._m;
  const i = Number(nodo.dataset.i);
  const resumen = objetivo.closest('.razon > summary');
  if (resumen) {
    // El estado nuevo aún no se ha aplicado: se apunta el contrario del actual.
    nodo.dataset.razon = resumen.parentElement.open ? 'cerrado' : 'abierto';
    return;
  }
  const b = objetivo.closest('button');
  if (!b || !m) return;
  const bloque = b.closest('.codigo');
  if (b.hasAttribute('data-copiar')) {
    const code = bloque && bloque.querySelector('code');
    copiar(code ? code.textContent : '', b);
  } else if (b.hasAttribute('data-lista-guardar')) {
    if (typeof guardarListaDeChat === 'function') guardarListaDeChat(b);
  } else if (b.hasAttribute('data-doc-word')) {
    const code = bloque && bloque.querySelector('code');
    if (code && typeof descargarDocx === 'function') descargarDocx(code.textContent);
  } else if (b.hasAttribute('data-doc-pdf')) {
    const papel = bloque && bloque.querySelector('.papel');
    if (papel && typeof imprimirDocumento === 'function') imprimirDocumento(papel.innerHTML);
  } else if (b.dataset.accion === 'copiar') {
    copiar(sinCitas(separarRazon(m).texto), b);
  } else if (b.dataset.accion === 'otra') {
    if (typeof regenerar === 'function') regenerar(i);
  } else if (b.dataset.accion === 'escuchar') {
    if (typeof escuchar === 'function') escuchar(sinCitas(separarRazon(m).texto), b);
  } else if (b.dataset.voto) {
    if (typeof votar === 'function') votar(m, Number(b.dataset.voto), nodo);
  } else if (b.hasAttribute('data-gestionar-memoria')) {
    if (typeof abrirAjustes === 'function') abrirAjustes();
    setTimeout(() => {
      const zona = $('#zonaMemoria');
      if (zona) zona.scrollIntoView({ block: 'start', behavior: 'smooth' });
    }, PAUSA_MEMORIA);
  } else if (b.hasAttribute('data-ver-recordatorios')) {
    if (typeof abrirRecordatorios === 'function') abrirRecordatorios();
  } else if (b.classList.contains('continuar')) {
    const entrada = $('#entrada');
    if (!entrada || typeof enviar !== 'function') return;
    entrada.value = TEXTO_CONTINUAR;
    autoAltura();
    enviar();
  }
}

// Al portapapeles; el botón dice «Copiado» un momento. Sin acceso al portapapeles, nada.
async function copiar(texto, boton) {
  if (!navigator.clipboard || !navigator.clipboard.writeText) return;
  try {
    await navigator.clipboard.writeText(texto);
  } catch {
    aviso('No se pudo copiar');
    return;
  }
  if (!boton || boton._copiado) return;
  // Un segundo clic mientras dice «Copiado» no debe quedarse con ese texto como original.
  const antes = boton.innerHTML;
  boton._copiado = true;
  boton.textContent = 'Copiado';
  setTimeout(() => {
    boton.innerHTML = antes;
    boton._copiado = false;
  }, PAUSA_COPIADO);
}

// --- Menú flotante ---

let menuAbierto = null; // { menu, cerrar }

function cerrarMenuFlotante() {
  if (menuAbierto) menuAbierto.cerrar(false);
}

function menuFlotante(ancla, opciones) {
  cerrarMenuFlotante();
  const menu = document.createElement('div');
  menu.className = 'menuFlot';
  menu.setAttribute('role', 'menu');
  const botones = [];
  for (const op of opciones || []) {
    const b = document.createElement('button');
    b.type = 'button';
    const marcable = op && op.marcado !== undefined;
    b.setAttribute('role', marcable ? 'menuitemradio' : 'menuitem');
    if (marcable) b.setAttribute('aria-checked', op.marcado ? 'true' : 'false');
    b.innerHTML = (op.ico || '') + '<span class="mfTxt"><span class="mfTit">' + esc(op.texto) + '</span>' +
      (op.desc ? '<span class="mfDesc">' + esc(op.desc) + '</span>' : '') + '</span>';
    b.addEventListener('click', () => {
      cerrar(false);
      if (typeof op.accion === 'function') op.accion();
    });
    botones.push(b);
    menu.appendChild(b);
  }
  document.body.appendChild(menu);

  // Colocación: hacia arriba si cabe entero encima o si arriba hay más sitio que abajo.
  const r = ancla.getBoundingClientRect();
  const alto = menu.offsetHeight; // alto entero, aún sin límite
  const arriba = r.top - MENU_RESERVA;
  const abajo = window.innerHeight - r.bottom - MENU_RESERVA;
  const haciaArriba = alto <= arriba || arriba > abajo;
  const maximo = Math.max(MENU_ALTO_MIN, haciaArriba ? arriba : abajo);
  menu.style.maxHeight = maximo + 'px';
  const ancho = menu.offsetWidth;
  const izquierda = Math.max(MENU_MARGEN, Math.min(r.left, window.innerWidth - ancho - MENU_MARGEN));
  const arribaPx = haciaArriba ? Math.max(MENU_MARGEN, r.top - Math.min(alto, maximo) - MENU_MARGEN) : r.bottom + MENU_MARGEN;
  menu.style.left = izquierda + 'px';
  menu.style.top = arribaPx + 'px';
  menu.classList.toggle('arriba', haciaArriba);

  const alPulsar = (e) => {
    if (!menu.contains(e.target) && !ancla.contains(e.target)) cerrar(false);
  };
  const alTecla = (e) => {
    if (e.key === 'Escape') {
      // El Escape es del menú: no detiene la respuesta en curso.
      e.preventDefault();
      e.stopPropagation();
      cerrar(true);
    } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      if (!botones.length) return;
      e.preventDefault();
      const actualB = botones.indexOf(document.activeElement);
      const paso = e.key === 'ArrowDown' ? 1 : -1;
      const siguiente = actualB < 0 ? (paso > 0 ? 0 : botones.length - 1) : (actualB + paso + botones.length) % botones.length;
      botones[siguiente].focus();
    }
  };
  const alRedimensionar = () => cerrar(false);
  // La pulsación que abrió el menú no lo cierra: se escucha desde el momento siguiente.
  const espera = setTimeout(() => document.addEventListener('pointerdown', alPulsar, true), 0);
  document.addEventListener('keydown', alTecla, true);
  window.addEventListener('resize', alRedimensionar);

  function cerrar(devolverFoco) {
    if (!menuAbierto || menuAbierto.menu !== menu) return;
    menuAbierto = null;
    clearTimeout(espera);
    document.removeEventListener('pointerdown', alPulsar, true);
    document.removeEventListener('keydown', alTecla, true);
    window.removeEventListener('resize', alRedimensionar);
    menu.remove();
    if (devolverFoco && ancla.focus) ancla.focus();
  }
  menuAbierto = { menu, cerrar };
  if (botones.length) botones[0].focus();
  return menu;
}

// --- Compositor y controles de la página ---

function autoAltura() {
  const e = $('#entrada');
  if (!e) return;
  e.style.height = 'auto';
  e.style.height = Math.min(e.scrollHeight, ALTO_MAX_ENTRADA) + 'px';
}

function cerrarLateral() {
  const lateral = $('#lateral');
  if (lateral) lateral.classList.remove('abierta');
  const velo = $('#velo');
  if (velo) velo.classList.add('oculto');
}

function abrirLateral() {
  const lateral = $('#lateral');
  if (lateral) lateral.classList.add('abierta');
  const velo = $('#velo');
  if (velo) velo.classList.remove('oculto');
}

function nuevaConversacion() {
  if (generando) generando.abort();
  actual = null;
  asisNuevo = 'general';
  cerrarLateral();
  if (typeof pintarLista === 'function') pintarLista();
  pintarChat();
  const entrada = $('#entrada');
  if (entrada) entrada.focus();
}

function hayDialogoAbierto() {
  return !!document.querySelector('dialog[open]');
}

// ¿El foco está donde "/" se escribe? Campos, áreas de texto, listas y zonas editables.
function focoEscribe() {
  const a = document.activeElement;
  if (!a || a === document.body) return false;
  if (a.isContentEditable) return true;
  const etiqueta = a.tagName;
  if (etiqueta === 'TEXTAREA' || etiqueta === 'SELECT') return true;
  if (etiqueta === 'INPUT') return true;
  return a.getAttribute('role') === 'listbox' || a.getAttribute('role') === 'textbox';
}

function alTeclaPagina(e) {
  if ((e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey && (e.key === 'k' || e.key === 'K')) {
    e.preventDefault();
    nuevaConversacion();
    return;
  }
  if (e.key === 'Escape') {
    if (hayDialogoAbierto()) return;
    // El cajón del móvil se cierra antes que nada: la respuesta en curso sigue.
    const lateral = $('#lateral');
    if (lateral && lateral.classList.contains('abierta')) cerrarLateral();
    else if (generando) generando.abort();
    return;
  }
  if (e.key === '/' && !e.ctrlKey && !e.metaKey && !e.altKey && !focoEscribe() && !hayDialogoAbierto()) {
    const entrada = $('#entrada');
    if (!entrada) return;
    e.preventDefault();
    entrada.focus();
  }
}

function alTeclaEntrada(e) {
  // Durante una composición (IME), Enter confirma el texto compuesto; no envía.
  if (e.key !== 'Enter' || e.shiftKey || e.isComposing || e.keyCode === 229) return;
  e.preventDefault();
  if (typeof enviar === 'function') enviar();
}

let entradaVacia = true;
function alEscribir() {
  autoAltura();
  if (typeof actualizarEnviar === 'function') actualizarEnviar();
  const vacia = !$('#entrada').value;
  // La máquina de escribir del inicio vuelve al vaciarse la entrada y se calla al escribir.
  if (vacia !== entradaVacia && typeof maquinaEscribir === 'function') maquinaEscribir();
  entradaVacia = vacia;
}

let ultimaPosicion = 0;
let pegadoAlFinal = true;
function alDesplazarHilo() {
  const chat = $('#chat');
  if (!chat) return;
  // Una bajada suave solo avanza: si la posición retrocede, es el lector que sube a releer.
  if (chat.scrollTop < ultimaPosicion) bajandoHasta = 0;
  ultimaPosicion = chat.scrollTop;
  pegadoAlFinal = distanciaAlFinal(chat) < SEGUIR_HASTA;
  const boton = $('#irAbajo');
  if (boton) boton.classList.toggle('oculto', distanciaAlFinal(chat) < BOTON_FINAL_DESDE);
}

function conectarHilo() {
  const al = (sel, evento, f, opciones) => {
    const el = $(sel);
    if (el) el.addEventListener(evento, f, opciones);
  };
  al('#entrada', 'input', alEscribir);
  al('#entrada', 'keydown', alTeclaEntrada);
  al('#enviar', 'click', () => { if (typeof enviar === 'function') enviar(); });
  al('#nueva', 'click', nuevaConversacion);
  al('#logo', 'click', (e) => {
    e.preventDefault();
    nuevaConversacion();
  });
  al('#menuMovil', 'click', abrirLateral);
  al('#velo', 'click', cerrarLateral);
  for (const sel of ['#selector', '#btnModelos']) {
    al(sel, 'click', () => { if (typeof abrirModelos === 'function') abrirModelos(); });
  }
  al('#btnAjustes', 'click', () => { if (typeof abrirAjustes === 'function') abrirAjustes(); });
  al('#chat', 'scroll', alDesplazarHilo, { passive: true });
  // Si el hilo encoge (ventana más baja, teclado del móvil), quien estaba al final sigue en él.
  const chat = $('#chat');
  if (chat && typeof ResizeObserver === 'function') {
    new ResizeObserver(() => {
      if (pegadoAlFinal && conv()) chat.scrollTo({ top: chat.scrollHeight, behavior: 'instant' });
    }).observe(chat);
  }
  al('#irAbajo', 'click', () => bajar(true));
  document.addEventListener('keydown', alTeclaPagina);
}
