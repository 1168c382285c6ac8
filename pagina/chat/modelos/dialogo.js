// El diálogo de modelos: tarjetas, descargas y borrado.
import { abrirDialogo, invitarACuenta, ofrecerPlanes } from '../nucleo/dialogos.js';
import { alPulsarUsarNube } from './bienvenida.js';
import { idElegido, modeloPermitido, pintarSelector, refrescar } from './elegido.js';
import { claveModelo, ficha, nombreModelo } from '../motores/catalogo.js';
import { MotorEscritorio } from '../motores/escritorio.js';
import { MotorNube } from '../motores/nube.js';
import { gb } from '../motores/progreso.js';
import { aj, guardarAjustes } from '../nucleo/ajustes.js';
import { aviso } from '../nucleo/aviso.js';
import { M, descargando, instalados, motorListo, ponerDescargando } from '../nucleo/estado.js';
import { traducirError } from '../turno/textos.js';
import { $ } from '../../comun/dom.js';
import { esc } from '../../comun/escapar.js';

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
// --- Diálogo de modelos ---

export function htmlProgreso(id) {
  return '<div id="' + id + '" class="progreso oculto" data-progreso>'
    + '<div class="barraProg"><span class="rellenoProg"></span></div>'
    + '<p class="progTxt" role="status" aria-live="polite"></p></div>';
}
function montarDlgModelos() {
  const cuerpo = $('#dlgModelos .dlgCuerpo');
  if (!cuerpo || $('#listaModelos')) return;
  cuerpo.innerHTML = '<p id="modelosSub" class="dlgSub"></p>'
    // La lista tiene su propio desplazamiento: con todos sus botones desactivados (una descarga en marcha) el
    // teclado aún llega a ella para recorrerla.
    + '<div id="listaModelos" class="listaModelos" role="region" aria-label="Modelos" tabindex="0"></div>'
    + '<div id="otroModelo" class="otroModelo oculto">'
    + '<label for="inpOtroModelo">¿Buscas otro?</label>'
    + '<div class="filaOtro"><input id="inpOtroModelo" type="text" autocomplete="off" spellcheck="false" autocapitalize="off" placeholder="' + esc(AYUDA_OTRO_MODELO) + '">'
    + '<button id="btnOtroModelo" class="btn peq" type="button" aria-label="Descargar el modelo escrito">Descargar</button></div></div>'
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
    // Un «Descargar» por modelo: el nombre dice cuál, empezando por lo que se ve.
    acc += '<button class="btn peq" type="button" data-accion="descargar"' + dato + no + ' aria-label="' + esc('Descargar ' + nombre) + '">Descargar</button>';
  }
  return '<div class="modelo' + (usado ? ' usado' : '') + '">'
    + '<div class="modeloInfo"><div class="modeloCab">' + cab + '</div>'
    + (det ? '<div class="modeloDet">' + esc(det) + '</div>' : '')
    + (tec ? '<div class="modeloTec">' + esc(tec) + '</div>' : '')
    + '</div><div class="modeloAcc">' + acc + '</div></div>';
}
export function pintarModelos() {
  montarDlgModelos();
  const lista = $('#listaModelos');
  if (!lista || !M) return;
  $('#modelosSub').textContent = SUB_MODELOS[M.tipo] || SUB_MODELOS.escritorio;
  lista.innerHTML = entradasModelos().map(htmlTarjeta).join('');
  $('#otroModelo').classList.toggle('oculto', M !== MotorEscritorio);
  $('#btnOtroModelo').disabled = descargando;
  pintarProgreso();
}
export function abrirModelos() {
  const dlg = $('#dlgModelos');
  if (!dlg) return;
  if (!descargando) progresoDescarga = null;
  pintarModelos();
  abrirDialogo(dlg);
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
    if (MotorNube.info && MotorNube.info.usuario) ofrecerPlanes(true);
    else invitarACuenta();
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

export function pintarProgreso() {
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
export async function descargar(id) {
  id = String(id ?? '').trim();
  if (!id || descargando || !M) return;
  ponerDescargando(true);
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
    ponerDescargando(false);
    const motivo = e && e.message ? e.message : String(e);
    const traducido = traducirError(motivo);
    progresoDescarga = { barra, texto: 'No se pudo descargar: ' + sinPrefijoFallo(traducido), error: true };
    pintarProgreso();
    bloquearBotonesModelos();
    return;
  }
  aj.modelo = id;
  guardarAjustes();
  informar(100, 'Listo. Ya puedes escribir.');
  ponerDescargando(false);
  const otro = $('#inpOtroModelo');
  if (otro && otro.value.trim() === id) otro.value = '';
  await refrescar();
  bloquearBotonesModelos();
  const dlg = $('#dlgModelos');
  if (dlg && dlg.open) setTimeout(() => dlg.close(), CIERRE_TRAS_DESCARGA);
  const entrada = $('#entrada');
  if (entrada) entrada.focus();
}
// El selector y el botón «Modelos» los conecta el hilo, con el resto de controles de la página.
export function conectarModelos() {
  document.addEventListener('click', alPulsarUsarNube);
  montarDlgModelos();
}
