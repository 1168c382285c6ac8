// Memoria y recordatorios que la nube adjunta a una respuesta.
import { consultarGancho, hayGancho } from '../../comun/ganchos.js';
import { ICO_HILO, REPETICIONES } from './hilo.js';
import { esc } from '../../comun/escapar.js';
import { EN_ } from '../../comun/idioma.js';
import { fechaEnIdioma } from '../../comun/formato-cifras.js';

function listaTextos(v) {
  return Array.isArray(v) ? v.filter((x) => x != null && String(x).trim() !== '').map(String) : [];
}
export function htmlMemoria(memoria) {
  const recordado = listaTextos(memoria && memoria.recordado);
  const olvidado = listaTextos(memoria && memoria.olvidado);
  if (!recordado.length && !olvidado.length) return '';
  const entre = (l) => l.map((x) => '«' + esc(x) + '»').join(', ');
  // Va dentro de la respuesta, donde la capa de idioma no entra: los rótulos, ya traducidos.
  const en = EN_();
  let t = '';
  if (recordado.length) t += (en ? 'Brisel will remember: ' : 'Brisel recordará: ') + entre(recordado);
  if (recordado.length && olvidado.length) t += ' · ';
  if (olvidado.length) t += (en ? 'Forgot: ' : 'Ha olvidado: ') + entre(olvidado);
  return '<div class="memoMsg">' + ICO_HILO.bombilla + '<span>' + t + '</span>' +
    (hayGancho('abrirAjustes') ? '<button type="button" class="enlaceMsg" data-gestionar-memoria>' + (en ? 'Manage' : 'Gestionar') + '</button>' : '') + '</div>';
}
// Fecha de un recordatorio (segundos desde 1970) cuando aún no hay quien la escriba mejor.
function fechaRecordatorio(segundos) {
  if (hayGancho('fechaAviso')) return consultarGancho('fechaAviso', segundos);
  return fechaEnIdioma(Number(segundos) * 1000, { weekday: 'short', day: 'numeric', month: 'short', hour: '2-digit', minute: '2-digit' });
}
export function htmlRecordatorios(lista) {
  if (!Array.isArray(lista)) return '';
  const en = EN_();
  return lista.filter((r) => r && typeof r === 'object').map((r) => {
    let clases = 'memoMsg recMsg';
    let t;
    if (r.error) {
      clases += ' recError';
      t = esc(r.error);
    } else if (r.quitado) {
      t = (en ? 'Reminder deleted' : 'Recordatorio borrado') + ': «' + esc(r.texto) + '»';
    } else {
      t = (en ? 'Reminder' : 'Recordatorio') + ': «' + esc(r.texto) + '» · ' + esc(fechaRecordatorio(r.cuando));
      if (r.repetir) {
        const rep = REPETICIONES[r.repetir];
        t += ' · ' + esc(rep ? rep[en ? 1 : 0] : r.repetir);
      }
    }
    return '<div class="' + clases + '" data-sin-traducir>' + ICO_HILO.reloj + '<span>' + t + '</span>' +
      (hayGancho('abrirRecordatorios') ? '<button type="button" class="enlaceMsg" data-ver-recordatorios>' + (en ? 'See all' : 'Ver todos') + '</button>' : '') + '</div>';
  }).join('');
}
