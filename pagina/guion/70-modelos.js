// Modelos: estado del motor, selector, diálogo de modelos, descargas y la pantalla de primera vez.
// Los catálogos integrados (CAT_ESCRITORIO, CAT_NAVEGADOR) están con los motores.

// Páginas de descarga del motor, según el `so` que informa el lanzador; otro valor usa "windows".
const DESCARGA_MOTOR = {
  windows: { url: 'https://ollama.com/download/windows', texto: 'Descargar el motor para Windows' },
  darwin: { url: 'https://ollama.com/download/mac', texto: 'Descargar el motor para Mac' },
  linux: { url: 'https://ollama.com/download/linux', texto: 'Ver instrucciones para Linux' },
};
// La orden de una línea que publica el fabricante del motor para Linux: se muestra, nunca se ejecuta.
const ORDEN_MOTOR_LINUX = 'curl -fsSL https://ollama.com/install.sh | sh';
const AYUDA_OTRO_MODELO = 'Cualquier modelo de ollama.com/library, p. ej. llama3.2:3b';
const CIERRE_TRAS_DESCARGA = 900; // ms con el «Listo» a la vista antes de cerrar el diálogo
const PREFIJO_FALLO = 'Algo ha fallado: ';

const SUB_MODELOS = {
  nube: 'Brisel Nube funciona en nuestros servidores: no hay que descargar nada y va rápido en cualquier dispositivo.',
  navegador: 'El modelo es el «cerebro» de Brisel. En el navegador se usan modelos compactos; la app de escritorio admite modelos más potentes.',
  escritorio: 'El modelo es el «cerebro» de Brisel. Los grandes responden mejor pero piden un equipo más potente.',
};

// Progreso de la descarga en curso (o de la última, hasta que se vuelve a abrir el diálogo):
// { barra: porcentaje de la barra, texto, error }.
let progresoDescarga = null;
// Botón «Ya lo tengo instalado»: "" normal, "buscando" o "reintentar". Sobrevive a los redibujos.
let estadoBuscarMotor = '';
// Cada refresco lleva un número: si otro empezó después, el viejo no pisa su resultado.
let turnoRefresco = 0;

function idElegido() {
  return String(aj[claveModelo()] || '');
}

function estaInstalado(id) {
  return !!id && instalados.some((m) => m && m.id === id);
}

// El motor privado que toca ahora (la pantalla de primera vez es para ellos).
function motorPrivadoActual() {
  return M && M !== MotorNube ? M : MP;
}

function guardarAjustes() {
  return escribir(K_AJUSTES, aj);
}

// --- Dispositivo y sistema, según lo que cuenta el navegador de sí mismo ---

function agenteUsuario() {
  return (typeof navigator !== 'undefined' && navigator.userAgent) || '';
}

function dispositivoMovil() {
  const ua = agenteUsuario();
  if (/Android|iPhone|iPad|Mobi/.test(ua)) return true;
  return typeof navigator !== 'undefined' && navigator.platform === 'MacIntel' && (navigator.maxTouchPoints || 0) > 1;
}

// "windows", "mac", "linux" o "" según el navegador.
function sistemaNavegador() {
  const ua = agenteUsuario();
  if (/Windows/.test(ua)) return 'windows';
  if (/Mac OS X/.test(ua) && !dispositivoMovil()) return 'mac';
  if (/Linux|X11/.test(ua) && !/Android/.test(ua)) return 'linux';
  return '';
}

const NOMBRE_SISTEMA = { windows: 'Windows', mac: 'Mac', linux: 'Linux' };
const ARCHIVO_APP = { windows: 'Brisel-Windows.exe', mac: 'Brisel-Mac.zip', linux: 'Brisel-Linux.tar.gz' };

// --- Elección del modelo ---

function sugerido() {
  const motor = motorPrivadoActual();
  const cat = (motor && motor.catalogo) || CAT_ESCRITORIO;
  if (motor === MotorNavegador && /Mobi|Android/.test(agenteUsuario())) return cat[0];
  const memoria = typeof navigator !== 'undefined' ? Number(navigator.deviceMemory) : NaN;
  if (motor === MotorEscritorio && memoria < 8) return cat[1];
  return cat.find((e) => e.rec) || cat[0];
}

function modeloPermitido(id) {
  const i = MotorNube.info;
  if (!i) return true;
  const u = i.usuario;
  let lista = u && Array.isArray(u.modelos) ? u.modelos : undefined;
  if (!lista) {
    const primero = Array.isArray(i.planes) ? i.planes[0] : undefined;
    lista = primero && Array.isArray(primero.modelos) ? primero.modelos : undefined;
  }
  return !lista || lista.includes(id);
}

// Si el elegido ya no está instalado: en Nube, el primero de la nube; si no, el mayor del
// catálogo que esté instalado; si no, el primero instalado. Devuelve si cambió.
function corregirElegido() {
  if (!instalados.length) return false;
  const clave = claveModelo();
  const actualId = idElegido();
  if (estaInstalado(actualId)) return false;
  let nuevo = '';
  // El motor local nombra "modelo:latest" lo que se pidió como "modelo".
  if (actualId && !actualId.includes(':') && estaInstalado(actualId + ':latest')) nuevo = actualId + ':latest';
  else if (M === MotorNube) nuevo = (MotorNube.catalogo[0] && MotorNube.catalogo[0].id) || '';
  else {
    const cat = (M && M.catalogo) || [];
    for (const e of cat) if (estaInstalado(e.id)) nuevo = e.id;
  }
  if (!nuevo || !estaInstalado(nuevo)) nuevo = instalados[0].id;
  aj[clave] = nuevo;
  guardarAjustes();
  return true;
}

// --- Refresco ---

async function refrescar() {
  const mio = ++turnoRefresco;
  const motor = M;
  if (!motor) return;
  let listo = false;
  try { listo = !!(await motor.listo()); } catch { listo = false; }
  // Sin motor: ¿está instalado (y solo apagado) o falta? El lanzador lo mira en cada consulta.
  if (!listo && motor === MotorEscritorio) await detectarEscritorio();
  let lista = [];
  if (listo) {
    try {
      const r = await motor.instalados();
      lista = Array.isArray(r) ? r.filter((x) => x && typeof x.id === 'string') : [];
    } catch { lista = []; }
  }
  // Otro refresco más reciente (o un cambio de modo) manda.
  if (mio !== turnoRefresco || motor !== M) return;
  motorListo = listo;
  instalados = lista;
  corregirElegido();
  pintarEstado();
  pintarSelector();
  pintarModo();
  if (M === MotorEscritorio && motorListo && estaInstalado(aj.modelo)) M.precargar(aj.modelo);
  const dlg = $('#dlgModelos');
  if (dlg && dlg.open) pintarModelos();
  const c = conv();
  if ((!c || !c.mensajes.length) && typeof pintarChat === 'function') pintarChat();
}

// --- Línea de estado y selector ---

const TEXTO_ESTADO = {
  nube: ['Brisel Nube conectado', 'Brisel Nube no disponible'],
  escritorio: ['Funcionando en este equipo', 'Motor apagado'],
  navegador: ['Funcionando en el navegador', 'Privado no disponible en este navegador'],
};

function pintarEstado() {
  const caja = $('#estado');
  if (!caja || !M) return;
  if (motorListo === null) {
    caja.innerHTML = '<span class="punto espera" aria-hidden="true"></span><span class="estadoTxt">Comprobando…</span>';
    return;
  }
  const [si, no] = TEXTO_ESTADO[M.tipo] || TEXTO_ESTADO.escritorio;
  let html = '<span class="punto' + (motorListo ? '' : ' apagado') + '" aria-hidden="true"></span>'
    + '<span class="estadoTxt">' + esc(motorListo ? si : no) + '</span>';
  if (!motorListo && M !== MotorNube) {
    html += '<button id="btnPorQue" class="porQue" type="button" title="¿Por qué? ¿Qué hago?" aria-label="Por qué no funciona y qué hacer">?</button>';
  }
  caja.innerHTML = html;
  const porQue = $('#btnPorQue');
  if (porQue) porQue.addEventListener('click', porQueNoFunciona);
}

function porQueNoFunciona() {
  if (M === MotorNavegador) return abrirSinPrivado();
  if (typeof cerrarLateral === 'function') cerrarLateral();
  if (typeof pintarChat === 'function') pintarChat();
}

function pintarSelector() {
  const punto = $('#selPunto');
  const nombre = $('#selNombre');
  const id = idElegido();
  const hay = estaInstalado(id);
  if (punto) punto.className = 'punto' + (hay ? '' : ' gris');
  if (nombre) nombre.textContent = hay ? nombreModelo(id) : 'Elegir modelo';
}

// --- Diálogo de modelos ---

function htmlProgreso(id) {
  return '<div id="' + id + '" class="progreso oculto" data-progreso>'
    + '<div class="barraProg"><span class="rellenoProg"></span></div>'
    + '<p class="progTxt" role="status" aria-live="polite"></p></div>';
}

function montarDlgModelos() {
  const cuerpo = $('#dlgModelos .dlgCuerpo');
  if (!cuerpo || $('#listaModelos')) return;
  cuerpo.innerHTML = '<p id="modelosSub" class="dlgSub"></p>'
    + '<div id="listaModelos" class="listaModelos"></div>'
    + '<div id="otroModelo" class="otroModelo oculto">'
    + '<label for="inpOtroModelo">¿Buscas otro?</label>'
    + '<div class="filaOtro"><input id="inpOtroModelo" type="text" autocomplete="off" spellcheck="false" autocapitalize="off" placeholder="' + esc(AYUDA_OTRO_MODELO) + '">'
    + '<button id="btnOtroModelo" class="btn peq" type="button">Descargar</button></div></div>'
    + htmlProgreso('progModelos');
  $('#listaModelos').addEventListener('click', alPulsarModelo);
  const inp = $('#inpOtroModelo');
  $('#btnOtroModelo').addEventListener('click', () => descargar(inp.value));
  inp.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && !e.isComposing) {
      e.preventDefault();
      descargar(inp.value);
    }
  });
}

// El catálogo del motor y, detrás, lo instalado que ningún catálogo conoce.
function entradasModelos() {
  const cat = (M && M.catalogo) || [];
  const extra = instalados.filter((m) => !ficha(m.id)).map((m) => ({ id: m.id, det: 'Instalado manualmente', propio: true }));
  return [...cat, ...extra];
}

function htmlTarjeta(e) {
  const nube = M === MotorNube;
  const inst = instalados.find((m) => m.id === e.id);
  const usado = !!inst && e.id === idElegido();
  const nombre = nombreModelo(e.id);
  let cab = '<span class="modeloNombre">' + esc(nombre) + '</span>';
  if (e.rec) cab += '<span class="etiquetaModelo rec">Recomendado</span>';
  if (nube && !modeloPermitido(e.id)) {
    cab += '<span class="etiquetaModelo candado">' + (MotorNube.info && MotorNube.info.usuario ? 'Plan de pago' : 'Con cuenta') + '</span>';
  }
  const tam = e.propio ? (inst && inst.bytes ? gb(inst.bytes) : '') : e.tam;
  const det = [e.det, tam, e.req].filter(Boolean).join(' · ');
  const tec = !nube && !e.propio ? e.id : '';
  const bloq = descargando ? ' disabled' : '';
  const dato = ' data-id="' + esc(e.id) + '"';
  let acc = '';
  if (inst && !usado) acc += '<button class="btn peq lima" type="button" data-accion="usar"' + dato + bloq + '>Usar</button>';
  if (usado) acc += '<span class="enUso">En uso</span>';
  if (inst && !nube) acc += '<button class="btn peq suave" type="button" data-accion="borrar"' + dato + bloq + '>Borrar</button>';
  if (!inst) {
    const no = descargando || !motorListo ? ' disabled' : '';
    acc += '<button class="btn peq" type="button" data-accion="descargar"' + dato + no + '>Descargar</button>';
  }
  return '<div class="modelo' + (usado ? ' usado' : '') + '">'
    + '<div class="modeloInfo"><div class="modeloCab">' + cab + '</div>'
    + (det ? '<div class="modeloDet">' + esc(det) + '</div>' : '')
    + (tec ? '<div class="modeloTec">' + esc(tec) + '</div>' : '')
    + '</div><div class="modeloAcc">' + acc + '</div></div>';
}

function pintarModelos() {
  montarDlgModelos();
  const lista = $('#listaModelos');
  if (!lista || !M) return;
  $('#modelosSub').textContent = SUB_MODELOS[M.tipo] || SUB_MODELOS.escritorio;
  lista.innerHTML = entradasModelos().map(htmlTarjeta).join('');
  $('#otroModelo').classList.toggle('oculto', M !== MotorEscritorio);
  $('#btnOtroModelo').disabled = descargando;
  pintarProgreso();
}

function abrirModelos() {
  const dlg = $('#dlgModelos');
  if (!dlg) return;
  if (!descargando) progresoDescarga = null;
  pintarModelos();
  if (!dlg.open) dlg.showModal();
  refrescar();
}

function alPulsarModelo(e) {
  const b = e.target instanceof Element ? e.target.closest('button[data-accion]') : null;
  if (!b || b.disabled) return;
  const id = b.dataset.id;
  if (b.dataset.accion === 'usar') usarModelo(id);
  else if (b.dataset.accion === 'borrar') borrarModelo(id);
  else if (b.dataset.accion === 'descargar') descargar(id);
}

function usarModelo(id) {
  const dlg = $('#dlgModelos');
  if (M === MotorNube && !modeloPermitido(id)) {
    if (dlg) dlg.close();
    if (MotorNube.info && MotorNube.info.usuario) {
      if (typeof abrirPlanes === 'function') abrirPlanes(true);
    } else if (typeof pedirCuenta === 'function') pedirCuenta();
    return;
  }
  aj[claveModelo()] = id;
  guardarAjustes();
  if (M === MotorEscritorio) M.precargar(id);
  pintarSelector();
  pintarModelos();
  if (dlg) dlg.close();
  aviso('Ahora usas ' + nombreModelo(id));
}

async function borrarModelo(id) {
  if (M === MotorNube || descargando) return;
  const inst = instalados.find((m) => m.id === id);
  const f = ficha(id);
  const tam = inst && inst.bytes ? gb(inst.bytes) : (f && f.tam) || 'espacio';
  if (!confirm('¿Borrar ' + nombreModelo(id) + ' de este equipo? Liberarás ' + tam + '.')) return;
  try {
    await M.borrar(id);
  } catch {
    aviso('No se pudo borrar');
  }
  await refrescar();
}

// --- Descargas ---

function pintarProgreso() {
  for (const zona of document.querySelectorAll('[data-progreso]')) {
    zona.classList.toggle('oculto', !progresoDescarga);
    if (!progresoDescarga) continue;
    zona.classList.toggle('error', !!progresoDescarga.error);
    zona.querySelector('.rellenoProg').style.width = Math.max(0, Math.min(100, progresoDescarga.barra)) + '%';
    zona.querySelector('.progTxt').textContent = progresoDescarga.texto;
  }
}

// Con una descarga en marcha no se puede usar, borrar ni descargar otra cosa.
function bloquearBotonesModelos() {
  for (const b of document.querySelectorAll('#listaModelos button, #btnOtroModelo, #btnDescargarSugerido')) {
    b.disabled = descargando || (b.dataset.accion === 'descargar' && !motorListo);
  }
}

function sinPrefijoFallo(texto) {
  const t = String(texto || '');
  return t.startsWith(PREFIJO_FALLO) ? t.slice(PREFIJO_FALLO.length) : t;
}

async function descargar(id) {
  id = String(id ?? '').trim();
  if (!id || descargando || !M) return;
  descargando = true;
  const motor = M;
  const nombre = nombreModelo(id);
  let barra = 0;
  const informar = (pct, texto) => {
    const hay = typeof pct === 'number' && Number.isFinite(pct);
    if (hay) barra = pct;
    progresoDescarga = { barra, texto: nombre + ': ' + (hay ? Math.round(pct) + ' % · ' : '') + texto, error: false };
    pintarProgreso();
  };
  informar(0, 'Empezando…');
  bloquearBotonesModelos();
  try {
    await motor.descargar(id, informar);
  } catch (e) {
    descargando = false;
    const motivo = e && e.message ? e.message : String(e);
    const traducido = typeof traducirError === 'function' ? traducirError(motivo) : motivo;
    progresoDescarga = { barra, texto: 'No se pudo descargar: ' + sinPrefijoFallo(traducido), error: true };
    pintarProgreso();
    bloquearBotonesModelos();
    return;
  }
  aj.modelo = id;
  guardarAjustes();
  informar(100, 'Listo. Ya puedes escribir.');
  descargando = false;
  const otro = $('#inpOtroModelo');
  if (otro && otro.value.trim() === id) otro.value = '';
  await refrescar();
  bloquearBotonesModelos();
  const dlg = $('#dlgModelos');
  if (dlg && dlg.open) setTimeout(() => dlg.close(), CIERRE_TRAS_DESCARGA);
  const entrada = $('#entrada');
  if (entrada) entrada.focus();
}

// --- Privado no disponible en este navegador ---

function htmlSinPrivado() {
  const ua = agenteUsuario();
  const movil = dispositivoMovil();
  const so = sistemaNavegador();
  const chrome = /Chrome/.test(ua);
  let motivo;
  if (movil) motivo = 'El modo Privado necesita la potencia de un ordenador; en el móvil usa Brisel Nube.';
  else if (/Firefox/.test(ua)) motivo = 'Firefox todavía no permite usar la tarjeta gráfica para la IA (WebGPU).';
  else if (so === 'linux' && chrome) motivo = 'En Linux, Chrome aún no activa por defecto el acceso a la tarjeta gráfica (WebGPU).';
  else if (/Safari/.test(ua) && !chrome) motivo = 'Esta versión de Safari no permite usar la tarjeta gráfica para la IA (WebGPU).';
  else motivo = MotorNavegador.motivo || 'Este navegador no puede usar la tarjeta gráfica para la IA (WebGPU).';
  let html = '<p class="sinPrivadoMotivo">' + esc(motivo) + '</p>';
  const botones = [];
  if (!movil) {
    const para = so ? ' para ' + NOMBRE_SISTEMA[so] : '';
    html += '<p>La solución más fácil es la <b>app de escritorio</b>' + esc(para)
      + ': funciona en cualquier ordenador, es más rápida y tiene más modelos. También puedes probar con Chrome o Edge actualizados'
      + (so === 'linux' ? ' en Windows o Mac' : '') + '.</p>';
    const enlace = so ? '/descargas/' + ARCHIVO_APP[so] : '/#descargar';
    botones.push('<a class="btn lima peq" href="' + esc(enlace) + '"' + (so ? ' download' : '') + '>Descargar la app' + esc(para) + '</a>');
  }
  if (nubeOK) botones.push('<button class="btn peq" type="button" data-usar-nube>Usar Brisel Nube</button>');
  if (botones.length) html += '<div class="filaBotones">' + botones.join('') + '</div>';
  return html;
}

// Pulsa el botón del modo Nube, como haría la persona.
function pulsarNube() {
  const b = document.querySelector('#modos [data-modo="nube"]');
  if (b) b.click();
}

function abrirSinPrivado() {
  const dlg = $('#dlgSinPrivado');
  if (!dlg) return;
  const cuerpo = dlg.querySelector('.dlgCuerpo');
  cuerpo.innerHTML = htmlSinPrivado()
    + '<p class="dlgNota">Brisel Nube sí funciona aquí: es más potente y busca en internet. Usa Privado (con la app) cuando trabajes con información confidencial.</p>';
  if (!dlg.open) dlg.showModal();
}

// Los botones «Usar Brisel Nube» de htmlSinPrivado, estén donde estén.
function alPulsarUsarNube(e) {
  const b = e.target instanceof Element ? e.target.closest('[data-usar-nube]') : null;
  if (!b) return;
  const dlg = $('#dlgSinPrivado');
  if (dlg && dlg.open) dlg.close();
  pulsarNube();
}

// --- Pantalla de primera vez ---

function htmlPaso(clase, marca, titulo, contenido) {
  return '<li class="paso ' + clase + '"><span class="pasoNum" aria-hidden="true">' + esc(marca) + '</span>'
    + '<div class="pasoCuerpo"><h2>' + esc(titulo) + '</h2>' + contenido + '</div></li>';
}

function textoBuscarMotor() {
  const apagado = !!info.ollamaInstalado;
  if (estadoBuscarMotor === 'buscando') return apagado ? 'Arrancando el motor…' : 'Buscando el motor…';
  if (estadoBuscarMotor === 'reintentar') return apagado ? 'No arranca. Reintentar' : 'No lo encuentro. Reintentar';
  return apagado ? 'Arrancar el motor' : 'Ya lo tengo instalado';
}

function botonBuscarMotor(clase) {
  return '<button id="btnYaInstalado" class="' + clase + '" type="button"' + (estadoBuscarMotor === 'buscando' ? ' disabled' : '') + '>'
    + esc(textoBuscarMotor()) + '</button>';
}

// Sin motor que conteste: si el lanzador encuentra el programa, solo está apagado y basta con
// arrancarlo; si no, la guía para instalarlo.
function htmlPasoMotor() {
  if (info.ollamaInstalado) {
    return htmlPaso('activo', '1', 'El motor de IA está apagado', '<p>Ollama está instalado en este equipo, pero no está funcionando. Brisel puede ponerlo en marcha.</p>'
      + '<div class="filaBotones">' + botonBuscarMotor('btn lima') + '</div>');
  }
  const d = DESCARGA_MOTOR[info.so] || DESCARGA_MOTOR.windows;
  let c = '<p>Brisel usa Ollama, un motor gratuito que hace los cálculos en tu equipo. Instálalo como cualquier programa y vuelve aquí: esta pantalla se actualiza sola.</p>';
  if (info.so === 'linux') c += '<code class="ordenMotor" tabindex="0">' + esc(ORDEN_MOTOR_LINUX) + '</code>';
  c += '<div class="filaBotones"><a class="btn lima" href="' + esc(d.url) + '" target="_blank" rel="noopener">' + esc(d.texto) + '</a>'
    + botonBuscarMotor('btn') + '</div>';
  return htmlPaso('activo', '1', 'Instala el motor de IA', c);
}

function pintarBienvenida() {
  const hilo = $('#hilo');
  const main = document.querySelector('main');
  if (!hilo || !main) return;
  main.classList.add('preparando');
  if (M === MotorNube) return pintarNubeCaida(hilo);
  const motor = motorPrivadoActual();
  const navegador = motor === MotorNavegador;
  const listo = !!motorListo;
  let pasos = '';
  if (!navegador) {
    if (listo) pasos += htmlPaso('hecho', '✓', 'Motor de IA instalado', '<p>Funcionando en este equipo.</p>');
    else pasos += htmlPasoMotor();
  } else if (listo) {
    pasos += htmlPaso('hecho', '✓', 'Tu navegador es compatible', '<p>Brisel funcionará con la tarjeta gráfica de este equipo.</p>');
  } else {
    pasos += htmlPaso('activo alerta', '!', 'El modo Privado no funciona en este navegador', htmlSinPrivado());
  }
  if (!navegador || listo) {
    const s = sugerido();
    let c = '<p>Es el «cerebro» de Brisel y se descarga una sola vez' + (navegador ? ' (queda guardado en el navegador)' : '')
      + '. Para tu equipo recomendamos <b>' + esc(nombreModelo(s.id)) + '</b> (' + esc(s.tam) + ').</p>';
    if (listo) {
      c += '<div class="filaBotones"><button id="btnDescargarSugerido" class="btn lima" type="button"' + (descargando ? ' disabled' : '') + '>'
        + esc('Descargar Brisel ' + s.nombre) + '</button>'
        + '<button id="btnVerModelos" class="btn" type="button">Ver otros modelos</button></div>'
        + htmlProgreso('progBienvenida');
    }
    pasos += htmlPaso(listo ? 'activo' : 'pendiente', '2', 'Descarga el modelo', c);
  }
  let nube = '';
  if (nubeOK && (!navegador || listo)) {
    nube = '<p class="bienNube">¿Prefieres no esperar? <button id="btnBienNube" class="enlace" type="button">Usa Brisel Nube</button>'
      + ', que funciona al momento. <button id="btnBienModos" class="enlace" type="button">¿Qué diferencia hay?</button></p>';
  }
  const seccion = document.createElement('section');
  seccion.className = 'bienvenida';
  seccion.innerHTML = '<h1>Hola, soy Brisel.</h1>'
    + '<p class="bienIntro">Una inteligencia artificial que funciona en ' + (navegador ? 'tu navegador' : 'tu ordenador')
    + ', sin enviar lo que escribes a ningún servidor. Solo hay que prepararla una vez.</p>'
    + '<ol class="pasos">' + pasos + '</ol>' + nube;
  hilo.appendChild(seccion);

  const ya = $('#btnYaInstalado');
  if (ya) ya.addEventListener('click', yaLoTengo);
  const bajar = $('#btnDescargarSugerido');
  if (bajar) bajar.addEventListener('click', () => descargar(sugerido().id));
  const ver = $('#btnVerModelos');
  if (ver) ver.addEventListener('click', abrirModelos);
  const usaNube = $('#btnBienNube');
  if (usaNube) usaNube.addEventListener('click', pulsarNube);
  const modos = $('#btnBienModos');
  if (modos) modos.addEventListener('click', abrirModos);
  if (descargando) pintarProgreso();
}

// La nube dejó de contestar con una conversación vacía en modo Nube: se ofrece volver a Privado.
function pintarNubeCaida(hilo) {
  const seccion = document.createElement('section');
  seccion.className = 'bienvenida';
  seccion.innerHTML = '<h1>Hola, soy Brisel.</h1><p class="bienIntro">Brisel Nube no está disponible ahora mismo.</p>'
    + '<div class="filaBotones"><button id="btnBienPrivado" class="btn lima" type="button">Usar Privado</button></div>';
  hilo.appendChild(seccion);
  $('#btnBienPrivado').addEventListener('click', () => {
    const b = document.querySelector('#modos [data-modo="privado"]');
    if (b && !b.closest('.oculto')) b.click();
    else cambiarModo('privado');
  });
}

// «Ya lo tengo instalado»: que el lanzador busque y arranque el motor, y volver a mirar.
async function yaLoTengo() {
  if (estadoBuscarMotor === 'buscando') return;
  estadoBuscarMotor = 'buscando';
  const marcar = () => {
    const b = $('#btnYaInstalado');
    if (!b) return;
    b.disabled = estadoBuscarMotor === 'buscando';
    b.textContent = textoBuscarMotor();
  };
  marcar();
  try { await fetch('/app/arrancar-motor', { cache: 'no-store' }); } catch { /* se mira igual */ }
  estadoBuscarMotor = 'reintentar';
  await refrescar();
  if (motorListo) estadoBuscarMotor = '';
  marcar();
}

// El selector y el botón «Modelos» los conecta el hilo, con el resto de controles de la página.
function conectarModelos() {
  document.addEventListener('click', alPulsarUsarNube);
  montarDlgModelos();
}
