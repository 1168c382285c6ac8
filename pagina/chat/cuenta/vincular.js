// Conectar la app de escritorio con una cuenta por código, y desconectarla.
import { pintarCuenta } from './bloque.js';
import { notaModo } from '../inicio/modos.js';
import { MotorNube } from '../motores/nube.js';
import { aviso } from '../nucleo/aviso.js';
import { abrirDialogo } from '../nucleo/dialogos.js';
import { $ } from '../../comun/dom.js';
import { lanzarGancho } from '../../comun/ganchos.js';
import { urlWeb } from '../../comun/url-segura.js';

const CADA_MS = 2000;
// 300 consultas, 10 minutos: el lanzador espera 15, pero la página no pregunta tanto.
const MAX_CONSULTAS = 300;
const NO_CONECTA = 'No se pudo conectar con Brisel';
const CADUCADO = 'El código ha caducado. Cierra y vuelve a intentarlo.';

// La vinculación en marcha: una sola a la vez, con un solo código y un solo sondeo.
let enMarcha = null;

function cuerpoDialogo(dlg) {
  const cuerpo = dlg.querySelector('.dlgCuerpo');
  cuerpo.innerHTML = '<p class="vincTexto">Se ha abierto tu navegador. Entra con tu cuenta Astrel (o créala gratis) y pulsa '
    + '<b>Conectar</b>. Comprueba que ves este código:</p>'
    + '<div id="codigoVincular" class="codigoVincular" data-sin-traducir>····-····</div>'
    + '<p id="estadoVincular" class="estadoVincular" role="status"><span class="punto respira" aria-hidden="true"></span>'
    + '<span>Esperando confirmación…</span></p>'
    + '<div class="filaBotones"><a id="lnkAbrirVincular" class="btn peq" target="_blank" rel="noopener">Abrir de nuevo</a>'
    + '<button class="btn suave peq" type="button" data-cerrar>Cancelar</button></div>';
  return cuerpo;
}

async function iniciar() {
  try {
    const r = await fetch('/app/cuenta/vincular', { method: 'POST' });
    const j = await r.json();
    return j && typeof j === 'object' ? j : null;
  } catch {
    return null;
  }
}

export async function vincular() {
  const dlg = $('#dlgVincular');
  if (!dlg) return;
  // Otro clic mientras tanto: el mismo diálogo, sin otro código.
  if (enMarcha) {
    if (enMarcha.sondeo) abrirDialogo(dlg);
    return;
  }
  const v = { sondeo: null, consultas: 0, ocupado: false };
  enMarcha = v;
  const j = await iniciar();
  if (!j || typeof j.codigo !== 'string' || !j.codigo) {
    enMarcha = null;
    aviso((j && typeof j.error === 'string' && j.error) || NO_CONECTA);
    return;
  }
  const cuerpo = cuerpoDialogo(dlg);
  cuerpo.querySelector('#codigoVincular').textContent = j.codigo;
  const abrir = cuerpo.querySelector('#lnkAbrirVincular');
  if (urlWeb(j.url)) abrir.href = j.url;
  else abrir.remove();
  v.parar = () => {
    clearInterval(v.sondeo);
    dlg.removeEventListener('close', v.parar);
    if (enMarcha === v) enMarcha = null;
  };
  // Cerrar el diálogo (Cancelar, ✕, Esc o el fondo) para el sondeo al momento.
  dlg.addEventListener('close', v.parar);
  abrirDialogo(dlg);
  v.sondeo = setInterval(() => sondear(dlg, v), CADA_MS);
}

// El intento terminó sin conectar: se dice por qué, en el mismo sitio que la espera.
function caducado(dlg, texto = CADUCADO) {
  const estado = dlg.querySelector('#estadoVincular');
  if (!estado) return;
  estado.classList.add('caducado');
  estado.textContent = texto;
}

async function sondear(dlg, v) {
  if (enMarcha !== v || !dlg.open) return v.parar();
  if (++v.consultas > MAX_CONSULTAS) {
    v.parar();
    caducado(dlg);
    return;
  }
  if (v.ocupado) return;
  v.ocupado = true;
  let j = {};
  try {
    const r = await fetch('/app/cuenta/estado', { cache: 'no-store' });
    try { j = (await r.json()) || {}; } catch { j = {}; }
  } catch {
    return; // se vuelve a preguntar en la próxima vuelta
  } finally {
    v.ocupado = false;
  }
  if (enMarcha !== v) return;
  if (j.conectada === true) {
    v.parar();
    dlg.close();
    await MotorNube.listo();
    pintarCuenta();
    notaModo();
    // La cuenta nueva queda apuntada para todas las pestañas, y su historial se sincroniza ya.
    lanzarGancho('iniciarSync');
    const u = MotorNube.info && MotorNube.info.usuario;
    aviso(u && u.nombre ? '¡Conectada! Hola, ' + u.nombre : '¡Conectada!');
  } else if (j.estado === 'caducado') {
    v.parar();
    caducado(dlg);
  } else if (j.estado === 'error') {
    v.parar();
    caducado(dlg, typeof j.motivo === 'string' && j.motivo ? j.motivo : NO_CONECTA);
  }
}

// «Desconectar esta app»: solo se da por hecho si el lanzador contestó que sí.
export async function desconectar(boton) {
  if (boton) boton.disabled = true;
  let ok = false;
  try {
    const r = await fetch('/app/cuenta/salir', { method: 'POST' });
    ok = r.ok;
  } catch {
    ok = false;
  }
  if (!ok) {
    if (boton) boton.disabled = false;
    aviso('No se pudo desconectar la app. Inténtalo de nuevo.');
    return false;
  }
  const dlg = $('#dlgMiCuenta');
  if (dlg && dlg.open) dlg.close();
  await MotorNube.listo();
  pintarCuenta();
  notaModo();
  // Sin cuenta: ninguna pestaña sigue subiendo a la de antes.
  lanzarGancho('iniciarSync');
  aviso('App desconectada de tu cuenta');
  return true;
}
