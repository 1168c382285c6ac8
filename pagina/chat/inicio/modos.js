// Modos Privado y Nube y la cabecera de la página.
import { abrirDialogo } from '../nucleo/dialogos.js';
import { lanzarGancho } from '../../comun/ganchos.js';
import { ACEPTA_DOCUMENTOS } from '../adjuntos/limites.js';
import { pintarChat } from '../hilo/hilo.js';
import { cerrarAvisoNube, pintarAvisoNube, pintarBannerSuperior } from './aviso-nube.js';
import { enEscritorio, salirDeBrisel } from './latido.js';
import { pintarEstado, refrescar } from '../modelos/elegido.js';
import { MotorNavegador } from '../motores/navegador.js';
import { MotorNube } from '../motores/nube.js';
import { aj, guardarAjustes } from '../nucleo/ajustes.js';
import { aviso } from '../nucleo/aviso.js';
import { M, MP, generando, hayDictado, motorListo, nubeOK, ponerM, ponerMotorListo } from '../nucleo/estado.js';
import { esMovil } from '../../comun/dispositivo.js';
import { $, al } from '../../comun/dom.js';
import { esc } from '../../comun/escapar.js';
import { EN_ } from '../../comun/idioma.js';

const MQ_ESTRECHO = '(max-width: 720px)';
const DIAS_NUBE_DEF = 30;
export function aceptarArchivos() {
  const a = $('#archivo');
  if (a) a.accept = (M === MotorNavegador ? '' : 'image/*,') + ACEPTA_DOCUMENTOS;
}
// --- Modos ---

export function cambiarModo(modo) {
  if (generando) return Promise.resolve();
  lanzarGancho('pararDictado');
  const nube = modo === 'nube' && nubeOK;
  ponerM(nube ? MotorNube : MP);
  aj.modo = nube ? 'nube' : 'privado';
  guardarAjustes();
  aceptarArchivos();
  ponerMotorListo(null);
  pintarModo();
  pintarEstado();
  const hecho = refrescar();
  pintarChat();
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
export function mostrar(id, si) {
  const el = document.getElementById(id);
  if (el) el.classList.toggle('oculto', !si);
  return el;
}
export function pintarModo() {
  const i = MotorNube.info || {};
  const nube = M === MotorNube;
  mostrar('modos', nubeOK);
  for (const b of document.querySelectorAll('#modos [data-modo]')) {
    b.setAttribute('aria-pressed', String((b.dataset.modo === 'nube') === nube));
  }
  mostrar('btnDictar', hayDictado && nube);
  const buscar = mostrar('btnBuscar', nube && !!i.busqueda);
  if (buscar) buscar.setAttribute('aria-pressed', String(!!aj.buscar));
  const adjuntar = $('#btnAdjuntar');
  if (adjuntar) adjuntar.title = 'Adjuntar archivo';
  lanzarGancho('pintarAsistente');

  const escritorio = enEscritorio();
  mostrar('enlaceApp', !escritorio && !esMovil());
  mostrar('enlaceRol', !!i.rol || escritorio);
  mostrar('enlaceDev', !!i.dev && !escritorio);
  const tg = typeof i.telegram === 'string' && /^[A-Za-z0-9_]{5,40}$/.test(i.telegram) ? i.telegram : '';
  const enlaceTg = mostrar('enlaceTelegram', !!tg);
  if (enlaceTg && tg) enlaceTg.href = 'https://t.me/' + tg;
  lanzarGancho('pintarInstalar');

  pintarBannerSuperior(i);
  pintarAvisoNube(i);
  notaModo();
  lanzarGancho('pintarCuenta');
}
function diasNube(i) {
  const d = i.privacidad && i.privacidad.dias;
  return d == null ? DIAS_NUBE_DEF : d;
}
function guardaNube(i) {
  return !(i.privacidad && i.privacidad.guarda === false);
}
export function notaModo() {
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
export function abrirModos() {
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
  abrirDialogo(dlg);
}
// --- Búsqueda, idioma y salida ---

function alternarBusqueda() {
  aj.buscar = !aj.buscar;
  guardarAjustes();
  pintarModo();
  if (aj.buscar) aviso('Brisel buscará en internet antes de responder y citará las fuentes');
}
export function pintarIdioma() {
  const b = $('#btnIdioma');
  if (!b) return;
  // Cambia de idioma la capa de traducción (i18n.js); si no ha cargado, el botón no se ofrece.
  b.classList.toggle('oculto', typeof window.cambiarIdioma !== 'function');
  const otro = EN_() ? 'es' : 'en';
  const etiqueta = otro === 'en' ? 'Switch to English' : 'Cambiar a español';
  b.textContent = otro.toUpperCase();
  b.lang = otro;
  b.title = etiqueta;
  // El nombre lleva también lo que se ve («EN»), para quien manda por voz lo que lee.
  b.setAttribute('aria-label', otro.toUpperCase() + ' · ' + etiqueta);
}
function cambiarDeIdioma() {
  if (typeof window.cambiarIdioma === 'function') window.cambiarIdioma(EN_() ? 'es' : 'en');
}
export async function aNube() {
  if (nubeOK && M !== MotorNube) await cambiarModo('nube');
}
export function conectarModos() {
  for (const b of document.querySelectorAll('#modos [data-modo]')) b.addEventListener('click', () => alPulsarModo(b));
  al('#btnQueModo', 'click', abrirModos);
  al('#btnBuscar', 'click', alternarBusqueda);
  al('#btnIdioma', 'click', cambiarDeIdioma);
  al('#btnSalir', 'click', salirDeBrisel);
  al('#cerrarBanner', 'click', cerrarAvisoNube);
  if (window.matchMedia) {
    const mq = window.matchMedia(MQ_ESTRECHO);
    if (mq.addEventListener) mq.addEventListener('change', notaModo);
  }
}
