// Un turno con el máster: la tirada, la petición al motor, la narración provisional mientras
// llega, y al final separar, validar y aplicar la línea de cambios con las reglas de la página.
import { esc } from '../../comun/escapar.js';
import { tirada } from '../reglas/dados.js';
import { resolverTurno } from '../reglas/turno.js';
import { $, S } from '../pantallas/estado.js';
import { LANZADOR_CERRADO, LL, idi } from '../pantallas/idioma.js';
import { htmlNarracion } from '../pantallas/historia.js';
import { bajarAlFinal, cambiarLeyenda, efecto, pintarNuevas, ponerOcupado, redibujar } from '../pantallas/juego.js';
import { ErrorNube, EN_BLANCO, SIN_CONTACTO, motorNube, motorPrivado, enIdioma } from './motores.js';
import { lanzadorVivo } from '../../comun/latido.js';
import { mensajesIA } from './mensajes.js';
import { separar, textoVisible } from './separar.js';
import { refrescarTurnos, enlaceCuenta } from '../motor/eleccion.js';

const REDIBUJO_MS = 50;

function provisional() {
  const el = document.createElement('div');
  el.className = 'ent mj provisional';
  el.innerHTML = `<div class="narr"><p class="pensando">${esc(LL('El máster está pensando', 'The game master is thinking'))}<span class="puntos"><i>.</i><i>.</i><i>.</i></span></p></div>`;
  $('registro').append(el);
  bajarAlFinal();
  return el;
}

// Deja sin dueño el turno en curso (se abre otra partida): su respuesta ya no se aplica.
export function cancelarTurno() {
  if (!S.turno) return;
  S.turno.control.abort();
  S.turno.caja.remove();
  S.turno = null;
  ponerOcupado(false);
}

export async function turnoIA(accion, inicio) {
  const P = S.P;
  if (S.ocupado || !P) return;
  ponerOcupado(true);
  const { d20, dano } = tirada(P.arma);
  const yo = { control: new AbortController(), caja: provisional() };
  S.turno = yo;
  S.parar = () => yo.control.abort();
  // Solo el turno vigente suelta el estado de ocupado: uno cancelado ya no toca nada.
  const vigente = () => S.turno === yo;
  const terminar = () => {
    yo.caja.remove();
    if (!vigente()) return false;
    S.turno = null;
    S.parar = null;
    return true;
  };
  let respuesta = '';
  let ultimoDibujo = 0;
  const dibujar = () => {
    ultimoDibujo = Date.now();
    const visible = textoVisible(respuesta);
    if (!visible.trim()) return;
    yo.caja.querySelector('.narr').innerHTML = htmlNarracion(visible) + '<span class="cursor">▌</span>';
    bajarAlFinal();
  };
  try {
    const mensajes = mensajesIA(P, accion, d20, dano, idi());
    const motor = S.motor === 'privado'
      ? motorPrivado(mensajes, yo.control.signal, { idioma: idi(), modelo: S.modeloLocal })
      : motorNube(mensajes, yo.control.signal, { idioma: idi(), id: P.id });
    for await (const trozo of motor) {
      respuesta += trozo;
      if (Date.now() - ultimoDibujo >= REDIBUJO_MS) dibujar();
    }
  } catch (err) {
    if (!terminar()) return;
    ponerOcupado(false);
    if (yo.control.signal.aborted) return;
    // Sin lanzador no hay máster ni reintento posible: se dice tal cual.
    const cerrado = S.lanzador && !(err instanceof ErrorNube) && !(await lanzadorVivo());
    errorTurno(cerrado ? { lanzadorCerrado: true } : err, accion, inicio);
    return;
  }
  if (!terminar()) return;
  const { narracion, cambios, json } = separar(respuesta);
  if (!narracion) {
    ponerOcupado(false);
    errorTurno({ blanco: true }, accion, inicio);
    return;
  }
  // Otra pestaña pudo guardar esta leyenda mientras llegaba la respuesta: el turno se aplica
  // sobre lo último guardado; si la borró, el turno ya no tiene dónde ir.
  let fx = '';
  if (!cambiarLeyenda((P) => { fx = resolverTurno(P, { accion, narracion, cambios, json, d20 }, { inicio, idioma: idi() }); })) {
    ponerOcupado(false);
    return;
  }
  pintarNuevas();
  redibujar();
  efecto(fx);
  ponerOcupado(false);
  refrescarTurnos();
}

// La caja de aviso de un turno fallido: nunca se guarda en la partida.
export function errorTurno(err, accion, inicio) {
  const idioma = idi();
  let mensaje = enIdioma(SIN_CONTACTO, idioma);
  let codigo = '';
  if (err instanceof ErrorNube) {
    mensaje = err.message;
    codigo = err.codigo;
  } else if (err?.blanco) {
    mensaje = enIdioma(EN_BLANCO, idioma);
  } else if (err?.lanzadorCerrado) {
    mensaje = enIdioma(LANZADOR_CERRADO, idioma);
  }
  const caja = document.createElement('div');
  caja.className = 'ent aviso';
  const p = document.createElement('p');
  p.textContent = mensaje;
  caja.append(p);
  const botones = document.createElement('div');
  botones.className = 'botones';
  const enlace = (texto, href) => {
    const a = document.createElement('a');
    a.className = 'btn sec';
    a.textContent = texto;
    a.href = href;
    botones.append(a);
  };
  if (codigo) {
    // Servida por el lanzador no hay páginas de cuenta ni de planes: solo queda el modo Privado.
    if (codigo === 'cuenta' && !S.lanzador) {
      enlace(LL('Crear cuenta gratis', 'Create free account'), enlaceCuenta(true, false));
      enlace(LL('Iniciar sesión', 'Sign in'), enlaceCuenta(false, false));
    }
    if (codigo === 'plan' && !S.lanzador) enlace(LL('Ver planes', 'See plans'), '/app/?planes=1');
    enlace(LL('Jugar gratis en modo Privado', 'Play free in Private mode'), '/#descargar');
  } else if (!err?.lanzadorCerrado) {
    const b = document.createElement('button');
    b.type = 'button';
    b.className = 'btn';
    b.textContent = LL('Reintentar', 'Try again');
    b.addEventListener('click', () => {
      if (S.ocupado) return;
      caja.remove();
      turnoIA(accion, inicio);
    });
    botones.append(b);
  }
  if (botones.childElementCount) caja.append(botones);
  $('registro').append(caja);
  bajarAlFinal();
}
