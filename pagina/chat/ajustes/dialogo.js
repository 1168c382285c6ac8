// Diálogo de ajustes: se rellena con los ajustes y el perfil en cada apertura. Solo «Guardar»
// guarda; cerrarlo de cualquier otra forma vuelve a lo guardado (también el tema de la vista previa).
import { borrarTodas } from './borrar-todas.js';
import { HTML_AJUSTES } from './marcado.js';
import { ajustesDeFormulario, etiquetaTemp, textoSistema, trozosAcerca } from './reglas.js';
import { conectarZonaSync, pintarZonaSync, valorSync } from './zona-sync.js';
import { pintarChat } from '../hilo/hilo.js';
import { enEscritorio } from '../inicio/latido.js';
import { MotorNube } from '../motores/nube.js';
import { aj, aplicarTema, cargarAjustes, guardarAjustes, ponerAj } from '../nucleo/ajustes.js';
import { aviso } from '../nucleo/aviso.js';
import { abrirDialogo } from '../nucleo/dialogos.js';
import { M, info } from '../nucleo/estado.js';
import { cargarMemoria, conectarMemoria } from '../perfil/memoria.js';
import { guardarPerfil, guardarPerfilServidor, perfilActual } from '../perfil/perfil.js';
import { normalizarPerfil } from '../perfil/reglas.js';
import { $ } from '../../comun/dom.js';
import { lanzarGancho } from '../../comun/ganchos.js';
import { idioma } from '../../comun/idioma.js';

export const SIN_ESPACIO = 'No se ha podido guardar: el almacenamiento está lleno.';

// Esta apertura acabó en «Guardar»: al cerrarse no hay nada que descartar.
let guardado = false;

export function marcarSeg(selector, valor) {
  for (const b of document.querySelectorAll(selector + ' [data-v]')) b.setAttribute('aria-pressed', String(b.dataset.v === valor));
}
export function marcarTema(tema) {
  marcarSeg('#segTema', tema);
}
function elegido(selector) {
  const b = document.querySelector(selector + ' [aria-pressed="true"]');
  return b ? b.dataset.v : '';
}
const conCuenta = () => !!(MotorNube.info && MotorNube.info.usuario);

function ponerTemp(v) {
  const etq = $('#ajTempEtq');
  if (etq) etq.textContent = etiquetaTemp(v);
}

function pintarAcerca() {
  const p = $('#acerca');
  const [nombre, tipo, web] = trozosAcerca(info, enEscritorio());
  const trozo = (t, sinTraducir) => {
    const s = document.createElement('span');
    if (sinTraducir) s.setAttribute('data-sin-traducir', '');
    s.textContent = t;
    return s;
  };
  p.replaceChildren(trozo(nombre, true), ' · ', trozo(tipo, false), ...(web ? [' · ', trozo(web, true)] : []));
}

function rellenar() {
  const p = perfilActual();
  $('#pfApodo').value = p.apodo;
  $('#pfSobre').value = p.sobre;
  marcarSeg('#segLongitud', p.longitud);
  marcarSeg('#segTono', p.tono);
  $('#ajPersNota').textContent = conCuenta()
    ? 'Se guarda en tu cuenta: te sigue en todos tus dispositivos.'
    : 'Se guarda en este dispositivo. Con una cuenta, te sigue en todos.';
  const sistema = textoSistema(aj);
  $('#ajSistema').value = sistema;
  $('#ajAvanzado').open = !!sistema;
  $('#ajTemp').value = String(aj.temp);
  ponerTemp(aj.temp);
  $('#filaTemp').classList.toggle('oculto', M === MotorNube);
  $('#ajCtx').value = String(aj.ctx);
  $('#filaCtx').classList.toggle('oculto', !enEscritorio());
  marcarSeg('#segIdioma', idioma());
  marcarTema(aj.tema === 'claro' || aj.tema === 'oscuro' ? aj.tema : 'auto');
  $('#ajRazonar').checked = !!aj.razonar;
  $('#ajPensar').checked = aj.pensar !== false;
  pintarZonaSync();
  pintarAcerca();
}

function guardar(dlg) {
  const antes = aj;
  const perfilAntes = perfilActual();
  const sincronizar = valorSync();
  // Sobre lo guardado ahora, no sobre lo que esta pestaña leyó al abrir (el tema, el de la vista previa).
  const nuevo = ajustesDeFormulario({ ...cargarAjustes(), tema: aj.tema }, {
    sistema: $('#ajSistema').value, temp: $('#ajTemp').value, ctx: $('#ajCtx').value,
    pensar: $('#ajPensar').checked, razonar: $('#ajRazonar').checked, sincronizar,
  });
  const perfil = normalizarPerfil({
    apodo: $('#pfApodo').value, sobre: $('#pfSobre').value,
    longitud: elegido('#segLongitud'), tono: elegido('#segTono'),
  });
  // Si el almacenamiento no lo acepta, no se da nada por guardado: el diálogo sigue abierto con
  // lo escrito y lo guardado se queda como estaba.
  if (!guardarPerfil(perfil)) {
    aviso(SIN_ESPACIO);
    return;
  }
  ponerAj(nuevo);
  if (!guardarAjustes()) {
    ponerAj(antes);
    guardarPerfil(perfilAntes);
    aviso(SIN_ESPACIO);
    return;
  }
  guardarPerfilServidor();
  const sincAntes = antes.sincronizar !== false;
  if (sincronizar === true && !sincAntes) setTimeout(() => lanzarGancho('iniciarSync'), 0);
  else if (sincronizar === false) lanzarGancho('pararSync');
  guardado = true;
  dlg.close();
  pintarChat();
  aviso('Ajustes guardados');
}

// Otra pestaña cambió los ajustes: esta los sigue y su pantalla también. Con el diálogo abierto,
// el tema en vista previa se queda hasta «Guardar» o «Cancelar».
export function seguirAjustesGuardados() {
  const dlg = $('#dlgAjustes');
  const abierto = !!(dlg && dlg.open);
  ponerAj(abierto ? { ...cargarAjustes(), tema: aj.tema } : cargarAjustes());
  aplicarTema();
  if (abierto) pintarZonaSync();
}

function descartar() {
  if (guardado) {
    guardado = false;
    return;
  }
  ponerAj(cargarAjustes());
  aplicarTema();
}

function preparar(dlg) {
  const cuerpo = dlg.querySelector('.dlgCuerpo');
  if (cuerpo.dataset.listo) return;
  cuerpo.dataset.listo = '1';
  cuerpo.innerHTML = HTML_AJUSTES;
  for (const id of ['#segLongitud', '#segTono']) {
    cuerpo.querySelector(id).addEventListener('click', (e) => {
      const b = e.target instanceof Element && e.target.closest('[data-v]');
      if (b) marcarSeg(id, b.dataset.v);
    });
  }
  cuerpo.querySelector('#segTema').addEventListener('click', (e) => {
    const b = e.target instanceof Element && e.target.closest('[data-v]');
    if (!b) return;
    // Vista previa: se ve ya, pero solo queda si se guarda.
    aj.tema = b.dataset.v;
    aplicarTema();
    marcarTema(b.dataset.v);
  });
  cuerpo.querySelector('#segIdioma').addEventListener('click', (e) => {
    const b = e.target instanceof Element && e.target.closest('[data-v]');
    if (!b || b.dataset.v === idioma() || typeof window.cambiarIdioma !== 'function') return;
    window.cambiarIdioma(b.dataset.v);
  });
  cuerpo.querySelector('#ajTemp').addEventListener('input', (e) => ponerTemp(e.target.value));
  cuerpo.querySelector('#btnGuardarAjustes').addEventListener('click', () => guardar(dlg));
  cuerpo.querySelector('#btnBorrarTodas').addEventListener('click', () => borrarTodas(dlg));
  conectarMemoria(cuerpo.querySelector('#zonaMemoria'));
  conectarZonaSync(cuerpo);
  dlg.addEventListener('close', descartar);
}

export function abrirAjustes() {
  const dlg = $('#dlgAjustes');
  if (!dlg || dlg.open) return;
  preparar(dlg);
  guardado = false;
  rellenar();
  cargarMemoria();
  abrirDialogo(dlg);
  // Cada apertura empieza arriba, no donde se dejó la anterior.
  dlg.querySelector('.dlgCaja').scrollTop = 0;
}
