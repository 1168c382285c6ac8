// Tarjeta patrocinada bajo una respuesta de la nube y el diálogo «¿Por qué ves este anuncio?».
// Todo lo que llega de la nube se pone como texto; el enlace, solo si es https.
import { lineaAnunciante, puedeQuitar, textoQuitar, urlAnuncio } from './reglas.js';
import { guardarPrefs } from '../cuenta/preferencias.js';
import { bajar } from '../hilo/desplazamiento.js';
import { MotorNube } from '../motores/nube.js';
import { aviso } from '../nucleo/aviso.js';
import { abrirDialogo, invitarACuenta, ofrecerPlanes } from '../nucleo/dialogos.js';
import { $ } from '../../comun/dom.js';
import { esc } from '../../comun/escapar.js';

const PUNTOS = [
  'Se elige solo por el tema de tu pregunta de ahora. No usamos tu historial, tu perfil ni cookies para elegirlo.',
  'El anunciante no ve tu conversación ni recibe ningún dato tuyo: solo sabe cuántas veces se ha mostrado y cuántas se ha pulsado.',
  'Los anuncios nunca cambian lo que responde Brisel. Siempre van aparte, debajo, y marcados como «Patrocinado».',
  'No mostramos anuncios en temas delicados como salud, dinero personal, política o menores.',
];

const usuario = () => (MotorNube.info && MotorNube.info.usuario) || null;
const cadena = (v) => (typeof v === 'string' ? v.trim() : '');
// Texto de la nube: tal cual y sin pasar por la traducción de la interfaz.
const deFuera = (etiqueta, clase, texto) => '<' + etiqueta + ' class="' + clase + '" data-sin-traducir>' + esc(texto) + '</' + etiqueta + '>';

export function htmlAnuncio(a) {
  const quien = lineaAnunciante(a);
  const titulo = cadena(a.titulo);
  const texto = cadena(a.texto);
  const cta = cadena(a.cta);
  const cupon = cadena(a.cupon);
  return '<div class="anuncioCabeza"><span class="etqPatro">Patrocinado</span>'
    + (quien ? deFuera('span', 'anuncioQuien', quien) : '')
    + '<button type="button" class="enlaceMsg" data-por-que>¿Por qué este anuncio?</button>'
    + '<button type="button" class="cerrarTarjeta" data-ocultar aria-label="Ocultar anuncio">×</button></div>'
    + (titulo ? deFuera('b', 'anuncioTit', titulo) : '')
    + (texto ? deFuera('p', 'anuncioTxt', texto) : '')
    + '<div class="anuncioPie"><a class="btn peq anuncioIr" href="' + esc(a.url) + '" target="_blank" rel="sponsored noopener noreferrer">'
    + (cta ? '<span data-sin-traducir>' + esc(cta) + '</span>' : 'Saber más') + '</a>'
    + (cupon ? '<span class="cupon"><span>Código:</span> <b data-sin-traducir>' + esc(cupon) + '</b></span>' : '')
    + '</div>';
}

export function tarjetaAnuncio(nodo, a) {
  if (!nodo || !nodo.isConnected || !a || typeof a !== 'object' || !urlAnuncio(a.url)) return;
  const card = document.createElement('aside');
  card.className = 'anuncio';
  card.setAttribute('aria-label', 'Anuncio');
  card.innerHTML = htmlAnuncio(a);
  card.querySelector('[data-ocultar]').addEventListener('click', () => card.remove());
  card.querySelector('[data-por-que]').addEventListener('click', porQueAnuncio);
  nodo.after(card);
  bajar();
}

function htmlPorQue(u) {
  return '<ul class="porQue">' + PUNTOS.map((p) => '<li>' + esc(p) + '</li>').join('') + '</ul>'
    + '<p class="dlgSub porQueQuitar">' + esc(textoQuitar(u)) + '</p>'
    + '<div class="filaBotones">'
    + (puedeQuitar(u) ? '<button type="button" class="btn peq" data-sin-anuncios>Sin anuncios y menos mensajes</button>' : '')
    + '<button type="button" class="btn lima peq" data-quitar>Quitar anuncios</button>'
    + '<button type="button" class="btn suave peq" data-cerrar>Cerrar</button></div>';
}

export function porQueAnuncio() {
  const dlg = $('#dlgAnuncio');
  const cuerpo = dlg && dlg.querySelector('.dlgCuerpo');
  if (!cuerpo) return;
  const u = usuario();
  cuerpo.innerHTML = htmlPorQue(u);
  const sin = cuerpo.querySelector('[data-sin-anuncios]');
  if (sin) sin.addEventListener('click', () => sinAnuncios(dlg, sin));
  cuerpo.querySelector('[data-quitar]').addEventListener('click', () => {
    dlg.close();
    if (usuario()) ofrecerPlanes();
    else invitarACuenta();
  });
  abrirDialogo(dlg);
}

// Solo se da por hecho cuando la nube devuelve la cuenta con el cambio; si no, guardarPrefs ya
// ha dicho por qué y el diálogo sigue abierto con sus tarjetas.
async function sinAnuncios(dlg, boton) {
  boton.disabled = true;
  const r = await guardarPrefs({ sinAnuncios: true });
  boton.disabled = false;
  if (!r) return;
  dlg.close();
  for (const c of document.querySelectorAll('aside.anuncio')) c.remove();
  aviso('Listo: sin anuncios. Puedes cambiarlo en Tu cuenta');
}
