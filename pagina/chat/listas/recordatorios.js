// «Tus recordatorios»: los de la cuenta, borrar y crear. No guarda nada: cada cambio vuelve a
// pedirlos a la nube.
import { $ } from '../../comun/dom.js';
import { idioma, EN_ } from '../../comun/idioma.js';
import { MotorNube } from '../motores/nube.js';
import { abrirDialogo, invitarACuenta } from '../nucleo/dialogos.js';
import { aviso } from '../nucleo/aviso.js';
import { REPETIR, MAX_RECORDATORIO, etiquetaRepetir, fechaAviso, inicioFormulario, leerRecordatorios, leerRespuestaListas } from './reglas.js';
import { el, sinTraducir, poner, cargando, error } from './nodos.js';

const NO_GUARDADO = 'Sin conexión. El recordatorio no se ha guardado.';
export const INTRO_RECORDATORIOS = 'Brisel te manda un correo a la hora que elijas. También puedes pedirlo en el chat: «recuérdame pagar el alquiler el día 1 de cada mes».';

let carga = 0;
const dialogo = () => $('#dlgRecordatorios');
const cuerpo = () => $('#dlgRecordatorios .dlgCuerpo');

// Texto de la respuesta, o null si la red falló.
async function pedir(opciones) {
  try {
    const r = await fetch('/nube/recordatorios', { credentials: 'include', ...opciones });
    return await r.text();
  } catch {
    return null;
  }
}
const enviar = (cuerpoPost) => pedir({ method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(cuerpoPost) });

export async function abrirRecordatorios() {
  if (!(MotorNube.info && MotorNube.info.usuario)) return invitarACuenta();
  const d = dialogo();
  if (!d) return;
  const n = ++carga;
  abrirDialogo(d);
  cargando(cuerpo());
  const r = leerRecordatorios(await pedir({ cache: 'no-store' }));
  if (n !== carga) return;
  if (r.cuenta) {
    d.close();
    invitarACuenta();
  } else if (r.error != null) {
    error(cuerpo(), r.error);
  } else {
    pintar(r);
  }
}

function fila(r) {
  // El nombre lleva el texto del recordatorio tal cual: el botón entero queda fuera de la capa de
  // idioma y se escribe ya en el idioma de la interfaz.
  const borrar = el('button', { type: 'button', className: 'btn suave peq', textContent: EN_() ? 'Delete' : 'Borrar',
    attrs: { 'aria-label': (EN_() ? 'Delete: ' : 'Borrar: ') + r.texto, 'data-sin-traducir': true } });
  borrar.addEventListener('click', async () => {
    borrar.disabled = true;
    const texto = await enviar({ accion: 'borrar', id: r.id });
    // Sin red el diálogo se queda como estaba.
    if (texto == null) borrar.disabled = false;
    else abrirRecordatorios();
  });
  const linea = el('small', { className: 'lsLinea' }, sinTraducir('span', fechaAviso(r.cuando, idioma())), ' · ',
    el('span', { textContent: etiquetaRepetir(r.repetir) }));
  return el('li', { className: 'lsFila' }, el('div', { className: 'lsQue' }, sinTraducir('b', r.texto), linea), borrar);
}

function formulario(r) {
  const { valor, minimo } = inicioFormulario();
  const texto = el('input', { type: 'text', id: 'rcTexto', required: true, maxLength: MAX_RECORDATORIO,
    placeholder: 'Por ejemplo: Llamar al dentista', autocomplete: 'off' });
  const cuando = el('input', { type: 'datetime-local', required: true, value: valor, min: minimo, attrs: { 'aria-label': 'Fecha y hora' } });
  const repetir = el('select', { attrs: { 'aria-label': 'Repetir' } },
    ...REPETIR.map(([v, etiqueta]) => el('option', { value: v, textContent: etiqueta })));
  const boton = el('button', { type: 'submit', className: 'btn lima peq', textContent: 'Añadir' });
  const linea = el('p', { className: 'lsError oculto', attrs: { role: 'alert' } });
  const form = el('form', { className: 'rcForm' },
    el('label', { htmlFor: 'rcTexto', className: 'rcEtq', textContent: 'Nuevo recordatorio' }),
    texto,
    el('div', { className: 'rcFila' }, cuando, repetir, boton),
    linea,
    el('p', { className: 'rcCuenta', textContent: r.recordatorios.length + ' / ' + r.maximo + ' activos' }));
  form.addEventListener('submit', async (ev) => {
    ev.preventDefault();
    if (boton.disabled) return;
    boton.disabled = true;
    let zona = '';
    try { zona = Intl.DateTimeFormat().resolvedOptions().timeZone || ''; } catch { /* sin zona */ }
    const respuesta = await enviar({ accion: 'crear', texto: texto.value.trim(), local: cuando.value, repetir: repetir.value, zona, idioma: idioma() });
    boton.disabled = false;
    // Sin red el diálogo se queda como estaba, con lo escrito, y la línea de error lo dice.
    const { error: fallo, cuenta } = respuesta == null ? { error: NO_GUARDADO, cuenta: false } : leerRespuestaListas(respuesta);
    if (cuenta) {
      dialogo().close();
      invitarACuenta();
      return;
    }
    if (fallo != null) {
      linea.textContent = fallo;
      linea.classList.remove('oculto');
      return;
    }
    aviso('Recordatorio guardado');
    abrirRecordatorios();
  });
  return form;
}

function pintar(r) {
  poner(cuerpo(),
    el('p', { className: 'dlgSub', textContent: INTRO_RECORDATORIOS }),
    r.recordatorios.length
      ? el('ul', { className: 'lsFilas' }, ...r.recordatorios.map(fila))
      : el('p', { className: 'lsVacia', textContent: 'Todavía no tienes recordatorios.' }),
    formulario(r));
}
