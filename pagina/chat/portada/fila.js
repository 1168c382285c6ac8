// Fila de asistentes del inicio y la línea de ejemplo del elegido.
import { maquinaEscribir } from './maquina.js';
import { ponerEntrada } from './entrada.js';
import { pintarAsistente } from '../asistentes/chip.js';
import { MAX_PROPIOS_INICIO } from '../asistentes/datos.js';
import { editarAsistente } from '../asistentes/editor.js';
import { icono, iconoMas } from '../asistentes/iconos.js';
import { asistentePor, esPropio, todosAsistentes } from '../asistentes/propios.js';
import { asisNuevo, ponerAsisNuevo, propios } from '../nucleo/estado.js';
import { $ } from '../../comun/dom.js';
import { EN_ } from '../../comun/idioma.js';

function boton(clase, html) {
  const b = document.createElement('button');
  b.type = 'button';
  b.className = clase;
  b.innerHTML = html;
  return b;
}
// Un texto en un elemento; lo que escribió la persona, fuera del alcance de la capa de idioma.
function trozo(etiqueta, texto, propio) {
  const el = document.createElement(etiqueta);
  el.textContent = texto;
  if (propio) el.setAttribute('data-sin-traducir', '');
  return el;
}

// El asistente para la conversación nueva, desde una píldora o un atajo.
export function asistenteParaNueva(id) {
  ponerAsisNuevo(id);
  pintarAsistente();
  pintarAsisInicio();
  const entrada = $('#entrada');
  if (entrada) entrada.focus();
}

export function filaAsistentes() {
  const fila = document.createElement('div');
  fila.className = 'filaAsis';
  fila.setAttribute('role', 'group');
  fila.setAttribute('aria-label', 'Asistentes');
  for (const a of todosAsistentes()) {
    const b = boton('pildora', icono(a.ico, 14));
    b.dataset.asis = a.id;
    b.appendChild(trozo('span', a.nombre, false));
    b.title = a.desc || 'Asistente propio';
    if (esPropio(a.id)) {
      b.querySelector('span').setAttribute('data-sin-traducir', '');
      if (a.desc) b.setAttribute('data-sin-traducir', '');
    }
    b.addEventListener('click', () => asistenteParaNueva(a.id));
    fila.appendChild(b);
  }
  if (propios.length < MAX_PROPIOS_INICIO) {
    const crear = boton('pildora crear', iconoMas(14));
    crear.appendChild(trozo('span', 'Crear', false));
    crear.title = 'Crear asistente con tus propias instrucciones';
    crear.addEventListener('click', () => editarAsistente());
    fila.appendChild(crear);
  }
  return fila;
}

export function pintarAsisInicio() {
  for (const b of document.querySelectorAll('#atajos .filaAsis [data-asis]')) {
    b.setAttribute('aria-pressed', String(b.dataset.asis === asisNuevo));
  }
  const linea = $('#lineaAsis');
  if (linea) {
    const a = asistentePor(asisNuevo);
    const propio = esPropio(a.id);
    linea.replaceChildren(trozo('b', a.nombre, propio), document.createTextNode(': '), trozo('span', a.desc || 'Asistente propio', propio && !!a.desc));
    if (a.id !== 'general' && a.ejemplo) {
      const ej = boton('enlaceEj', '');
      ej.textContent = '«' + a.ejemplo + '»';
      if (propio) ej.setAttribute('data-sin-traducir', '');
      // Lo de serie va a la entrada en el idioma en que se ve.
      const texto = EN_() && !propio && typeof window.T === 'function' ? window.T(a.ejemplo) : a.ejemplo;
      ej.addEventListener('click', () => ponerEntrada(texto));
      linea.append(' · ', trozo('span', EN_() ? 'For example' : 'Por ejemplo', false), ': ', ej);
    }
    if (propio) {
      const ed = boton('enlaceEj', '');
      ed.textContent = 'Editar «' + a.nombre + '»';
      ed.addEventListener('click', () => editarAsistente(a.id));
      linea.append(' · ', ed);
    }
  }
  maquinaEscribir();
}
