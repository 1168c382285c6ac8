// Pantalla de inicio: saludo, atajos, fila de asistentes y la máquina de escribir.
import { atajosInicio } from './atajos.js';
import { restaurarArchivos } from './entrada.js';
import { asistenteParaNueva, filaAsistentes, pintarAsisInicio } from './fila.js';
import { maquinaEscribir } from './maquina.js';
import { cabeceraInicio } from './saludo.js';
import { enEscritorio } from '../inicio/latido.js';
import { MotorNube } from '../motores/nube.js';
import { M } from '../nucleo/estado.js';
import { esMovil } from '../../comun/dispositivo.js';
import { $ } from '../../comun/dom.js';
import { alGancho } from '../../comun/ganchos.js';
import { EN_ } from '../../comun/idioma.js';

export { atajosInicio } from './atajos.js';
export { elegirArchivo, ponerEntrada } from './entrada.js';
export { pintarAsisInicio } from './fila.js';
export { maquinaEscribir } from './maquina.js';

function el(etiqueta, clase, texto) {
  const n = document.createElement(etiqueta);
  if (clase) n.className = clase;
  if (texto) n.textContent = texto;
  return n;
}

// El nombre llega de la nube: siempre como texto, nunca como marcado.
function cabecera() {
  const nube = M === MotorNube;
  const info = MotorNube.info || {};
  const { saludo, nombre, linea } = cabeceraInicio({ nube, usuario: info.usuario || null, en: EN_() });
  const caja = el('div', 'portada');
  const h = el('h1', 'saludoInicio');
  if (nombre) {
    const quien = el('span', '', nombre);
    quien.setAttribute('data-sin-traducir', '');
    h.append(saludo + ', ', quien, '.');
  } else {
    h.textContent = saludo;
  }
  caja.append(h, el('p', 'lineaInicio', linea));
  const instalar = lineaInstalar();
  if (instalar) caja.appendChild(instalar);
  return caja;
}

// En el móvil, en la versión web y si se puede instalar: el botón del lateral ya lo sabe.
function lineaInstalar() {
  const boton = $('#btnInstalar');
  if (!esMovil() || enEscritorio() || !boton || boton.classList.contains('oculto')) return null;
  const p = el('p', 'instalarInicio');
  const b = el('button', 'enlaceEj', '📲 Instala Brisel en tu móvil');
  b.type = 'button';
  b.addEventListener('click', () => boton.click());
  p.append(b, el('span', '', ' para abrirlo como una app.'));
  return p;
}

function ideas() {
  const grupo = el('div', 'ideasInicio');
  grupo.setAttribute('role', 'group');
  grupo.setAttribute('aria-label', 'Ideas para empezar');
  for (const a of atajosInicio({ asistente: asistenteParaNueva })) {
    const n = a.enlace ? el('a', 'atajo', a.etq) : el('button', 'atajo', a.etq);
    if (a.enlace) n.href = a.enlace;
    else {
      n.type = 'button';
      n.addEventListener('click', a.accion);
    }
    if (a.oscuro) n.classList.add('oscuro');
    grupo.appendChild(n);
  }
  return grupo;
}

export function pintarInicio() {
  const main = $('main');
  const hilo = $('#hilo');
  const atajos = $('#atajos');
  if (!main || !hilo) return;
  main.classList.add('vacio');
  hilo.replaceChildren(cabecera());
  if (atajos) {
    const linea = el('p', 'lineaAsis');
    linea.id = 'lineaAsis';
    atajos.replaceChildren(ideas(), filaAsistentes(), linea);
  }
  pintarAsisInicio();
  const entrada = $('#entrada');
  if (entrada && !esMovil() && !document.querySelector('dialog[open]')) entrada.focus({ preventScroll: true });
}

export function conectarPortada() {
  alGancho('pintarInicio', pintarInicio);
  alGancho('maquinaEscribir', maquinaEscribir);
  // Antes que el oyente del propio botón: el selector se abre ya con la lista del modo.
  document.addEventListener('click', (e) => {
    if (e.target instanceof Element && e.target.closest('#btnAdjuntar')) restaurarArchivos();
  }, true);
}
