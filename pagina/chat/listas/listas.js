// Listas y recordatorios de la cuenta: el diálogo «Mis listas», guardar una lista de una
// respuesta y la fecha de los recordatorios que anota el hilo.
import { alGancho } from '../../comun/ganchos.js';
import { idioma, EN_ } from '../../comun/idioma.js';
import { $ } from '../../comun/dom.js';
import { MotorNube } from '../motores/nube.js';
import { abrirDialogo, invitarACuenta } from '../nucleo/dialogos.js';
import { aviso } from '../nucleo/aviso.js';
import { apiListas } from './api.js';
import { editarLista, enviarRenombre, cerrarEditor } from './editor.js';
import { abrirRecordatorios } from './recordatorios.js';
import { cuerpoDeBloque, fechaAviso, lineaHechas, listaLimpia, listasLimpias } from './reglas.js';
import { el, sinTraducir, poner, cargando, error } from './nodos.js';

export const INTRO_LISTAS = 'La compra, tareas, el equipaje… Pídele a Brisel «hazme la lista de la compra para…» y guárdala aquí, o crea una tú.';

// Las listas de la última carga, para abrir una por su id.
let listasCache = [];
// Cada vista del diálogo (lista de listas o editor) invalida lo que aún esté cargando otra.
let vista = 0;

export function hayUsuario() {
  return !!(MotorNube.info && MotorNube.info.usuario);
}

const dialogo = () => $('#dlgListas');
const cuerpo = () => $('#dlgListas .dlgCuerpo');

function abrirEditor(lista) {
  vista++;
  editarLista(lista, cuerpo(), () => abrirListas());
}

export async function abrirListas(idAbrir) {
  if (!hayUsuario()) return invitarACuenta();
  const d = dialogo();
  if (!d) return;
  const n = ++vista;
  // Un renombre a medias de la lista que estaba abierta se manda antes de volver a pedirlas.
  await enviarRenombre();
  cerrarEditor();
  abrirDialogo(d);
  cargando(cuerpo());
  let listas;
  try {
    listas = listasLimpias((await apiListas()).listas);
  } catch (e) {
    if (n !== vista) return;
    // Con cuenta pedida ya se ve el diálogo de crearla: este no tiene nada que decir.
    if (e.cuenta) d.close();
    else error(cuerpo(), e.message || 'Error');
    return;
  }
  if (n !== vista) return;
  listasCache = listas;
  const pedida = idAbrir != null && listas.find((l) => l.id === String(idAbrir));
  if (pedida) abrirEditor(pedida);
  else pintarListas();
}

function filaLista(l) {
  const linea = el('small', { className: 'lsLinea' }, sinTraducir('span', lineaHechas(l)), l.compartida ? ' · compartida' : null);
  const abrir = el('button', { type: 'button', className: 'btn peq', textContent: 'Abrir' });
  abrir.addEventListener('click', () => abrirEditor(l));
  return el('li', { className: 'lsFila' }, el('div', { className: 'lsQue' }, sinTraducir('b', l.titulo), linea), abrir);
}

function pintarListas() {
  const nueva = el('button', { type: 'button', className: 'btn lima peq lsNueva', textContent: 'Nueva lista' });
  nueva.addEventListener('click', () => crearLista(nueva));
  poner(cuerpo(),
    el('p', { className: 'dlgSub', textContent: INTRO_LISTAS }),
    listasCache.length
      ? el('ul', { className: 'lsFilas' }, ...listasCache.map(filaLista))
      : el('p', { className: 'lsVacia', textContent: 'Todavía no tienes listas.' }),
    nueva);
}

async function crearLista(boton) {
  boton.disabled = true;
  const n = vista;
  try {
    const l = listaLimpia((await apiListas({ accion: 'crear', titulo: EN_() ? 'New list' : 'Nueva lista', items: [] })).lista);
    if (n !== vista) return;
    if (!l) throw new Error('Error');
    listasCache.push(l);
    abrirEditor(l);
  } catch (e) {
    boton.disabled = false;
    if (e.message) aviso(e.message);
  }
}

// «Guardar en mis listas» de un bloque de lista de una respuesta.
export async function guardarListaDeChat(boton) {
  const bloque = boton && boton.closest('.listaBloque');
  const oculto = bloque && bloque.querySelector('pre code');
  if (!oculto) return;
  if (!hayUsuario()) return invitarACuenta();
  const cuerpoCrear = cuerpoDeBloque(oculto.textContent);
  if (!cuerpoCrear || boton.disabled) return;
  boton.disabled = true;
  try {
    const l = listaLimpia((await apiListas(cuerpoCrear)).lista);
    // Dentro de la respuesta no traduce nadie: el rótulo va ya en el idioma de la interfaz.
    boton.textContent = EN_() ? 'Saved ✓' : 'Guardada ✓';
    abrirListas(l ? l.id : undefined);
  } catch (e) {
    boton.disabled = false;
    if (e.message) aviso(e.message);
  }
}

export function conectarListas() {
  alGancho('abrirListas', abrirListas);
  alGancho('abrirRecordatorios', abrirRecordatorios);
  alGancho('guardarListaDeChat', guardarListaDeChat);
  alGancho('fechaAviso', (segundos) => fechaAviso(segundos, idioma()));
  // Cerrar el diálogo con un renombre a medias no lo pierde.
  const d = dialogo();
  if (d) d.addEventListener('close', () => {
    vista++;
    enviarRenombre();
    cerrarEditor();
  });
}
