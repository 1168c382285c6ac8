// Acciones que llegan en la dirección de la página.
import { invitarACuenta, ofrecerPlanes } from '../nucleo/dialogos.js';
import { consultarGancho, lanzarGancho } from '../../comun/ganchos.js';
import { autoAltura } from '../hilo/compositor.js';
import { pintarChat } from '../hilo/hilo.js';
import { aNube } from './modos.js';
import { MotorNube } from '../motores/nube.js';
import { aviso } from '../nucleo/aviso.js';
import { convs, ponerActual } from '../nucleo/conversaciones.js';
import { motorListo, nubeOK, ponerAsisNuevo } from '../nucleo/estado.js';
import { actualizarEnviar, enviar } from '../turno/turno.js';
import { $ } from '../../comun/dom.js';
import { EN_ } from '../../comun/idioma.js';

const MAX_TEXTO_Q = 8000;
function limpiarDireccion(conservar = '') {
  try { history.replaceState(history.state, '', location.pathname + conservar); } catch { /* sin historial */ }
}
function existeAsistente(id) {
  const todos = id ? consultarGancho('todosAsistentes') : null;
  return Array.isArray(todos) && todos.some((a) => a && a.id === id);
}
function hayUsuario() {
  return !!(MotorNube.info && MotorNube.info.usuario);
}
function ponerEnEntrada(texto) {
  const entrada = $('#entrada');
  if (!entrada) return;
  entrada.value = texto;
  autoAltura();
  actualizarEnviar();
}
function redibujarChat() {
  pintarChat();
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
export async function accionesInicio(q) {
  if (q.get('pago') === 'ok') {
    aviso('¡Gracias! Tu plan se activará en unos segundos');
    limpiarDireccion();
    lanzarGancho('esperarCambioPlan');
  }
  if (q.get('listas') === '1' && nubeOK) {
    limpiarDireccion();
    await aNube();
    lanzarGancho('abrirListas');
  }
  if (q.get('recordatorios') === '1' && nubeOK) {
    limpiarDireccion();
    await aNube();
    lanzarGancho('abrirRecordatorios');
  }
  if (q.get('astrel') === 'unido') {
    limpiarDireccion();
    setTimeout(() => aviso('Astrel ID unido: una sola cuenta para todo el grupo'), 600);
  }
  if (q.get('planes') === '1' && nubeOK) {
    limpiarDireccion();
    await aNube();
    if (hayUsuario()) ofrecerPlanes(false);
    else invitarACuenta();
  }
  const idConv = q.get('c');
  if (idConv && convs.some((c) => c.id === idConv)) {
    ponerActual(idConv);
    limpiarDireccion();
    await aNube();
    lanzarGancho('pintarLista');
    redibujarChat();
  }
  if (q.has('nueva') || q.has('origen')) limpiarDireccion();
  const ver = q.get('ver');
  if (ver && /^[A-Za-z0-9]{6,16}$/.test(ver)) {
    limpiarDireccion();
    await aNube();
    lanzarGancho('abrirCompartida', ver);
  }
  const pregunta = q.get('q');
  const asis = q.get('asis');
  if (pregunta) {
    const texto = pregunta.slice(0, MAX_TEXTO_Q);
    limpiarDireccion();
    await aNube();
    ponerActual(null);
    if (existeAsistente(asis)) ponerAsisNuevo(asis);
    redibujarChat();
    ponerEnEntrada(texto);
    // Solo una página de este mismo sitio puede pedir que se envíe sin que la persona lo vea.
    const mismoSitio = document.referrer.startsWith(location.origin + '/');
    if (q.get('enviar') === '1' && mismoSitio && motorListo) enviar();
  } else if (asis && existeAsistente(asis)) {
    limpiarDireccion(EN_() ? '?lang=en' : '');
    await aNube();
    ponerActual(null);
    ponerAsisNuevo(asis);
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
    lanzarGancho('esperarCompra');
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
    lanzarGancho('abrirCodigo', codigo);
  }
  if (q.get('invitado') === '1') {
    limpiarDireccion();
    const i = MotorNube.info;
    if (i && i.invitacion && !i.usuario) {
      await aNube();
      aviso('Te han invitado: crea tu cuenta gratis y recibe ' + i.invitacion.paraTi + ' mensajes extra');
      setTimeout(invitarACuenta, 900);
    }
  }
  if (q.get('pago') === 'cancelado') {
    aviso('Pago cancelado. No se ha cobrado nada');
    limpiarDireccion();
  }
}
