// La memoria de la nube en los ajustes: ver lo que recuerda, añadir, olvidar, borrarla toda y
// encenderla o apagarla. Cada acción pinta el estado que devuelve la nube; si falla, la zona
// se queda como estaba y lo escrito en el campo no se pierde.
import { MotorNube } from '../motores/nube.js';
import { aviso } from '../nucleo/aviso.js';
import { $ } from '../../comun/dom.js';

export const MAX_RECUERDO = 200;
export const FALLO_MEMORIA = 'No se ha podido guardar. Inténtalo de nuevo.';
const CONFIRMAR_BORRAR = '¿Borrar todo lo que Brisel recuerda de ti? No se puede deshacer.';

// El estado que contesta la nube, con solo lo que vale; null si no es un estado.
export function estadoMemoria(j) {
  if (!j || typeof j !== 'object' || Array.isArray(j) || j.error) return null;
  const recuerdos = (Array.isArray(j.recuerdos) ? j.recuerdos : [])
    .filter((r) => r && typeof r === 'object' && r.id != null && typeof r.t === 'string')
    .map((r) => ({ id: r.id, t: r.t }));
  const max = Number(j.max);
  return { disponible: j.disponible === true, activa: j.activa === true, recuerdos, max: Number.isFinite(max) ? max : 0 };
}
export function puedeAnadir(e) {
  return !!e && e.activa && e.recuerdos.length < e.max;
}

let estado = null;
let pedida = 0;
// Lo pide «Gestionar» bajo una respuesta: al pintarse, la zona se pone a la vista.
let irAZona = false;
export function verZonaAlPintar() { irAZona = true; }

async function pedirMemoria(opciones) {
  try {
    const r = await fetch('/nube/memoria', { credentials: 'include', cache: 'no-store', ...opciones });
    if (!r.ok) return null;
    return estadoMemoria(await r.json().catch(() => null));
  } catch {
    return null;
  }
}

function zona() {
  return $('#zonaMemoria');
}

export async function cargarMemoria() {
  const n = ++pedida;
  const z = zona();
  if (z) z.classList.add('oculto');
  estado = null;
  const i = MotorNube.info;
  if (!i || !i.usuario) return;
  const e = await pedirMemoria();
  // Otra apertura de los ajustes ya pidió la suya.
  if (n !== pedida || !e) return;
  pintarMemoria(e);
}

function filaRecuerdo(r) {
  const li = document.createElement('li');
  li.className = 'recuerdo';
  const t = document.createElement('span');
  t.className = 'recuerdoTxt';
  t.setAttribute('data-sin-traducir', '');
  t.textContent = r.t;
  const b = document.createElement('button');
  b.type = 'button';
  b.className = 'olvidar';
  b.title = 'Olvidar';
  b.setAttribute('aria-label', 'Olvidar');
  b.textContent = '✕';
  b.addEventListener('click', () => memoriaAccion({ accion: 'borrar', id: r.id }));
  li.append(t, b);
  return li;
}

export function pintarMemoria(e) {
  const z = zona();
  if (!z) return;
  estado = e;
  z.classList.toggle('oculto', !(e && e.disponible));
  if (!e || !e.disponible) return;
  z.querySelector('#ajMemoria').checked = e.activa;
  const lista = z.querySelector('#listaMemoria');
  lista.replaceChildren(...e.recuerdos.map(filaRecuerdo));
  if (!e.recuerdos.length) {
    const vacia = document.createElement('li');
    vacia.className = 'memoriaVacia';
    vacia.textContent = e.activa
      ? 'Todavía no recuerda nada. Cuéntale a qué te dedicas o cómo prefieres las respuestas.'
      : 'La memoria está apagada.';
    lista.append(vacia);
  }
  z.querySelector('#btnBorrarMemoria').classList.toggle('oculto', !e.recuerdos.length);
  z.querySelector('#formMemoria').classList.toggle('oculto', !puedeAnadir(e));
  if (irAZona) {
    irAZona = false;
    z.scrollIntoView({ block: 'start' });
  }
}

// Manda una acción; true si la nube la aplicó.
export async function memoriaAccion(cuerpo) {
  const z = zona();
  if (z) z.setAttribute('aria-busy', 'true');
  const e = await pedirMemoria({ method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(cuerpo) });
  if (z) z.removeAttribute('aria-busy');
  if (!e) {
    aviso(FALLO_MEMORIA);
    pintarMemoria(estado);
    return false;
  }
  pintarMemoria(e);
  return true;
}

export const HTML_MEMORIA = '<div id="zonaMemoria" class="zonaMemoria oculto">'
  + '<h4>Memoria</h4>'
  + '<p class="ajAyuda">Brisel apunta lo que le cuentas que sirve para ayudarte mejor (a qué te dedicas, tus proyectos, cómo prefieres las respuestas) y lo tiene en cuenta en tus próximas conversaciones. Nunca guarda datos sensibles ni nada del modo Privado.</p>'
  + '<label class="ajCasilla"><input type="checkbox" id="ajMemoria"><span>Dejar que Brisel recuerde cosas sobre mí</span></label>'
  + '<ul id="listaMemoria" class="listaMemoria"></ul>'
  + '<form id="formMemoria" class="formMemoria oculto">'
  + '<input id="nuevoRecuerdo" type="text" maxlength="' + MAX_RECUERDO + '" placeholder="Añade algo que Brisel deba saber de ti" aria-label="Añade algo que Brisel deba saber de ti" autocomplete="off">'
  + '<button class="btn peq" type="submit">Añadir</button></form>'
  + '<button id="btnBorrarMemoria" class="btn suave peq textoPeligro oculto" type="button">Borrar toda la memoria</button>'
  + '</div>';

// Oyentes de la zona, una vez puesta en la página.
export function conectarMemoria(z) {
  z.querySelector('#ajMemoria').addEventListener('change', (ev) => memoriaAccion({ activa: ev.target.checked }));
  const form = z.querySelector('#formMemoria');
  form.addEventListener('submit', async (ev) => {
    ev.preventDefault();
    const campo = form.querySelector('#nuevoRecuerdo');
    const texto = campo.value.trim();
    if (!texto) return;
    const escrito = campo.value;
    campo.value = '';
    if (!(await memoriaAccion({ accion: 'anadir', texto: texto.slice(0, MAX_RECUERDO) })) && !campo.value) campo.value = escrito;
  });
  z.querySelector('#btnBorrarMemoria').addEventListener('click', () => {
    if (confirm(CONFIRMAR_BORRAR)) memoriaAccion({ accion: 'borrarTodo' });
  });
}
