// La lista de conversaciones del lateral: grupos por fecha, búsqueda y las acciones de cada fila.
import { $, al } from '../../comun/dom.js';
import { alGancho, consultarGancho } from '../../comun/ganchos.js';
import { borrarAdjuntos } from '../adjuntos/adjuntos.js';
import { cerrarLateral } from '../hilo/lateral.js';
import { pintarChat } from '../hilo/hilo.js';
import { aviso } from '../nucleo/aviso.js';
import { actual, convs, persistir, ponerActual, ponerConvs, sinGuardar } from '../nucleo/conversaciones.js';
import { invitarACuenta } from '../nucleo/dialogos.js';
import { generando } from '../nucleo/estado.js';
import { grupoDeConv } from './grupos.js';
import { indiceSucio, prepararIndice, textosDe } from './indice.js';
import { crearVentana } from './ventana.js';
import { EN_ } from '../../comun/idioma.js';

const ICO_LAPIZ = '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true"><path d="M4 20h4L19 9l-4-4L4 16z"/><path d="m13.5 6.5 4 4"/></svg>';
const ICO_PAPELERA = '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true"><path d="M4 7h16M10 11v6M14 11v6"/><path d="M6 7l1 13h10l1-13M9 7V4h6v3"/></svg>';
// El título de la fila no pasa por la capa de idioma (es del usuario): el de por omisión va ya traducido.
const sinTitulo = () => (EN_() ? 'New chat' : 'Conversación nueva');

let filtro = '';

function elemento(etiqueta, clase, texto) {
  const e = document.createElement(etiqueta);
  if (clase) e.className = clase;
  if (texto != null) e.textContent = texto;
  return e;
}
function avisoGuardar() {
  const caja = elemento('div', 'avisoGuardar');
  caja.append(elemento('b', '', 'Sin cuenta, las conversaciones no se guardan.'), ' Si cierras la pestaña, se pierden.');
  const boton = elemento('button', 'btn lima', 'Crear cuenta gratis');
  boton.type = 'button';
  boton.dataset.crearCuenta = '';
  caja.append(boton);
  return caja;
}
function botonFila(clase, nombre, icono) {
  const b = elemento('button', clase);
  b.type = 'button';
  b.title = nombre;
  b.setAttribute('aria-label', nombre);
  b.innerHTML = icono;
  return b;
}
// Cada conversación guarda su fila (una copia de la plantilla: los iconos se leen una vez) y se
// pone al día en su sitio: el título, si es la abierta y el encabezado de grupo que lleva delante.
// Así una fila que se queda no se vuelve a crear ni pierde el foco.
let plantilla = null;
const filas = new WeakMap();
function nuevaFila(c) {
  if (!plantilla) {
    plantilla = elemento('div', 'conv');
    // El título es del usuario o del modelo: no se traduce.
    const boton = elemento('button', 'convTitulo');
    boton.type = 'button';
    boton.setAttribute('data-sin-traducir', '');
    plantilla.append(boton, botonFila('convRenombrar', 'Cambiar nombre', ICO_LAPIZ), botonFila('convBorrar', 'Borrar', ICO_PAPELERA));
  }
  const nodo = plantilla.cloneNode(true);
  nodo.dataset.id = c.id;
  const envoltura = elemento('div', 'filaLista');
  envoltura.setAttribute('role', 'listitem');
  envoltura.append(nodo);
  const f = { envoltura, nodo, id: c.id, titulo: null, activa: false, grupo: null };
  filas.set(c, f);
  return f;
}
function filaAlDia(c, grupo) {
  let f = filas.get(c);
  if (!f || f.id !== c.id) f = nuevaFila(c);
  const titulo = c.titulo || sinTitulo();
  if (f.titulo !== titulo) f.nodo.firstChild.textContent = f.titulo = titulo;
  const activa = c.id === actual;
  if (f.activa !== activa) {
    f.activa = activa;
    f.nodo.classList.toggle('activa', activa);
    if (activa) f.nodo.firstChild.setAttribute('aria-current', 'true');
    else f.nodo.firstChild.removeAttribute('aria-current');
  }
  if (f.grupo !== grupo) {
    if (f.grupo) f.envoltura.firstChild.remove();
    if (grupo) f.envoltura.prepend(elemento('h3', 'grupo', grupo));
    f.grupo = grupo;
  }
  return f;
}

// Lo que enseña la lista ahora: las conversaciones que pasan el filtro, en orden, y el
// encabezado de grupo que va delante de cada una (o null). Solo las cercanas a lo visible tienen
// fila en el DOM (ventana.js); la lista de filas lleva el número total y la posición de cada una.
let vista = [];
let cabeceras = [];
let caja = null;
let ventana = null;
let avisoCuenta = null;
let abiertaMostrada = null;
// Alto de cada clase de fila: sin encabezado, con encabezado, la primera con encabezado. Se
// corrigen al medir las dibujadas.
const altos = [36, 64, 54];

function filaK(k) {
  const f = filaAlDia(vista[k], cabeceras[k]);
  f.envoltura.setAttribute('aria-posinset', k + 1);
  f.envoltura.setAttribute('aria-setsize', vista.length);
  return f.envoltura;
}
const claseK = (k) => (cabeceras[k] ? (k === 0 ? 2 : 1) : 0);

function montar(lista) {
  caja = elemento('div', 'filasLista');
  caja.setAttribute('role', 'list');
  caja.tabIndex = -1;
  ventana = crearVentana(lista, caja, { fila: filaK, clase: claseK, altos });
}

// Las conversaciones pudieron cambiar: quien las cambia llama aquí.
export function pintarLista() {
  indiceSucio();
  dibujarLista();
}
// Solo cambió la búsqueda: el índice sigue valiendo.
function dibujarLista() {
  const lista = $('#lista');
  if (!lista) return;
  if (!caja) montar(lista);
  const buscado = filtro.toLowerCase();
  const textos = buscado ? textosDe(convs) : null;
  const ahora = Date.now();
  vista = [];
  cabeceras = [];
  let previo = null;
  for (let i = 0; i < convs.length; i++) {
    const c = convs[i];
    if (textos && !textos[i].includes(buscado)) continue;
    const grupo = grupoDeConv(c, ahora);
    cabeceras.push(grupo !== previo ? grupo : null);
    previo = grupo;
    vista.push(c);
  }
  if (!buscado) prepararIndice(convs);
  if (!vista.length && buscado) {
    lista.replaceChildren(elemento('h3', 'grupo', 'Sin resultados'));
    ventana.poner(0);
    return;
  }
  const hijos = sinGuardar() ? [(avisoCuenta ??= avisoGuardar())] : [];
  if (vista.length) hijos.push(caja);
  if (lista.children.length !== hijos.length || hijos.some((h, i) => lista.children[i] !== h)) lista.replaceChildren(...hijos);
  ventana.poner(vista.length);
  // La conversación que se acaba de abrir (o la que se abrió al cargar) se ve en la lista.
  if (actual !== abiertaMostrada) {
    abiertaMostrada = actual;
    ventana.mostrar(vista.findIndex((c) => c.id === actual));
  }
}

// Flechas, Inicio y Fin llevan de fila en fila por la lista entera, también a las que aún no
// tienen nodo: la fila de destino se hace visible y su título recibe el foco. Cada tecla lleva
// desde la fila k (-1: el foco está en la lista misma) de n a otra.
const DESTINO = {
  ArrowDown: (k, n) => Math.min(n - 1, k + 1),
  ArrowUp: (k) => Math.max(0, k - 1),
  Home: () => 0,
  End: (k, n) => n - 1,
};
function alTeclear(e) {
  if (!Object.hasOwn(DESTINO, e.key) || e.altKey || e.ctrlKey || e.metaKey || e.shiftKey || !vista.length) return;
  const objetivo = e.target instanceof Element ? e.target : null;
  const envoltura = objetivo && objetivo.closest('.filaLista');
  if (!envoltura && objetivo !== caja) return;
  const destino = DESTINO[e.key](envoltura ? Number(envoltura.dataset.k) : -1, vista.length);
  e.preventDefault();
  ventana.mostrar(destino);
  filaAlDia(vista[destino], cabeceras[destino]).nodo.firstChild.focus();
}

function abrirConv(id) {
  ponerActual(id);
  cerrarLateral();
  pintarLista();
  pintarChat();
  // La fila pulsada se vuelve a dibujar: el foco pasa a la entrada, como en una conversación nueva.
  $('#entrada')?.focus();
}
function renombrar(c) {
  const r = prompt('Nombre de la conversación:', c.titulo || '');
  const nombre = r == null ? '' : r.trim();
  if (!nombre) return;
  c.titulo = nombre;
  c.tituloManual = true;
  persistir();
  pintarLista();
}
async function borrar(c) {
  if (!confirm('¿Borrar «' + (c.titulo || sinTitulo()) + '»? No se puede deshacer.')) return;
  // Lo que otra función tenga que deshacer antes (su enlace público); si no lo consigue, se queda.
  const seguir = consultarGancho('antesDeBorrar', c);
  if (seguir !== undefined && !(await seguir)) return;
  // Una respuesta en curso en esta conversación no tiene dónde acabar.
  if (generando && generando.conv === c.id) generando.abort();
  borrarAdjuntos(c);
  // Por id: mientras se esperaba, otra pestaña pudo dejar otra copia de la misma.
  ponerConvs(convs.filter((x) => x.id !== c.id));
  if (actual === c.id) ponerActual(null);
  persistir();
  pintarLista();
  pintarChat();
}
function alPulsar(e) {
  const objetivo = e.target instanceof Element ? e.target : null;
  if (!objetivo) return;
  if (objetivo.closest('[data-crear-cuenta]')) return invitarACuenta();
  const f = objetivo.closest('.conv');
  const c = f && convs.find((x) => x.id === f.dataset.id);
  if (!c) return;
  if (objetivo.closest('.convRenombrar')) renombrar(c);
  else if (objetivo.closest('.convBorrar')) borrar(c);
  else if (objetivo.closest('.convTitulo')) abrirConv(c.id);
}

// Las temporales de la pestaña pasan a guardarse cuando ya hay cuenta.
export function guardarTemporales() {
  if (sinGuardar()) return;
  const n = convs.filter((c) => c.temporal).length;
  if (!n) return;
  for (const c of convs) delete c.temporal;
  persistir();
  pintarLista();
  aviso(n === 1 ? 'Conversación guardada en tu cuenta' : n + ' conversaciones guardadas en tu cuenta');
}

export function conectarLista() {
  al('#lista', 'click', alPulsar);
  al('#lista', 'keydown', alTeclear);
  al('#buscar', 'input', (e) => {
    const antes = filtro;
    filtro = e.target.value || '';
    // Al vaciar la búsqueda, la lista entera vuelve con la conversación abierta a la vista.
    if (antes && !filtro) abiertaMostrada = undefined;
    dibujarLista();
  });
}

alGancho('pintarLista', pintarLista);
// Cada vez que se guardan las conversaciones (una respuesta acabada, otra pestaña), el índice de
// la búsqueda queda por rehacer.
alGancho('marcarCambio', indiceSucio);
alGancho('guardarTemporales', guardarTemporales);
