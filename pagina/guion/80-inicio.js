// Arranque de la página: dónde corre (lanzador de escritorio o web), motores y modo inicial,
// latido, acciones de la dirección, vigilancia del motor local y los controles de modo.

const ID_APLICACION = 'duziduz';
const LATIDO_MS = 20000;
const VIGIA_MS = 4000;
const K_AVISO_CERRADO = 'brisel_aviso_cerrado';
const MAX_TEXTO_Q = 8000;
const ACEPTA_DOCUMENTOS = '.pdf,.docx,.xlsx,.pptx,.txt,.md,.csv,.tsv,.json,.xml,.html,.css,.js,.ts,.py,.java,.c,.cpp,.cs,.php,.rb,.go,.rs,.sql,.yaml,.yml,.log,.ini,text/*';
// Con cualquiera de estas claves en la dirección no se intenta el inicio de sesión silencioso.
const CLAVES_SIN_SSO = ['q', 'ver', 'login', 'pago', 'compra', 'astrel', 'c'];
const MQ_ESTRECHO = '(max-width: 720px)';
const DIAS_NUBE_DEF = 30;

let temporizadorLatido = null;
let temporizadorVigia = null;
let vigiaEnCurso = false;

function enEscritorio() {
  return MP === MotorEscritorio;
}

function latir() {
  fetch('/app/latido', { cache: 'no-store' }).catch(() => {});
}

// El latido sale de un worker: su ritmo no depende de que la página esté libre (una respuesta
// muy larga o un archivo grande pueden tenerla ocupada mucho rato, y el lanzador se cerraría).
const GUION_LATIDO = 'onmessage = (e) => {\n' +
  '  const latir = () => fetch(e.data.url, { cache: "no-store" }).catch(() => {});\n' +
  '  latir();\n' +
  '  setInterval(latir, e.data.cada);\n' +
  '};\n';
let trabajadorLatido = null;

function empezarLatido() {
  try {
    trabajadorLatido = new Worker(URL.createObjectURL(new Blob([GUION_LATIDO], { type: 'text/javascript' })));
    trabajadorLatido.postMessage({ url: new URL('/app/latido', location.href).href, cada: LATIDO_MS });
  } catch {
    // Sin workers, desde la propia página.
    trabajadorLatido = null;
    latir();
    temporizadorLatido = setInterval(latir, LATIDO_MS);
  }
}

function pararLatido() {
  if (trabajadorLatido) trabajadorLatido.terminate();
  trabajadorLatido = null;
  clearInterval(temporizadorLatido);
}

function aceptarArchivos() {
  const a = $('#archivo');
  if (a) a.accept = (M === MotorNavegador ? '' : 'image/*,') + ACEPTA_DOCUMENTOS;
}

// --- Modos ---

function cambiarModo(modo) {
  if (generando) return Promise.resolve();
  const nube = modo === 'nube' && nubeOK;
  M = nube ? MotorNube : MP;
  aj.modo = nube ? 'nube' : 'privado';
  guardarAjustes();
  aceptarArchivos();
  motorListo = null;
  pintarModo();
  pintarEstado();
  const hecho = refrescar();
  if (typeof pintarChat === 'function') pintarChat();
  return hecho;
}

async function alPulsarModo(boton) {
  if (generando) return;
  const antes = M;
  await cambiarModo(boton.dataset.modo);
  if (M !== antes && motorListo) {
    aviso(M === MotorNube ? 'Brisel Nube: más potente, con búsqueda en internet y PDF' : 'Modo Privado: lo que escribes no sale de este equipo');
  }
}

function pulsarModo(modo) {
  const b = document.querySelector('#modos [data-modo="' + modo + '"]');
  if (b) b.click();
}

function dictadoDisponible() {
  return typeof window.SpeechRecognition === 'function' || typeof window.webkitSpeechRecognition === 'function';
}

function mostrar(id, si) {
  const el = document.getElementById(id);
  if (el) el.classList.toggle('oculto', !si);
  return el;
}

function pintarModo() {
  const i = MotorNube.info || {};
  const nube = M === MotorNube;
  mostrar('modos', nubeOK);
  for (const b of document.querySelectorAll('#modos [data-modo]')) {
    b.setAttribute('aria-pressed', String((b.dataset.modo === 'nube') === nube));
  }
  mostrar('btnDictar', dictadoDisponible() && nube);
  const buscar = mostrar('btnBuscar', nube && !!i.busqueda);
  if (buscar) buscar.setAttribute('aria-pressed', String(!!aj.buscar));
  const adjuntar = $('#btnAdjuntar');
  if (adjuntar) adjuntar.title = 'Adjuntar archivo';
  if (typeof pintarAsistente === 'function') pintarAsistente();

  const escritorio = enEscritorio();
  mostrar('enlaceApp', !escritorio && !dispositivoMovil());
  mostrar('enlaceRol', !!i.rol || escritorio);
  mostrar('enlaceDev', !!i.dev && !escritorio);
  const tg = typeof i.telegram === 'string' && /^[A-Za-z0-9_]{5,40}$/.test(i.telegram) ? i.telegram : '';
  const enlaceTg = mostrar('enlaceTelegram', !!tg);
  if (enlaceTg && tg) enlaceTg.href = 'https://t.me/' + tg;
  if (typeof pintarInstalar === 'function') pintarInstalar();

  pintarBannerSuperior(i);
  pintarAvisoNube(i);
  notaModo();
  if (typeof pintarCuenta === 'function') pintarCuenta();
}

function pintarBannerSuperior(i) {
  const b = i.banner;
  if (!b || typeof b !== 'object' || !b.app) {
    const viejo = document.getElementById('bBanner');
    if (viejo) viejo.remove();
    return;
  }
  if (typeof window.briselBanner !== 'function') return;
  window.briselBanner(b, 'app', $('#zonaBanner'));
  const el = document.getElementById('bBanner');
  if (el) el.classList.add('en-hueco');
}

function avisoCerrado() {
  try { return localStorage.getItem(K_AVISO_CERRADO); } catch { return null; }
}

function pintarAvisoNube(i) {
  const texto = typeof i.aviso === 'string' ? i.aviso : '';
  const ver = !!texto && texto !== avisoCerrado();
  mostrar('banner', ver);
  const txt = $('#bannerTxt');
  if (txt) txt.textContent = ver ? texto : '';
}

function cerrarAvisoNube() {
  const i = MotorNube.info || {};
  if (typeof i.aviso === 'string' && i.aviso) {
    try { localStorage.setItem(K_AVISO_CERRADO, i.aviso); } catch { /* sin almacenamiento: solo se oculta */ }
  }
  mostrar('banner', false);
}

function diasNube(i) {
  const d = i.privacidad && i.privacidad.dias;
  return d == null ? DIAS_NUBE_DEF : d;
}

function guardaNube(i) {
  return !(i.privacidad && i.privacidad.guarda === false);
}

function notaModo() {
  const nota = $('#nota');
  if (!nota) return;
  let texto;
  if (M === MotorNube) {
    const i = MotorNube.info || {};
    const prueba = !!i.cuentas && !!Number(i.sinCuenta) && !i.usuario;
    const n = Number(i.restantes) || 0;
    const mensajes = n + ' mensaje' + (n === 1 ? '' : 's');
    const d = diasNube(i);
    const guarda = guardaNube(i);
    const estrecho = !!window.matchMedia && window.matchMedia(MQ_ESTRECHO).matches;
    if (estrecho) {
      const pre = prueba ? (n > 0 ? 'Quedan ' + mensajes + ' de prueba · ' : 'Has usado los mensajes de prueba · ') : '';
      texto = pre + (guarda ? 'Cifrado ' + d + ' días' : 'Sin guardar tus mensajes');
    } else {
      const pre = prueba ? (n > 0 ? 'Prueba sin cuenta: te quedan ' + mensajes + '. ' : 'Has usado los mensajes de prueba. ') : '';
      texto = pre + (guarda
        ? 'Brisel Nube procesa tus mensajes en sus servidores y los guarda cifrados y sin tu nombre ' + d + ' días por seguridad.'
        : 'Brisel Nube procesa tus mensajes en sus servidores, sin guardarlos.');
    }
  } else if (MP === MotorNavegador) {
    texto = 'Modo Privado: Brisel funciona dentro de tu navegador y lo que escribes no sale de tu equipo.';
  } else {
    texto = 'Modo Privado: Brisel funciona en tu equipo y lo que escribes no se envía a ningún servidor.';
  }
  nota.textContent = texto;
}

// --- Diálogo «Nube o Privado» ---

function filasModos() {
  const i = MotorNube.info || {};
  const nav = MP === MotorNavegador;
  const r = (t) => '<b class="resalta">' + esc(t) + '</b>';
  const u = i.usuario;
  const limite = u
    ? esc(u.limiteDia + ' mensajes al día (plan ' + u.planNombre + ')')
    : esc((i.sinCuenta ?? 15) + ' mensajes al día sin cuenta; más con una cuenta gratis');
  return [
    ['Dónde piensa', esc('En los servidores de Brisel, por internet'),
      esc(nav ? 'Dentro de tu navegador, con la tarjeta gráfica de este equipo' : 'En tu ordenador')],
    ['Privacidad', esc('Viaja cifrado; se guarda ' + (guardaNube(i) ? 'cifrado y sin tu nombre ' + diasNube(i) + ' días por seguridad' : 'solo mientras responde')),
      r('No sale de tu equipo. Nunca.')],
    ['Potencia', r('La máxima') + esc(': razona mejor, escribe textos largos'), esc('Buena para redactar, resumir, traducir y corregir')],
    ['Búsqueda en internet', r('Sí') + esc(', con fuentes'), esc('No')],
    ['Archivos', esc('PDF, Word, Excel, PowerPoint y fotos'),
      esc('Word, Excel, PowerPoint y texto' + (nav ? '' : '; fotos con Estándar o Visión'))],
    ['Sin conexión', esc('No'), r('Sí') + esc(', una vez descargado el modelo')],
    ['Límites', limite, r('Ilimitado y gratis')],
    ['Velocidad', esc('Rápido en cualquier dispositivo'), esc('Depende de tu equipo; la primera respuesta tarda más')],
    ['Qué hay que hacer', esc('Nada: funciona al momento'),
      esc(nav ? 'Descargar un modelo una vez (1–4 GB)' : 'Instalar el motor y descargar un modelo una vez')],
  ];
}

function abrirModos() {
  const dlg = $('#dlgModos');
  if (!dlg) return;
  const filas = filasModos().map(([t, n, p]) => '<tr><th scope="row">' + esc(t) + '</th><td>' + n + '</td><td>' + p + '</td></tr>').join('');
  dlg.querySelector('.dlgCuerpo').innerHTML = '<div class="tablaModosCaja"><table class="tablaModos">'
    + '<thead><tr><td></td><th scope="col">Brisel Nube</th><th scope="col">Privado</th></tr></thead>'
    + '<tbody>' + filas + '</tbody></table></div>'
    + '<p class="cualUso"><b>¿Cuál uso?</b> Nube para el día a día, la actualidad y los PDF. Privado para contratos, datos de clientes, salud o cualquier cosa confidencial.</p>'
    + '<div class="filaBotones">'
    + (nubeOK ? '<button class="btn lima" type="button" data-elegir-modo="nube">Usar Nube</button>' : '')
    + '<button class="btn" type="button" data-elegir-modo="privado">Usar Privado</button></div>';
  for (const b of dlg.querySelectorAll('[data-elegir-modo]')) {
    b.addEventListener('click', () => {
      dlg.close();
      pulsarModo(b.dataset.elegirModo);
    });
  }
  if (!dlg.open) dlg.showModal();
}

// --- Búsqueda, idioma y salida ---

function alternarBusqueda() {
  aj.buscar = !aj.buscar;
  guardarAjustes();
  pintarModo();
  if (aj.buscar) aviso('Brisel buscará en internet antes de responder y citará las fuentes');
}

function pintarIdioma() {
  const b = $('#btnIdioma');
  if (!b) return;
  const otro = EN_() ? 'es' : 'en';
  const etiqueta = otro === 'en' ? 'Switch to English' : 'Cambiar a español';
  b.textContent = otro.toUpperCase();
  b.lang = otro;
  b.title = etiqueta;
  b.setAttribute('aria-label', etiqueta);
}

function cambiarDeIdioma() {
  if (typeof window.cambiarIdioma === 'function') window.cambiarIdioma(EN_() ? 'es' : 'en');
}

async function salirDeBrisel() {
  if (!confirm('¿Cerrar Brisel?')) return;
  pararLatido();
  clearInterval(temporizadorVigia);
  try { await fetch('/app/salir', { method: 'POST' }); } catch { /* el lanzador ya no estaba */ }
  for (const d of document.querySelectorAll('dialog[open]')) d.close();
  document.body.innerHTML = '<div class="cerrado"><span class="marca cerradoMarca">brisel</span>'
    + '<p>Brisel se ha cerrado. Ya puedes cerrar esta pestaña.</p></div>';
}

// --- Vigilancia del motor local ---

async function vigilarMotor() {
  if (vigiaEnCurso || MP !== MotorEscritorio) return;
  if (generando || descargando || M !== MotorEscritorio || !document.hasFocus()) return;
  vigiaEnCurso = true;
  try {
    const antes = motorListo;
    const n = instalados.length;
    const listo = await M.listo();
    if (generando || descargando || M !== MotorEscritorio) return;
    if (listo !== antes || (listo && n === 0)) await refrescar();
    const c = conv();
    if (instalados.length !== n && (!c || !c.mensajes.length) && typeof pintarChat === 'function') pintarChat();
  } finally {
    vigiaEnCurso = false;
  }
}

// --- Acciones de la dirección ---

function limpiarDireccion(conservar = '') {
  try { history.replaceState(history.state, '', location.pathname + conservar); } catch { /* sin historial */ }
}

async function aNube() {
  if (nubeOK && M !== MotorNube) await cambiarModo('nube');
}

function existeAsistente(id) {
  if (!id || typeof todosAsistentes !== 'function') return false;
  return todosAsistentes().some((a) => a && a.id === id);
}

function hayUsuario() {
  return !!(MotorNube.info && MotorNube.info.usuario);
}

function ponerEnEntrada(texto) {
  const entrada = $('#entrada');
  if (!entrada) return;
  entrada.value = texto;
  if (typeof autoAltura === 'function') autoAltura();
  if (typeof actualizarEnviar === 'function') actualizarEnviar();
}

function redibujarChat() {
  if (typeof pintarChat === 'function') pintarChat();
}

function leerCodigoGuardado() {
  try {
    const c = sessionStorage.getItem('brisel_codigo');
    sessionStorage.removeItem('brisel_codigo');
    return c || '';
  } catch {
    return '';
  }
}

async function accionesInicio(q) {
  if (q.get('pago') === 'ok') {
    aviso('¡Gracias! Tu plan se activará en unos segundos');
    limpiarDireccion();
    if (typeof esperarCambioPlan === 'function') esperarCambioPlan();
  }
  if (q.get('listas') === '1' && nubeOK) {
    limpiarDireccion();
    await aNube();
    if (typeof abrirListas === 'function') abrirListas();
  }
  if (q.get('recordatorios') === '1' && nubeOK) {
    limpiarDireccion();
    await aNube();
    if (typeof abrirRecordatorios === 'function') abrirRecordatorios();
  }
  if (q.get('astrel') === 'unido') {
    limpiarDireccion();
    setTimeout(() => aviso('Astrel ID unido: una sola cuenta para todo el grupo'), 600);
  }
  if (q.get('planes') === '1' && nubeOK) {
    limpiarDireccion();
    await aNube();
    if (hayUsuario()) { if (typeof abrirPlanes === 'function') abrirPlanes(false); }
    else if (typeof pedirCuenta === 'function') pedirCuenta();
  }
  const idConv = q.get('c');
  if (idConv && convs.some((c) => c.id === idConv)) {
    actual = idConv;
    limpiarDireccion();
    await aNube();
    if (typeof pintarLista === 'function') pintarLista();
    redibujarChat();
  }
  if (q.has('nueva') || q.has('origen')) limpiarDireccion();
  const ver = q.get('ver');
  if (ver && /^[A-Za-z0-9]{6,16}$/.test(ver)) {
    limpiarDireccion();
    await aNube();
    if (typeof abrirCompartida === 'function') abrirCompartida(ver);
  }
  const pregunta = q.get('q');
  const asis = q.get('asis');
  if (pregunta) {
    const texto = pregunta.slice(0, MAX_TEXTO_Q);
    limpiarDireccion();
    await aNube();
    actual = null;
    if (existeAsistente(asis)) asisNuevo = asis;
    redibujarChat();
    ponerEnEntrada(texto);
    // Solo una página de este mismo sitio puede pedir que se envíe sin que la persona lo vea.
    const mismoSitio = document.referrer.startsWith(location.origin + '/');
    if (q.get('enviar') === '1' && mismoSitio && motorListo && typeof enviar === 'function') enviar();
  } else if (asis && existeAsistente(asis)) {
    limpiarDireccion(EN_() ? '?lang=en' : '');
    await aNube();
    actual = null;
    asisNuevo = asis;
    redibujarChat();
    const entrada = $('#entrada');
    if (entrada) entrada.focus();
  }
  if (q.get('login') === 'cancelado') {
    aviso('Has cancelado el inicio de sesión');
    limpiarDireccion();
  }
  if (q.get('compra') === 'ok') {
    limpiarDireccion();
    aviso('¡Gracias! Tus mensajes se añadirán en unos segundos');
    if (typeof esperarCompra === 'function') esperarCompra();
  }
  if (q.get('compra') === 'cancelada') {
    limpiarDireccion();
    aviso('Compra cancelada. No se ha cobrado nada');
  }
  const guardado = leerCodigoGuardado();
  const codigo = q.get('codigo') || guardado;
  if (codigo && nubeOK) {
    limpiarDireccion();
    await aNube();
    if (typeof abrirCodigo === 'function') abrirCodigo(codigo);
  }
  if (q.get('invitado') === '1') {
    limpiarDireccion();
    const i = MotorNube.info;
    if (i && i.invitacion && !i.usuario) {
      await aNube();
      aviso('Te han invitado: crea tu cuenta gratis y recibe ' + i.invitacion.paraTi + ' mensajes extra');
      setTimeout(() => { if (typeof pedirCuenta === 'function') pedirCuenta(); }, 900);
    }
  }
  if (q.get('pago') === 'cancelado') {
    aviso('Pago cancelado. No se ha cobrado nada');
    limpiarDireccion();
  }
}

// --- Secuencia de arranque ---

async function detectarEscritorio() {
  if (location.hostname !== '127.0.0.1' && location.hostname !== 'localhost') return false;
  try {
    const r = await fetch('/app/info', { cache: 'no-store' });
    if (!r.ok) return false;
    const j = await r.json();
    if (!j || typeof j !== 'object' || j.app !== ID_APLICACION) return false;
    info = { ...info, ...j };
    return true;
  } catch {
    return false;
  }
}

async function arrancar() {
  if (typeof pintarLista === 'function') pintarLista();
  if (typeof actualizarEnviar === 'function') actualizarEnviar();
  pintarIdioma();

  const escritorio = await detectarEscritorio();
  if (!escritorio) info.web = location.origin;
  MP = escritorio ? MotorEscritorio : MotorNavegador;
  // El latido empieza ya: la consulta a la nube puede tardar y el lanzador no debe cerrarse mientras.
  if (escritorio) {
    mostrar('btnSalir', true);
    empezarLatido();
  }
  nubeOK = await MotorNube.listo();

  const modo = aj.modo || (escritorio ? 'privado' : 'nube');
  M = modo === 'nube' && nubeOK ? MotorNube : MP;
  aceptarArchivos();
  document.title = escritorio ? String(info.nombre || 'Brisel IA') : 'Brisel IA';

  await refrescar();

  if (typeof pintarLista === 'function') pintarLista();
  if (typeof Sync !== 'undefined' && Sync && typeof Sync.iniciar === 'function') Sync.iniciar();
  if (!escritorio && typeof medirVisita === 'function') medirVisita();

  const q = new URLSearchParams(location.search);
  const i = MotorNube.info;
  if (!escritorio && nubeOK && i && i.sso && !navigator.webdriver && !CLAVES_SIN_SSO.some((k) => q.has(k))) {
    location.replace('/nube/entrar?con=astrel&silencioso=1&volver=' + encodeURIComponent(location.pathname + location.search));
    return;
  }
  await accionesInicio(q);
  // Arrancada: quien lea la página con ayudas técnicas ya puede contar con ella.
  $('main').removeAttribute('aria-busy');

  temporizadorVigia = setInterval(vigilarMotor, VIGIA_MS);
  // Al volver a la ventana no hace falta esperar a la siguiente vuelta.
  window.addEventListener('focus', () => { vigilarMotor(); });
}

function conectarModos() {
  for (const b of document.querySelectorAll('#modos [data-modo]')) b.addEventListener('click', () => alPulsarModo(b));
  const que = $('#btnQueModo');
  if (que) que.addEventListener('click', abrirModos);
  const buscar = $('#btnBuscar');
  if (buscar) buscar.addEventListener('click', alternarBusqueda);
  const idiomaBtn = $('#btnIdioma');
  if (idiomaBtn) idiomaBtn.addEventListener('click', cambiarDeIdioma);
  const salir = $('#btnSalir');
  if (salir) salir.addEventListener('click', salirDeBrisel);
  const cerrar = $('#cerrarBanner');
  if (cerrar) cerrar.addEventListener('click', cerrarAvisoNube);
  if (window.matchMedia) {
    const mq = window.matchMedia(MQ_ESTRECHO);
    if (mq.addEventListener) mq.addEventListener('change', notaModo);
  }
}
