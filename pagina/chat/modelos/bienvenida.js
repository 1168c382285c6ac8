// Primer uso: instalar el motor y elegir modelo, o usar la nube.
import { abrirDialogo } from '../nucleo/dialogos.js';
import { abrirModos, cambiarModo } from '../inicio/modos.js';
import { abrirModelos, descargar, htmlProgreso, pintarProgreso } from './dialogo.js';
import { motorPrivadoActual, refrescar, sugerido } from './elegido.js';
import { nombreModelo } from '../motores/catalogo.js';
import { MotorNavegador } from '../motores/navegador.js';
import { MotorNube } from '../motores/nube.js';
import { M, descargando, info, motorListo, nubeOK } from '../nucleo/estado.js';
import { agenteUsuario, esMovil, sistemaNavegador } from '../../comun/dispositivo.js';
import { $, al } from '../../comun/dom.js';
import { esc } from '../../comun/escapar.js';

// Páginas de descarga del motor, según el `so` que informa el lanzador; otro valor usa "windows".
const DESCARGA_MOTOR = {
  windows: { url: 'https://ollama.com/download/windows', texto: 'Descargar el motor para Windows' },
  darwin: { url: 'https://ollama.com/download/mac', texto: 'Descargar el motor para Mac' },
  linux: { url: 'https://ollama.com/download/linux', texto: 'Ver instrucciones para Linux' },
};
// La orden de una línea que publica el fabricante del motor para Linux: se muestra, nunca se ejecuta.
const ORDEN_MOTOR_LINUX = 'curl -fsSL https://ollama.com/install.sh | sh';
// Botón «Ya lo tengo instalado»: "" normal, "buscando" o "reintentar". Sobrevive a los redibujos.
let estadoBuscarMotor = '';
const NOMBRE_SISTEMA = { windows: 'Windows', mac: 'Mac', linux: 'Linux' };
const ARCHIVO_APP = { windows: 'Brisel-Windows.exe', mac: 'Brisel-Mac.zip', linux: 'Brisel-Linux.tar.gz' };
// --- Privado no disponible en este navegador ---

function htmlSinPrivado() {
  const ua = agenteUsuario();
  const movil = esMovil();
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
export function abrirSinPrivado() {
  const dlg = $('#dlgSinPrivado');
  if (!dlg) return;
  const cuerpo = dlg.querySelector('.dlgCuerpo');
  cuerpo.innerHTML = htmlSinPrivado()
    + '<p class="dlgNota">Brisel Nube sí funciona aquí: es más potente y busca en internet. Usa Privado (con la app) cuando trabajes con información confidencial.</p>';
  abrirDialogo(dlg);
}
// Los botones «Usar Brisel Nube» de htmlSinPrivado, estén donde estén.
export function alPulsarUsarNube(e) {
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
export function pintarBienvenida() {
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

  al('#btnYaInstalado', 'click', yaLoTengo);
  al('#btnDescargarSugerido', 'click', () => descargar(sugerido().id));
  al('#btnVerModelos', 'click', abrirModelos);
  al('#btnBienNube', 'click', pulsarNube);
  al('#btnBienModos', 'click', abrirModos);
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
