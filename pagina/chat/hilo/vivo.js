// Respuesta en vivo: cada repintado cuesta lo mismo al final de una respuesta larga que al
// principio. Los bloques ya cerrados del Markdown se dibujan una vez y se quedan; solo el
// último, el que aún crece, se vuelve a dibujar. El razonamiento crece por el final.
// Lo fijo va en tramos (tramos.js); el último bloque, suelto detrás de ellos.
// El estado de cada mensaje en vivo va en `nodo._vivo`; el dibujo final lo borra.
import { agruparEnTramos } from './tramos.js';
import { htmlRazon, marcarCursor } from './hilo.js';
import { htmlFuentes } from '../markdown/fuentes.js';
import { MD_VALLA, markdown } from '../markdown/markdown.js';
import { aj } from '../nucleo/ajustes.js';

const MUESTRA_VIVO = 64; // caracteres con los que se comprueba que lo ya dibujado sigue igual
// Lo que llega de golpe (una respuesta entera en una lectura) se fija a trozos, uno por
// repintado, de como mucho TROZO_VIVO caracteres: el resto sale en los repintados siguientes, y
// ninguno es una tarea larga.
const TROZO_VIVO = 24000;

// Dónde empieza lo que aún puede cambiar: tras la última línea en blanco fuera de los bloques
// cercados, que cierra párrafo, lista, cita y tabla; nada de lo que venga detrás cambia lo de
// delante. `desde` es un corte anterior (fuera de todo bloque), así que buscar desde ahí da lo
// mismo que buscar desde el principio. Con "\r" o U+0000 (que el visor quita antes de buscar
// los bloques) no se corta: se dibuja entero, como siempre.
export function ultimoCorte(texto, desde) {
  if (/[\r\u0000]/.test(texto.slice(desde))) return desde;
  const valla = new RegExp(MD_VALLA.source, 'g');
  let corte = desde;
  let libre = desde;
  for (;;) {
    valla.lastIndex = libre;
    const m = valla.exec(texto);
    const hasta = m ? m.index : texto.length;
    const k = texto.lastIndexOf('\n\n', hasta - 2);
    if (k >= libre && k + 2 <= hasta) corte = k + 2;
    if (!m || m[3] !== '```') return corte; // sin más bloques, o uno aún abierto hasta el final
    libre = m.index + m[0].length;
  }
}
// Partes de una respuesta en vivo que se conservan entre repintados.
function formaVivo(pensando, conRazon) {
  return (conRazon ? 'razon+' : '') + (pensando ? 'pensando' : 'respuesta');
}
function montarVivo(nodo, caja, forma, pensando, conRazon) {
  let h = conRazon ? htmlRazon(nodo, '', pensando) : '';
  h += pensando ? '<p class="pensando"></p>' : '<div class="respuesta"></div>';
  caja.innerHTML = h;
  nodo._vivo = {
    forma,
    razonTxt: caja.querySelector('.razonTxt'),
    razon: '',
    principal: caja.lastElementChild,
    estado: null,
    fijo: 0, // lo dibujado para siempre: texto.slice(0, fijo)
    atrasado: false, // quedan bloques cerrados por fijar: aún no se dibuja el último
    muestra: '',
    nodosFijos: 0,
    cursor: null,
    fuentes: '',
    firmaCitas: '',
  };
  return nodo._vivo;
}
// El razonamiento solo crece: se añade lo nuevo al final del texto ya puesto.
function crecerRazon(v, razon) {
  if (!v.razonTxt || razon === v.razon) return;
  if (razon.startsWith(v.razon) && v.razonTxt.firstChild) v.razonTxt.firstChild.appendData(razon.slice(v.razon.length));
  else v.razonTxt.textContent = razon;
  v.razon = razon;
}
const firmaCitas = (citas) => (citas && typeof citas === 'object' ? JSON.stringify(citas) : '');
// Lo fijo sigue valiendo si el texto aún empieza igual (un <think> tardío puede mover el texto)
// y las citas son las mismas con que se dibujó.
function siguenFijos(v, texto, citas) {
  return texto.length >= v.fijo && texto.startsWith(v.muestra, v.fijo - v.muestra.length) && v.firmaCitas === firmaCitas(citas);
}
// Quita el último bloque (y el punto que late) y deja solo lo fijo; si lo fijo ya no vale, nada.
function soloFijos(v, texto, citas) {
  const caja = v.principal;
  if (!siguenFijos(v, texto, citas)) {
    caja.textContent = '';
    v.fijo = 0;
    v.muestra = '';
    v.nodosFijos = 0;
    v.firmaCitas = firmaCitas(citas);
  }
  while (caja.childNodes.length > v.nodosFijos) caja.lastChild.remove();
  if (v.cursor) {
    v.cursor.classList.remove('cursor');
    if (!v.cursor.classList.length) v.cursor.removeAttribute('class'); // como si nunca lo hubiera tenido
  }
  v.cursor = null;
}
// Fija los bloques cerrados hasta `corte`, o solo un trozo de ellos. Devuelve si llegó.
function fijarHasta(v, texto, citas, corte) {
  if (corte <= v.fijo) return true;
  let hasta = corte;
  if (corte - v.fijo > TROZO_VIVO) {
    hasta = ultimoCorte(texto.slice(0, v.fijo + TROZO_VIVO), v.fijo);
    if (hasta <= v.fijo) hasta = corte; // un solo bloque más largo que el trozo: entero
  }
  const caja = v.principal;
  caja.insertAdjacentHTML('beforeend', markdown(texto.slice(v.fijo, hasta), citas));
  agruparEnTramos(caja);
  v.fijo = hasta;
  v.muestra = texto.slice(Math.max(0, hasta - MUESTRA_VIVO), hasta);
  v.nodosFijos = caja.childNodes.length;
  return hasta === corte;
}
function crecerRespuesta(v, texto, citas) {
  soloFijos(v, texto, citas);
  v.atrasado = !fijarHasta(v, texto, citas, ultimoCorte(texto, v.fijo));
  if (v.atrasado) return;
  v.principal.insertAdjacentHTML('beforeend', markdown(texto.slice(v.fijo), citas));
  v.cursor = marcarCursor(v.principal);
}
// ¿Le quedan al mensaje en vivo bloques por fijar? Entonces hace falta otro repintado, también
// después de que acabe de llegar la respuesta.
export function vivoAtrasado(nodo) {
  return !!(nodo && nodo._vivo && nodo._vivo.atrasado);
}
// Al terminar, la respuesta dibujada en vivo se queda en su sitio con su último bloque dibujado
// de nuevo: es lo mismo que dibujarla entera, sin volver a maquetar cientos de KB de una vez.
// Devuelve el elemento `.respuesta` que se queda, o null si hay que dibujarla entera.
export function acabarVivo(nodo, texto, citas) {
  const v = nodo._vivo;
  nodo._vivo = null;
  if (!v || !v.principal.isConnected || !v.principal.classList.contains('respuesta')) return null;
  soloFijos(v, texto, citas);
  v.principal.insertAdjacentHTML('beforeend', markdown(texto.slice(v.fijo), citas));
  agruparEnTramos(v.principal);
  return v.principal;
}
// Las fuentes cambian pocas veces: solo se tocan cuando cambian.
function ponerFuentesVivas(v, html) {
  if (html === v.fuentes) return;
  while (v.principal.nextSibling) v.principal.nextSibling.remove();
  v.principal.insertAdjacentHTML('afterend', html);
  v.fuentes = html;
}
// Repintado en vivo de una respuesta sin error. El dibujo es el mismo que el completo de
// `rellenar` para ese momento.
export function pintarVivo(nodo, caja, m, texto, razon) {
  const pensando = !texto;
  const conRazon = !!(razon && aj.pensar);
  const forma = formaVivo(pensando, conRazon);
  let v = nodo._vivo;
  if (!v || v.forma !== forma || !caja.contains(v.principal)) v = montarVivo(nodo, caja, forma, pensando, conRazon);
  crecerRazon(v, conRazon ? razon : '');
  if (pensando) {
    const estado = m.estado || 'Pensando…';
    if (estado !== v.estado) v.principal.textContent = estado;
    v.estado = estado;
  } else {
    crecerRespuesta(v, texto, m.citas);
  }
  ponerFuentesVivas(v, htmlFuentes(m));
}
