// El menú de la partida y sus diálogos: guardar, cargar, la cuenta y compartir.
import { escenaDe } from '../escenas/dibujos.js';
import { abrirGuardada, avisoSinEspacio, cargarCodigo, gestionarPartida } from '../partidas/almacen.js';
import { codigoPartida, nombreArchivo } from '../partidas/codigo.js';
import { anotarSis } from '../reglas/registro.js';
import { textoAyuda } from '../reglas/informes.js';
import { $, S, avisar, guardar, sinCuenta, mostrar } from './estado.js';
import { LL, T, idi } from './idioma.js';
import { irA } from './pantallas.js';
import { cambiarLeyenda, empezarJuego, pintarNuevas } from './juego.js';
import { pintarLeyendas } from './inicio.js';
import { tecladoMenu } from '../../comun/menu-teclado.js';
import { cuerpoCompartir, enlacesEnvio, hayNarracion } from '../motor/compartir.js';

function abrir(id) {
  const d = $(id);
  if (!d.open) d.showModal();
}

let soltarMenu = null;
function abrirMenu() {
  mostrar('menu', true);
  soltarMenu = tecladoMenu($('menu'), $('btnMenu'), cerrarMenu);
}
// `devolverFoco`: el foco vuelve al botón del menú (y de ahí lo recuperan los diálogos al cerrarse).
function cerrarMenu(devolverFoco = false) {
  mostrar('menu', false);
  soltarMenu?.();
  soltarMenu = null;
  if (devolverFoco) $('btnMenu').focus();
}

// El archivo se llama como la leyenda cuyo código está en el diálogo, que no tiene por qué ser la activa.
let nombreEnDialogo = '';

function abrirGuardar(codigo, nombre) {
  $('codigoGuardar').value = codigo;
  nombreEnDialogo = nombre;
  $('btnCopiarCodigo').textContent = T('Copiar código');
  abrir('dlgGuardar');
}

export function pedirGuardar() {
  cerrarMenu();
  if (!S.P) return;
  if (sinCuenta()) {
    guardar();
    $('cuentaDibujo').innerHTML = escenaDe(S.P?.fragmento ?? 'libre');
    abrir('dlgCuenta');
    return;
  }
  guardar();
  abrirGuardar(codigoPartida(S.P), S.P.nombre);
}

export function abrirCargar() {
  $('errorCargar').textContent = '';
  abrir('dlgCargar');
}

function cargar(texto) {
  const r = cargarCodigo(texto, { estado: S, idioma: idi() });
  if (!r.ok) {
    $('errorCargar').textContent = r.error;
    return;
  }
  $('dlgCargar').close();
  $('codigoCargar').value = '';
  empezarJuego();
  if (!r.guardada) avisar(avisoSinEspacio(idi()));
  if (r.aviso) avisar(r.aviso);
}

function ayuda() {
  if (cambiarLeyenda((P) => { anotarSis(P, textoAyuda(idi())); })) pintarNuevas();
}

function abrirCompartir() {
  if (!hayNarracion(S.P)) {
    avisar(LL('Juega algún turno primero: todavía no hay nada que compartir.', 'Play a few turns first: there is nothing to share yet.'));
    return;
  }
  const c = S.P.compartido;
  mostrar('filaEnlace', !!c?.url);
  if (c?.url) pintarEnlace(c.url);
  $('btnCrearEnlace').textContent = c?.id && c.clave ? LL('Actualizar enlace', 'Update link') : T('Crear enlace');
  abrir('dlgCompartir');
}

function pintarEnlace(url) {
  $('urlCompartida').value = url;
  const e = enlacesEnvio(S.P.nombre, url, idi());
  $('compWhatsapp').href = e.whatsapp;
  $('compX').href = e.x;
  $('compTelegram').href = e.telegram;
  mostrar('filaEnlace', true);
}

async function crearEnlace() {
  const boton = $('btnCrearEnlace');
  boton.disabled = true;
  const P = S.P;
  try {
    const r = await fetch('/nube/compartir', {
      method: 'POST', credentials: 'include', headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(cuerpoCompartir(P, idi())),
    });
    let j = null;
    try {
      j = await r.json();
    } catch {
      j = null;
    }
    if (!r.ok || j?.ok !== true || typeof j.url !== 'string') throw new Error(typeof j?.error === 'string' && j.error ? j.error : '');
    // Mientras se publicaba, otra pestaña pudo guardar esta leyenda: el enlace va a lo último guardado.
    if (S.P?.id !== P.id) return;
    const compartido = { id: String(j.id ?? P.compartido?.id ?? ''), url: j.url, clave: typeof j.clave === 'string' ? j.clave : P.compartido?.clave ?? '' };
    if (!cambiarLeyenda((x) => { x.compartido = compartido; })) return;
    pintarEnlace(j.url);
    navigator.clipboard?.writeText(j.url).catch(() => {});
    boton.textContent = LL('Enlace copiado ✓', 'Link copied ✓');
  } catch (err) {
    boton.textContent = err?.message || LL('Inténtalo de nuevo', 'Try again');
  } finally {
    boton.disabled = false;
  }
}

export function accionMenu(que) {
  cerrarMenu(true);
  if (!S.P && que !== 'cerrar') return;
  switch (que) {
    case 'compartir': return abrirCompartir();
    case 'guardar': return pedirGuardar();
    case 'ayuda': return ayuda();
    case 'leyendas':
      guardar();
      return irA('pInicio');
    case 'nueva':
      guardar();
      return irA('pMundo');
    default:
  }
}

export function conectarDialogos() {
  $('btnMenu').addEventListener('click', (ev) => {
    ev.stopPropagation();
    if ($('menu').classList.contains('oculto')) abrirMenu();
    else cerrarMenu(true);
  });
  document.addEventListener('click', (ev) => {
    if (!ev.target.closest('#menu')) cerrarMenu();
  });
  $('menu').addEventListener('click', (ev) => {
    const b = ev.target.closest('[data-menu]');
    if (b) accionMenu(b.dataset.menu);
  });
  for (const b of document.querySelectorAll('.cerrarDlg')) b.addEventListener('click', () => b.closest('dialog').close());
  $('btnCopiarCodigo').addEventListener('click', async () => {
    try {
      await navigator.clipboard.writeText($('codigoGuardar').value);
      $('btnCopiarCodigo').textContent = LL('Copiado', 'Copied');
    } catch {
      $('codigoGuardar').select();
    }
  });
  $('btnDescargar').addEventListener('click', () => {
    const nombre = nombreEnDialogo;
    const blob = new Blob([$('codigoGuardar').value], { type: 'text/plain' });
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = nombreArchivo(nombre);
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  });
  $('btnCargar').addEventListener('click', abrirCargar);
  $('btnCargarCodigo').addEventListener('click', () => cargar($('codigoCargar').value));
  $('btnElegirArchivo').addEventListener('click', () => $('archivoCargar').click());
  $('archivoCargar').addEventListener('change', async () => {
    const f = $('archivoCargar').files?.[0];
    if (f) cargar(await f.text());
    $('archivoCargar').value = '';
  });
  $('btnCrearEnlace').addEventListener('click', crearEnlace);
  $('btnCopiarEnlace').addEventListener('click', async () => {
    try {
      await navigator.clipboard.writeText($('urlCompartida').value);
    } catch {
      $('urlCompartida').select();
    }
    $('btnCopiarEnlace').textContent = '✓';
    setTimeout(() => { $('btnCopiarEnlace').textContent = T('Copiar'); }, 1500);
  });
  // Las tarjetas de las leyendas guardadas.
  $('leyendas').addEventListener('click', (ev) => {
    const g = ev.target.closest('[data-gestion]');
    if (g) {
      ev.stopPropagation();
      const r = gestionarPartida(g.dataset.gestion, g.dataset.id, { estado: S, idioma: idi() });
      if (r.codigo) abrirGuardar(r.codigo, r.partida.nombre);
      else if (r.ok === false && ['archivar', 'restaurar'].includes(g.dataset.gestion)) avisar(avisoSinEspacio(idi()));
      pintarLeyendas();
      return;
    }
    const t = ev.target.closest('[data-abrir]');
    if (t && abrirGuardada(t.dataset.abrir, { estado: S })) empezarJuego();
  });
}
