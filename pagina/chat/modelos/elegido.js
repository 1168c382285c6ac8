// El modelo elegido y el estado del motor privado.
import { pintarChat } from '../hilo/hilo.js';
import { cerrarLateral } from '../hilo/lateral.js';
import { detectarEscritorio } from '../inicio/arrancar.js';
import { pintarModo } from '../inicio/modos.js';
import { abrirSinPrivado } from './bienvenida.js';
import { pintarModelos } from './dialogo.js';
import { CAT_ESCRITORIO, claveModelo, nombreModelo } from '../motores/catalogo.js';
import { MotorEscritorio } from '../motores/escritorio.js';
import { MotorNavegador } from '../motores/navegador.js';
import { MotorNube } from '../motores/nube.js';
import { aj, guardarAjustes } from '../nucleo/ajustes.js';
import { conv } from '../nucleo/conversaciones.js';
import { M, MP, instalados, motorListo, ponerInstalados, ponerMotorListo } from '../nucleo/estado.js';
import { esMovil } from '../../comun/dispositivo.js';
import { $, al } from '../../comun/dom.js';
import { esc } from '../../comun/escapar.js';

// Cada refresco lleva un número: si otro empezó después, el viejo no pisa su resultado.
let turnoRefresco = 0;
export function idElegido() {
  return String(aj[claveModelo()] || '');
}
function estaInstalado(id) {
  return !!id && instalados.some((m) => m && m.id === id);
}
// El motor privado que toca ahora (la pantalla de primera vez es para ellos).
export function motorPrivadoActual() {
  return M && M !== MotorNube ? M : MP;
}
// --- Elección del modelo ---

export function sugerido() {
  const motor = motorPrivadoActual();
  const cat = (motor && motor.catalogo) || CAT_ESCRITORIO;
  if (motor === MotorNavegador && esMovil()) return cat[0];
  const memoria = typeof navigator !== 'undefined' ? Number(navigator.deviceMemory) : NaN;
  if (motor === MotorEscritorio && memoria < 8) return cat[1];
  return cat.find((e) => e.rec) || cat[0];
}
export function modeloPermitido(id) {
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

export async function refrescar() {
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
  ponerMotorListo(listo);
  ponerInstalados(lista);
  corregirElegido();
  pintarEstado();
  pintarSelector();
  pintarModo();
  if (M === MotorEscritorio && motorListo && estaInstalado(aj.modelo)) M.precargar(aj.modelo);
  const dlg = $('#dlgModelos');
  if (dlg && dlg.open) pintarModelos();
  const c = conv();
  if ((!c || !c.mensajes.length)) pintarChat();
}
// --- Línea de estado y selector ---

const TEXTO_ESTADO = {
  nube: ['Brisel Nube conectado', 'Brisel Nube no disponible'],
  escritorio: ['Funcionando en este equipo', 'Motor apagado'],
  navegador: ['Funcionando en el navegador', 'Privado no disponible en este navegador'],
};
export function pintarEstado() {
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
  al('#btnPorQue', 'click', porQueNoFunciona);
}
function porQueNoFunciona() {
  if (M === MotorNavegador) return abrirSinPrivado();
  cerrarLateral();
  pintarChat();
}
export function pintarSelector() {
  const punto = $('#selPunto');
  const nombre = $('#selNombre');
  const id = idElegido();
  const hay = estaInstalado(id);
  if (punto) punto.className = 'punto' + (hay ? '' : ' gris');
  if (nombre) nombre.textContent = hay ? nombreModelo(id) : 'Elegir modelo';
}
