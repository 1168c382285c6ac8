// Marcado del cuerpo del diálogo de ajustes. Se pone una vez; cada apertura lo rellena.
import { CONTEXTOS } from './reglas.js';
import { HTML_MEMORIA } from '../perfil/memoria.js';
import { MAX_APODO, MAX_SOBRE } from '../perfil/reglas.js';
import { esc } from '../../comun/escapar.js';

// Un control segmentado: botones con su valor en data-v; el elegido, aria-pressed="true".
function segmento(id, titulo, opciones, atributos = '') {
  return '<div class="ajCampo"><span class="ajEtq" id="' + id + 'T">' + esc(titulo) + '</span>'
    + '<div id="' + id + '" class="seg" role="group" aria-labelledby="' + id + 'T">'
    + opciones.map(([v, t]) => '<button type="button" data-v="' + v + '" aria-pressed="false"' + atributos + '>' + esc(t) + '</button>').join('')
    + '</div></div>';
}
function casilla(id, texto) {
  return '<label class="ajCasilla"><input type="checkbox" id="' + id + '"><span>' + esc(texto) + '</span></label>';
}

export const HTML_AJUSTES = '<p class="dlgSub">Se guardan en este equipo.</p>'
  + '<section class="ajSeccion" aria-labelledby="ajPersT"><h3 id="ajPersT">Personalización</h3>'
  + '<p id="ajPersNota" class="ajAyuda"></p>'
  + '<div class="ajCampo"><label class="ajEtq" for="pfApodo">¿Cómo quieres que te llame?</label>'
  + '<input id="pfApodo" type="text" maxlength="' + MAX_APODO + '" placeholder="Ej.: Lucía" autocomplete="nickname"></div>'
  + '<div class="ajCampo"><label class="ajEtq" for="pfSobre">A qué te dedicas e intereses</label>'
  + '<textarea id="pfSobre" rows="3" maxlength="' + MAX_SOBRE + '"></textarea></div>'
  + segmento('segLongitud', 'Longitud de las respuestas', [['breve', 'Breves'], ['equilibrada', 'Equilibradas'], ['detallada', 'Detalladas']])
  + segmento('segTono', 'Tono', [['cercano', 'Cercano'], ['neutro', 'Neutro'], ['formal', 'Formal']])
  + HTML_MEMORIA
  + '</section>'
  + '<details id="ajAvanzado" class="ajAvanzado"><summary>Instrucciones avanzadas</summary>'
  + '<label class="ajEtq" for="ajSistema">Instrucciones para Brisel</label>'
  + '<p class="ajAyuda">Opcional. Reglas que Brisel seguirá siempre. Por ejemplo: «Usa siempre el sistema métrico» o «Responde con una tabla cuando compares cosas».</p>'
  + '<textarea id="ajSistema" rows="4" placeholder="Escribe aquí tus reglas…"></textarea></details>'
  + '<div id="filaTemp" class="ajCampo"><label class="ajEtq" for="ajTemp"><span>Creatividad:</span> <span id="ajTempEtq"></span></label>'
  + '<input id="ajTemp" type="range" min="0" max="1.4" step="0.1">'
  + '<p class="ajAyuda">Baja para respuestas precisas, alta para ideas y textos creativos.</p></div>'
  + '<div id="filaCtx" class="ajCampo"><label class="ajEtq" for="ajCtx">Memoria de la conversación</label>'
  + '<select id="ajCtx">' + CONTEXTOS.map(([v, t]) => '<option value="' + v + '">' + esc(t) + '</option>').join('') + '</select></div>'
  + segmento('segIdioma', 'Idioma', [['es', 'Español'], ['en', 'English']], ' data-sin-traducir')
  + segmento('segTema', 'Apariencia', [['auto', 'Automática'], ['claro', 'Clara'], ['oscuro', 'Oscura']])
  + casilla('ajRazonar', 'Razonar antes de responder en modo Privado (respuestas más pensadas, pero mucho más lentas sin tarjeta gráfica)')
  + '<div id="zonaSync" class="zonaSync oculto">'
  + casilla('ajSync', 'Guardar mis conversaciones en mi cuenta para verlas en todos mis dispositivos (cifradas; las del modo Privado nunca salen de tu equipo)')
  + '<button id="btnBorrarNube" class="btn suave peq" type="button">Borrar mi historial de la nube</button></div>'
  + casilla('ajPensar', 'Mostrar el razonamiento de los modelos que piensan antes de responder')
  + '<div class="ajPie"><button id="btnBorrarTodas" class="btn suave peq textoPeligro" type="button">Borrar todas las conversaciones</button>'
  + '<span class="hueco"></span>'
  + '<button class="btn peq" type="button" data-cerrar>Cancelar</button>'
  + '<button id="btnGuardarAjustes" class="btn lima peq" type="button">Guardar</button></div>'
  + '<p id="acerca" class="acerca"></p>';
