// Editor de asistentes propios (#dlgAsistente): crear, cambiar y borrar.
import { elegirAsistente, pintarAsistente } from './chip.js';
import { LIMITES } from './datos.js';
import { ICONOS, icono, nombreIcono } from './iconos.js';
import { borrarPropio, guardarPropio, limpiarAsistente } from './propios.js';
import { pintarChat } from '../hilo/hilo.js';
import { aviso } from '../nucleo/aviso.js';
import { abrirDialogo } from '../nucleo/dialogos.js';
import { asisNuevo, ponerAsisNuevo, propios } from '../nucleo/estado.js';
import { $ } from '../../comun/dom.js';
import { esc } from '../../comun/escapar.js';
import { nuevaId } from '../../comun/ids.js';

const CAMPOS = ['nombre', 'desc', 'instr', 'ejemplo'];
// El propio abierto en el editor, o null al crear.
let asisEditando = null;

function htmlEditor() {
  // Cada opción se llama por lo que enseña, en el idioma de la página (la capa de idioma traduce
  // el título y la etiqueta).
  const iconos = ICONOS.map((k) => '<label class="icoOpcion" title="' + esc(nombreIcono(k)) + '">'
    + '<input type="radio" name="asIco" value="' + esc(k) + '" aria-label="' + esc(nombreIcono(k)) + '">' + icono(k, 20) + '</label>').join('');
  return '<p class="dlgSub">Guarda las instrucciones que más repites. Tus asistentes se guardan en este equipo y funcionan en la Nube y en Privado.</p>'
    + '<form class="formAsis" novalidate>'
    + '<label class="campoAsis"><span>Nombre</span><input id="asNombre" type="text" autocomplete="off" maxlength="' + LIMITES.nombre + '" placeholder="Ej.: Revisor de contratos"></label>'
    + '<label class="campoAsis"><span>Para qué sirve</span><input id="asDesc" type="text" autocomplete="off" maxlength="' + LIMITES.desc + '" placeholder="Ej.: Detecta cláusulas abusivas en alquileres"></label>'
    + '<label class="campoAsis"><span>Instrucciones</span><textarea id="asInstr" rows="6" maxlength="' + LIMITES.instr + '" aria-describedby="asInstrAyuda"></textarea>'
    + '<small id="asInstrAyuda">Explícale qué papel tiene, cómo debe responder y qué debe evitar, como se lo dirías a una persona.</small></label>'
    + '<label class="campoAsis"><span>Ejemplo de pregunta (opcional)</span><input id="asEjemplo" type="text" autocomplete="off" maxlength="' + LIMITES.ejemplo + '" placeholder="Ej.: Revisa este contrato de alquiler"></label>'
    + '<fieldset class="icosAsis"><legend>Icono</legend><div class="icosFila">' + iconos + '</div></fieldset>'
    + '<div class="filaBotones"><button id="asBorrar" class="btn suave borrarAsis" type="button">Borrar asistente</button>'
    + '<span class="hueco"></span><button class="btn" type="button" data-cerrar>Cancelar</button>'
    + '<button class="btn lima" type="submit">Guardar</button></div></form>';
}

// `id`: el propio que se edita; sin él, uno nuevo.
export function editarAsistente(id) {
  const dlg = $('#dlgAsistente');
  const cuerpo = dlg && dlg.querySelector('.dlgCuerpo');
  if (!cuerpo) return;
  asisEditando = (id && propios.find((p) => p.id === id)) || null;
  const titulo = $('#dlgAsistenteT');
  if (titulo) titulo.textContent = asisEditando ? 'Editar asistente' : 'Crear asistente';
  cuerpo.innerHTML = htmlEditor();
  const a = asisEditando || {};
  $('#asNombre').value = a.nombre || '';
  $('#asDesc').value = a.desc || '';
  $('#asInstr').value = a.instr || '';
  $('#asEjemplo').value = a.ejemplo || '';
  const ico = ICONOS.includes(a.ico) ? a.ico : 'general';
  const marcado = cuerpo.querySelector('input[name="asIco"][value="' + ico + '"]');
  if (marcado) marcado.checked = true;
  $('#asBorrar').classList.toggle('oculto', !asisEditando);
  $('#asBorrar').addEventListener('click', borrar);
  cuerpo.querySelector('form').addEventListener('submit', (e) => {
    e.preventDefault();
    guardar();
  });
  abrirDialogo(dlg);
  $('#asNombre').focus();
}

function valores() {
  const v = {};
  for (const c of CAMPOS) v[c] = $('#as' + c[0].toUpperCase() + c.slice(1)).value;
  const ico = document.querySelector('#dlgAsistente input[name="asIco"]:checked');
  v.ico = ico ? ico.value : 'general';
  return limpiarAsistente(v);
}

function guardar() {
  const v = valores();
  if (!v.nombre || !v.instr) {
    $(v.nombre ? '#asInstr' : '#asNombre').focus();
    return;
  }
  const editando = asisEditando;
  const id = editando ? editando.id : 'p-' + nuevaId();
  if (!guardarPropio({ id, ...v })) {
    // Sin sitio: nada cambia y el diálogo sigue abierto con lo escrito.
    aviso('No se ha podido guardar: el almacenamiento está lleno.');
    return;
  }
  $('#dlgAsistente').close();
  aviso(editando ? 'Asistente actualizado' : 'Asistente «' + v.nombre + '» creado');
  elegirAsistente(propios.find((p) => p.id === id), true);
}

function borrar() {
  const a = asisEditando;
  if (!a || !confirm('¿Borrar el asistente «' + a.nombre + '»? Las conversaciones que lo usaban seguirán con el asistente General.')) return;
  // Si el almacenamiento no lo acepta, volvería al recargar: no se da por borrado.
  if (!borrarPropio(a.id)) {
    aviso('No se ha podido borrar: el almacenamiento está lleno.');
    return;
  }
  if (asisNuevo === a.id) ponerAsisNuevo('general');
  asisEditando = null;
  $('#dlgAsistente').close();
  aviso('Asistente borrado');
  pintarAsistente();
  pintarChat();
}
