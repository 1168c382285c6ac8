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
import { coincide, grupoDeConv } from './grupos.js';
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
// Con miles de conversaciones, cada fila nueva es una copia de esta (los iconos se leen una vez,
// no dos veces por fila), y cada conversación guarda la suya mientras no cambie su título, su id
// ni si es la abierta: una tecla en el buscador o un turno acabado vuelven a colocar las filas
// que ya había en vez de crearlas todas otra vez.
let plantilla = null;
const filas = new WeakMap();
function fila(c) {
  const titulo = c.titulo || sinTitulo();
  const activa = c.id === actual;
  const previa = filas.get(c);
  if (previa && previa.titulo === titulo && previa.activa === activa && previa.id === c.id) return previa.nodo;
  if (!plantilla) {
    plantilla = elemento('div', 'conv');
    // El título es del usuario o del modelo: no se traduce.
    const boton = elemento('button', 'convTitulo');
    boton.type = 'button';
    boton.setAttribute('data-sin-traducir', '');
    plantilla.append(boton, botonFila('convRenombrar', 'Cambiar nombre', ICO_LAPIZ), botonFila('convBorrar', 'Borrar', ICO_PAPELERA));
  }
  const f = plantilla.cloneNode(true);
  if (activa) f.classList.add('activa');
  f.dataset.id = c.id;
  f.firstChild.textContent = titulo;
  if (activa) f.firstChild.setAttribute('aria-current', 'true');
  filas.set(c, { nodo: f, titulo, activa, id: c.id });
  return f;
}

// Las primeras filas salen ya; las demás, a tandas en tareas aparte, para que ni la carga ni una
// tecla en el buscador sean una tarea larga con miles de conversaciones. Cada dibujo nuevo deja
// sin efecto las tandas pendientes del anterior.
const PRIMERAS = 150;
const TANDA = 300;
let dibujo = 0;

export function pintarLista() {
  const lista = $('#lista');
  if (!lista) return;
  const este = ++dibujo;
  const buscado = filtro.toLowerCase();
  const nodos = [];
  if (sinGuardar()) nodos.push(avisoGuardar());
  const ahora = Date.now();
  let previo = null;
  let alguna = false;
  for (const c of convs) {
    if (!coincide(c, buscado)) continue;
    alguna = true;
    const grupo = grupoDeConv(c, ahora);
    if (grupo !== previo) nodos.push(elemento('h3', 'grupo', grupo));
    previo = grupo;
    nodos.push(fila(c));
  }
  if (!alguna && buscado) return lista.replaceChildren(elemento('h3', 'grupo', 'Sin resultados'));
  lista.replaceChildren(...nodos.slice(0, PRIMERAS));
  const seguir = (desde) => {
    if (este !== dibujo || desde >= nodos.length) return;
    const frag = document.createDocumentFragment();
    frag.append(...nodos.slice(desde, desde + TANDA));
    lista.append(frag);
    setTimeout(seguir, 0, desde + TANDA);
  };
  setTimeout(seguir, 0, PRIMERAS);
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
  al('#buscar', 'input', (e) => {
    filtro = e.target.value || '';
    pintarLista();
  });
}

alGancho('pintarLista', pintarLista);
alGancho('guardarTemporales', guardarTemporales);
