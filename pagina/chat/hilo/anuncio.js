// Lo que lee el lector de pantalla cuando una respuesta termina: una sola vez y entera, no
// trozo a trozo mientras llega (el hilo no es una región viva).
import { $ } from '../../comun/dom.js';

// `nodo`: el mensaje de la respuesta ya dibujado; se lee su texto tal como se ve (los avisos de
// error ya traducidos por la capa de idioma; lo del modelo, tal cual).
export function anunciarRespuesta(nodo) {
  const region = $('#anuncioRespuesta');
  const caja = nodo?.querySelector('.texto');
  // Sin los botones de debajo (copiar, otra respuesta…).
  const texto = caja ? [...caja.childNodes].filter((c) => !c.classList?.contains('acciones')).map((c) => c.textContent).join(' ').trim() : '';
  if (!region || !texto) return;
  region.textContent = texto;
}
