// El asistente en vigor: el botón del compositor, el texto de la entrada y el cambio de asistente.
import { icono } from './iconos.js';
import { asistentePor, esPropio } from './propios.js';
import { pintarChat } from '../hilo/hilo.js';
import { MotorNube } from '../motores/nube.js';
import { aj } from '../nucleo/ajustes.js';
import { aviso } from '../nucleo/aviso.js';
import { conv, persistir } from '../nucleo/conversaciones.js';
import { M, asisNuevo, generando, ponerAsisNuevo } from '../nucleo/estado.js';
import { maquinaEnMarcha } from '../portada/maquina.js';
import { $ } from '../../comun/dom.js';
import { esc } from '../../comun/escapar.js';
import { EN_ } from '../../comun/idioma.js';

const FLECHA = '<svg class="ico flecha" viewBox="0 0 24 24" aria-hidden="true"><path d="m7 10 5 5 5-5"/></svg>';

// Lo de serie pasa por el diccionario de la capa de idioma; lo que escribió la persona, tal cual.
function enIdioma(a, campo) {
  const t = a[campo] || '';
  return EN_() && !esPropio(a.id) && typeof window.T === 'function' ? window.T(t) : t;
}
// El texto de la entrada sin nada escrito. `buscar`: la búsqueda está encendida y la nube la ofrece.
export function textoEntrada(a, { nube = false, buscar = false } = {}) {
  if (!a || a.id === 'general') {
    return nube && buscar ? 'Pregunta lo que quieras: buscaré en internet…' : 'Escribe a Brisel…';
  }
  if (a.ejemplo) return enIdioma(a, 'nombre') + ': ' + enIdioma(a, 'ejemplo') + '…';
  return 'Escribe a ' + a.nombre + '…';
}

export function asisActual() {
  const c = conv();
  return asistentePor(c ? c.asistente : asisNuevo);
}

export function pintarAsistente() {
  const a = asisActual();
  const b = $('#btnAsistente');
  if (b) {
    const propio = esPropio(a.id) ? ' data-sin-traducir' : '';
    b.innerHTML = icono(a.ico, 15) + '<span class="chipNombre"' + propio + '>' + esc(a.nombre) + '</span>' + FLECHA;
    b.classList.toggle('activo', a.id !== 'general');
  }
  const entrada = $('#entrada');
  // Durante un turno el texto se queda; mientras escribe la máquina del inicio, es suyo.
  if (!entrada || generando || maquinaEnMarcha()) return;
  const nube = M === MotorNube;
  const info = MotorNube.info || {};
  entrada.placeholder = textoEntrada(a, { nube, buscar: !!aj.buscar && !!info.busqueda });
}

// `callado`: quien llama ya ha avisado (el editor, al guardar).
export function elegirAsistente(a, callado = false) {
  if (!a) return;
  const c = conv();
  if (c && c.mensajes && c.mensajes.length) {
    c.asistente = a.id;
    persistir();
    if (!callado) aviso('A partir de ahora: ' + a.nombre);
  } else {
    ponerAsisNuevo(a.id);
    pintarChat();
  }
  pintarAsistente();
  const entrada = $('#entrada');
  if (entrada) entrada.focus();
}
