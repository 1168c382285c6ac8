// Instalar la versión web como app: la oferta del navegador o, en iPhone y iPad, los pasos a mano.
import { abrirDialogo } from '../nucleo/dialogos.js';
import { aviso } from '../nucleo/aviso.js';
import { MP } from '../nucleo/estado.js';
import { MotorEscritorio } from '../motores/escritorio.js';
import { esIOS, esMovil, instalada } from '../../comun/dispositivo.js';
import { $, al } from '../../comun/dom.js';

// La oferta del navegador (beforeinstallprompt), guardada hasta que se usa.
let oferta = null;

const ICO_COMPARTIR = '<svg class="ico icoCompartir" viewBox="0 0 24 24" aria-hidden="true"><path d="M12 3v12M8 7l4-4 4 4"/><path d="M7 10H5v11h14V10h-2"/></svg>';
const PASOS = '<p>Tendrás el icono en la pantalla de inicio y se abrirá a pantalla completa, como cualquier app.</p>'
  + '<ol class="pasosInstalar">'
  + '<li>Abre esta página en <b>Safari</b>.</li>'
  + '<li>Pulsa el botón <b>Compartir</b> ' + ICO_COMPARTIR + ' (abajo en el iPhone, arriba en el iPad).</li>'
  + '<li>Elige <b>Añadir a pantalla de inicio</b> y pulsa <b>Añadir</b>.</li>'
  + '</ol>'
  + '<div class="filaBotones"><button class="btn lima" type="button" data-cerrar>Entendido</button></div>';

// Solo en la versión web (el lanzador ya es la app): mientras no se sabe dónde corre, nada.
export function pintarInstalar() {
  const b = $('#btnInstalar');
  if (!b) return;
  const web = !!MP && MP !== MotorEscritorio;
  b.classList.toggle('oculto', !(web && !instalada() && (oferta || esIOS())));
  const txt = $('#txtInstalar');
  if (txt) txt.textContent = esMovil() ? 'Instalar Brisel en el móvil' : 'Instalar Brisel como app';
}

async function alPulsar() {
  if (oferta) {
    // La oferta sirve una sola vez: se suelta antes de esperar, así un doble clic no la repite.
    const o = oferta;
    oferta = null;
    try {
      await o.prompt();
      await o.userChoice;
    } catch { /* el navegador la rechazó: no hay nada que enseñar */ }
    pintarInstalar();
  } else if (esIOS()) {
    abrirDialogo('#dlgInstalar');
  }
}

export function conectarInstalar() {
  const cuerpo = document.querySelector('#dlgInstalar .dlgCuerpo');
  if (cuerpo) cuerpo.innerHTML = PASOS;
  al('#btnInstalar', 'click', alPulsar);
  window.addEventListener('beforeinstallprompt', (e) => {
    e.preventDefault();
    oferta = e;
    pintarInstalar();
  });
  window.addEventListener('appinstalled', () => {
    oferta = null;
    pintarInstalar();
    aviso('Brisel instalado. Ya lo tienes en tu pantalla de inicio');
  });
}
