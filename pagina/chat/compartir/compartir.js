// Compartir conversaciones con un enlace y abrir las compartidas.
import { alGancho, lanzarGancho } from '../../comun/ganchos.js';
import { pintarChat } from '../hilo/hilo.js';
import { MotorNube } from '../motores/nube.js';
import { aviso } from '../nucleo/aviso.js';
import { conv, convs, persistir, ponerActual, ponerConvs, sinGuardar } from '../nucleo/conversaciones.js';
import { abrirCompartir, pintarCompartir, quitarAntesDeBorrar, quitarAntesDeBorrarTodas } from './dialogo.js';
import { pedirCompartida } from './peticiones.js';
import { convDesdeCompartida, tieneRespuesta } from './reglas.js';
import { $, al } from '../../comun/dom.js';
import { EN_ } from '../../comun/idioma.js';
import { nuevaId } from '../../comun/ids.js';

// El botón de la barra, solo con alguna respuesta que compartir y la nube ya consultada. Si el
// diálogo está abierto (acaba una respuesta), se pone al día.
function verCompartir() {
  const c = conv();
  const boton = $('#btnCompartir');
  if (boton) boton.classList.toggle('oculto', !(MotorNube.info && tieneRespuesta(c)));
  const d = $('#dlgCompartir');
  if (d && d.open && c) pintarCompartir(c);
}

// Importa una conversación publicada como una nueva de quien abre el enlace.
async function abrirCompartida(id) {
  const { estado, j } = await pedirCompartida(id);
  const nueva = estado >= 200 && estado < 300
    ? convDesdeCompartida(j, { id: nuevaId(), ahora: Date.now(), temporal: sinGuardar(), en: EN_() })
    : null;
  if (!nueva) {
    aviso(typeof j.error === 'string' && j.error.trim() ? j.error.trim() : 'No se ha podido abrir la conversación compartida');
    return;
  }
  ponerConvs([nueva, ...convs]);
  ponerActual(nueva.id);
  persistir();
  lanzarGancho('pintarLista');
  pintarChat();
  aviso('Puedes seguir la conversación desde aquí');
}

export function conectarCompartir() {
  al('#btnCompartir', 'click', abrirCompartir);
}

alGancho('verCompartir', verCompartir);
alGancho('abrirCompartida', abrirCompartida);
// Antes de borrar una conversación compartida: undefined si no lo está (nada que hacer).
alGancho('antesDeBorrar', (c) => (c && c.compartido ? quitarAntesDeBorrar(c) : undefined));
alGancho('antesDeBorrarTodas', (lista) => {
  const compartidas = lista.filter((c) => c && c.compartido);
  return compartidas.length ? quitarAntesDeBorrarTodas(compartidas) : undefined;
});
