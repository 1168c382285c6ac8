// desarrolladores.html: claves de widget y de API, saldo, precios, uso y movimientos de la cuenta.
// Todo sale de /nube/dev y cada cambio vuelve a pedir el registro entero; nada se guarda aquí.
import { EN_ } from '../comun/idioma.js';
import { urlWeb } from '../comun/url-segura.js';
import { latirSiLanzador } from '../comun/latido.js';
import { pedirDev } from './api.js';
import { aviso } from './aviso.js';
import { claveCreada } from './claves.js';
import { abrirCodigo, abrirSecreta, conectarDialogos } from './dialogos.js';
import { pintarPanel, verVista } from './vista.js';

const $ = (id) => document.getElementById(id);

// El panel recién pintado, o null si no se pudo (sin sesión, cerrado o fallo).
async function cargar() {
  const r = await pedirDev();
  if (!r.ok && r.sinSesion) verVista('entrar');
  else if (!r.ok) aviso(r.error);
  else if (!r.datos.activo) verVista('cerrado');
  if (!r.ok || !r.datos.activo) return null;
  pintarPanel(r.datos, acciones);
  verVista('panel');
  return r.datos;
}

// Una acción que falla lo dice; sin sesión, además, la página pasa a la entrada.
async function accion(cuerpo, hecho) {
  const r = await pedirDev(cuerpo);
  if (!r.ok) {
    aviso(r.error);
    if (r.sinSesion) verVista('entrar');
    return null;
  }
  await cargar();
  if (hecho) aviso(hecho);
  return r;
}

const abrirClave = conectarDialogos({
  guardar: (cuerpo) => pedirDev(cuerpo),
  async despues(cuerpo, r) {
    const panel = await cargar();
    const creada = cuerpo.accion === 'crear' && cuerpo.tipo === 'widget' ? claveCreada(cuerpo, r.datos, panel) : null;
    if (typeof r.datos.secreta === 'string' && r.datos.secreta) abrirSecreta(r.datos.secreta);
    else if (creada) abrirCodigo(creada);
    else aviso('Guardado');
  },
});

const acciones = {
  codigo: (k) => abrirCodigo(k),
  editar: (k) => abrirClave(k.tipo, k),
  pausar: (k) => accion({ accion: k.activo ? 'pausar' : 'activar', id: k.id }, k.activo ? 'En pausa' : 'Activada'),
  borrar(k) {
    const que = k.tipo === 'api' ? 'La clave dejará de funcionar' : 'El widget desaparecerá de tu web';
    if (!confirm('¿Borrar «' + k.nombre + '»? ' + que + ' para siempre.')) return;
    accion({ accion: 'borrar', id: k.id }, 'Borrada');
  },
};

async function recargar(e) {
  e.preventDefault();
  const boton = $('btnRecargar');
  boton.disabled = true;
  const r = await pedirDev({ accion: 'recargar', importe: Number($('importe').value) });
  if (r.ok && urlWeb(r.datos.url)) return location.assign(r.datos.url);
  aviso(r.ok ? 'Algo ha fallado. Inténtalo de nuevo.' : r.error);
  if (!r.ok && r.sinSesion) verVista('entrar');
  boton.disabled = false;
}

function enlaces() {
  if (!EN_()) return;
  const volver = encodeURIComponent('/app/desarrolladores.html?lang=en');
  $('lnkDocs').href = '/en/developers';
  $('lnkDocsSecreta').href = '/en/developers';
  $('lnkApp').href = './?lang=en';
  $('lnkRegistro').href = '/nube/entrar?registro=1&volver=' + volver;
  $('lnkEntrar').href = '/nube/entrar?volver=' + volver;
  $('lnkEntrarClave').href = '/nube/entrar?volver=' + volver;
}

function vueltaDelPago() {
  const q = new URLSearchParams(location.search);
  if (q.get('recarga') !== 'ok') return;
  aviso('¡Gracias! El saldo se sumará en unos segundos');
  history.replaceState(null, '', location.pathname);
  setTimeout(cargar, 4000);
}

enlaces();
$('btnNuevoWidget').addEventListener('click', () => abrirClave('widget'));
$('btnNuevaApi').addEventListener('click', () => abrirClave('api'));
$('formRecarga').addEventListener('submit', recargar);
vueltaDelPago();
latirSiLanzador();
cargar();
