// Editor de una lista: título, elementos, compartir y borrar. Trabaja sobre una copia y manda
// cada cambio al momento, salvo el título, que espera a que se deje de escribir.
import { aviso } from '../nucleo/aviso.js';
import { copiar } from '../exportar/copiar.js';
import { apiListas, apiLista } from './api.js';
import { elementosLimpios, listaLimpia, MAX_ELEMENTO, MAX_TITULO } from './reglas.js';
import { el, sinTraducir, poner } from './nodos.js';

export const ESPERA_RENOMBRE = 600; // ms sin teclear antes de mandar el título
export const CONFIRMAR_BORRAR_LISTA = '¿Borrar esta lista? No se puede deshacer.';

let copia = null;   // la lista abierta, o null
let cuerpo = null;  // dónde se pinta
let volver = null;  // vuelve a «Mis listas»
// El renombre pendiente: { id, titulo, reloj }. Lleva la lista a la que pertenece, así nunca
// acaba en otra aunque entretanto se abra otra; y es uno solo, nunca se apilan relojes.
let renombre = null;

function programarRenombre(id, titulo) {
  if (renombre && renombre.id !== id) enviarRenombre();
  if (renombre) clearTimeout(renombre.reloj);
  renombre = { id, titulo, reloj: setTimeout(enviarRenombre, ESPERA_RENOMBRE) };
}

// El último renombre mandado: quien vuelve a pedir las listas espera a que la nube lo tenga.
let enviando = Promise.resolve();

// Manda el renombre pendiente, si lo hay. La promesa se cumple cuando la nube ha contestado al
// último renombre, aunque lo mandara antes otro (salir del campo justo antes de «Mis listas»).
export function enviarRenombre() {
  if (!renombre) return enviando;
  const { id, titulo, reloj } = renombre;
  clearTimeout(reloj);
  renombre = null;
  // Un título en blanco no se manda: se queda el último bueno.
  if (!titulo.trim()) return enviando;
  enviando = apiListas({ accion: 'guardar', id, titulo: titulo.trim() }).catch((e) => {
    if (e.message) aviso(e.message);
  });
  return enviando;
}

// Deja el editor (el diálogo pasa a otra cosa o se cierra): sus respuestas ya no se pintan.
export function cerrarEditor() {
  copia = null;
}

const esta = (id) => copia && copia.id === id;

export function editarLista(lista, donde, alVolver) {
  // Lo pendiente de la lista anterior va con su propia lista.
  if (renombre && renombre.id !== lista.id) enviarRenombre();
  copia = structuredClone(lista);
  cuerpo = donde;
  volver = alVolver;
  pintarTodo();
}

// Respuesta de una operación con elementos: sustituye los de la copia si sigue abierta la misma
// lista y la respuesta no es más vieja que lo que ya se ve (dos marcas seguidas pueden volver
// en desorden).
function tomarElementos(id, j) {
  if (!esta(id)) return false;
  const version = Number(j && j.lista && j.lista.version);
  if (Number.isFinite(version) && version < copia.version) return false;
  copia.items = elementosLimpios(j.lista.items);
  if (Number.isFinite(version)) copia.version = version;
  return true;
}

async function operar(cuerpoOp) {
  const id = copia.id;
  try {
    const j = await apiLista(id, cuerpoOp);
    if (tomarElementos(id, j)) pintarElementos();
    return true;
  } catch (e) {
    if (!e.cuenta) aviso(e.message || 'Error');
    if (esta(id)) pintarElementos();
    return false;
  }
}

function filaElemento(item) {
  // Su nombre es el texto de la etiqueta que la envuelve, que la capa de idioma no toca.
  const casilla = el('input', { type: 'checkbox', checked: item.h });
  const texto = sinTraducir('span', item.t, { className: 'lsTexto' });
  texto.classList.toggle('hecho', item.h);
  // Se tacha al momento; la copia cambia con lo que conteste la nube, y si falla, al repintar
  // vuelve lo de antes.
  casilla.addEventListener('change', () => {
    texto.classList.toggle('hecho', casilla.checked);
    operar({ accion: 'marcar', i: item.i, h: casilla.checked });
  });
  const quitar = el('button', { type: 'button', className: 'lsQuitar', textContent: '×', title: 'Quitar', attrs: { 'aria-label': 'Quitar' } });
  quitar.addEventListener('click', () => {
    quitar.disabled = true;
    operar({ accion: 'quitar', i: item.i });
  });
  return el('li', { className: 'lsElem' }, el('label', { className: 'lsMarca' }, casilla, texto), quitar);
}

function formAnadir() {
  const campo = el('input', { type: 'text', maxLength: MAX_ELEMENTO, placeholder: 'Añadir algo', autocomplete: 'off', attrs: { 'aria-label': 'Añadir algo' } });
  const boton = el('button', { type: 'submit', className: 'btn peq', textContent: 'Añadir' });
  const form = el('form', { className: 'lsAnadir' }, campo, boton);
  form.addEventListener('submit', async (ev) => {
    ev.preventDefault();
    const t = campo.value.trim();
    if (!t || boton.disabled) return;
    boton.disabled = true;
    const id = copia.id;
    const hecho = await operar({ accion: 'anadir', t });
    boton.disabled = false;
    if (!esta(id)) return;
    if (hecho) campo.value = '';
    campo.focus();
  });
  return form;
}

function interruptor(texto, marcado, alCambiar) {
  const casilla = el('input', { type: 'checkbox', checked: marcado, attrs: { role: 'switch' } });
  casilla.addEventListener('change', () => alCambiar(casilla));
  return el('label', { className: 'lsInterruptor' }, casilla, el('span', { textContent: texto }));
}

async function compartir(casilla, cuerpoCompartir, repintar) {
  const id = copia.id;
  casilla.disabled = true;
  try {
    const l = listaLimpia((await apiListas({ accion: 'compartir', id, ...cuerpoCompartir })).lista);
    if (!esta(id)) return;
    if (l) Object.assign(copia, { compartida: l.compartida, editable: l.editable, url: l.url });
  } catch (e) {
    if (e.message) aviso(e.message);
    if (!esta(id)) return;
    casilla.checked = !casilla.checked;
  }
  casilla.disabled = false;
  if (repintar) pintarCompartir();
}

function bloqueCompartir() {
  const partes = [interruptor('Compartir con un enlace', copia.compartida,
    (c) => compartir(c, { compartida: c.checked, editable: copia.editable }, true))];
  if (copia.compartida) {
    partes.push(interruptor('Quien tenga el enlace puede marcar y añadir', copia.editable,
      (c) => compartir(c, { compartida: true, editable: c.checked }, false)));
    if (copia.url) {
      const enlace = el('input', { type: 'text', readOnly: true, value: copia.url, className: 'lsEnlace', attrs: { 'aria-label': 'Enlace' } });
      const boton = el('button', { type: 'button', className: 'btn peq', textContent: 'Copiar' });
      boton.addEventListener('click', () => copiar(enlace.value, boton));
      partes.push(el('div', { className: 'lsFilaEnlace' }, enlace, boton));
    }
  }
  return el('div', { className: 'lsCompartir' }, ...partes);
}

function campoTitulo() {
  const id = copia.id;
  const campo = el('input', { type: 'text', className: 'lsTitulo', maxLength: MAX_TITULO, value: copia.titulo,
    attrs: { 'aria-label': 'Título' } });
  campo.addEventListener('input', () => {
    if (!esta(id)) return;
    copia.titulo = campo.value;
    programarRenombre(id, campo.value);
  });
  campo.addEventListener('blur', () => {
    if (renombre && renombre.id === id) enviarRenombre();
  });
  return campo;
}

async function borrarLista(boton) {
  if (!confirm(CONFIRMAR_BORRAR_LISTA)) return;
  const id = copia.id;
  // Lo que quedara por renombrar ya no tiene lista.
  if (renombre && renombre.id === id) {
    clearTimeout(renombre.reloj);
    renombre = null;
  }
  boton.disabled = true;
  try {
    await apiListas({ accion: 'borrar', id });
  } catch (e) {
    if (e.message) aviso(e.message);
    boton.disabled = false;
    return;
  }
  if (esta(id)) volver();
}

const zona = (clase) => cuerpo.querySelector('.' + clase);
function pintarElementos() {
  zona('lsElems').replaceChildren(...copia.items.map(filaElemento));
}
function pintarCompartir() {
  zona('lsCompartir').replaceWith(bloqueCompartir());
}

function pintarTodo() {
  const atras = el('button', { type: 'button', className: 'btn suave peq lsAtras' }, el('span', { textContent: '←', attrs: { 'aria-hidden': 'true' } }), ' Mis listas');
  atras.addEventListener('click', async () => {
    atras.disabled = true;
    await enviarRenombre();
    volver();
  });
  const borrar = el('button', { type: 'button', className: 'btn suave peq textoPeligro lsBorrar', textContent: 'Borrar lista' });
  borrar.addEventListener('click', () => borrarLista(borrar));
  poner(cuerpo,
    atras,
    campoTitulo(),
    el('ul', { className: 'lsElems' }),
    formAnadir(),
    bloqueCompartir(),
    borrar);
  pintarElementos();
}
