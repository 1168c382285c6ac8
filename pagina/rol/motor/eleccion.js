// Qué máster juega (la nube o, en el escritorio, el motor local), lo que la nube dice del jugador
// y de sus turnos, y los enlaces de la cuenta.
import { esc } from '../../comun/escapar.js';
import { $, S, mostrar } from '../pantallas/estado.js';
import { LL, T, idi } from '../pantallas/idioma.js';

const CLAVE_MOTOR = 'brisel_rol_motor';
const ID_APLICACION = 'duziduz';

export function enlaceCuenta(registro, conIdioma = true) {
  const volver = '/app/rol.html' + (conIdioma && idi() === 'en' ? '?lang=en' : '');
  return '/nube/entrar?' + (registro ? 'registro=1&' : '') + 'volver=' + encodeURIComponent(volver);
}

async function jsonDe(ruta) {
  const r = await fetch(ruta, { cache: 'no-store', credentials: 'include' });
  if (!r.ok) throw new Error('HTTP ' + r.status);
  return r.json();
}

function leerAjustes() {
  try {
    return JSON.parse(localStorage.getItem('brisel_ajustes') || '{}') || {};
  } catch {
    return {};
  }
}

// En el escritorio: el lanzador se reconoce por su /app/info, y el motor local por su versión y
// sus modelos. Cualquier fallo deja la nube.
export async function detectarMotor() {
  if (location.hostname !== 'localhost' && location.hostname !== '127.0.0.1') return;
  try {
    const j = await jsonDe('/app/info');
    S.lanzador = j?.app === ID_APLICACION;
  } catch {
    S.lanzador = false;
  }
  try {
    const v = await fetch('/api/version', { cache: 'no-store' });
    if (!v.ok) return;
    const tags = await jsonDe('/api/tags');
    const nombres = (Array.isArray(tags?.models) ? tags.models : []).map((m) => m?.name).filter((n) => typeof n === 'string' && n);
    if (!nombres.length) return;
    const elegido = leerAjustes().modelo;
    S.modeloLocal = nombres.includes(elegido) ? elegido : nombres[0];
  } catch {
    return;
  }
  let guardado = null;
  try {
    guardado = localStorage.getItem(CLAVE_MOTOR);
  } catch {
    guardado = null;
  }
  S.motor = guardado === 'nube' ? 'nube' : 'privado';
  mostrar('interruptor', true);
  marcarMotor();
}

function marcarMotor() {
  $('motorNube').setAttribute('aria-pressed', String(S.motor === 'nube'));
  $('motorPrivado').setAttribute('aria-pressed', String(S.motor === 'privado'));
}

export function conectarInterruptor(alCambiar) {
  for (const [id, motor] of [['motorNube', 'nube'], ['motorPrivado', 'privado']]) {
    $(id).addEventListener('click', () => {
      S.motor = motor;
      try {
        localStorage.setItem(CLAVE_MOTOR, motor);
      } catch {
        // Sin almacén, la elección dura lo que la página.
      }
      marcarMotor();
      refrescarTurnos().then(alCambiar);
    });
  }
}

// La píldora de turnos y lo que depende de la cuenta.
export async function refrescarTurnos() {
  const pildora = $('turnos');
  if (S.motor === 'privado') {
    pildora.innerHTML = `<b>∞</b> ${esc(LL('turnos · Privado', 'turns · Private'))}`;
    mostrar(pildora, true);
    pintarCuenta();
    return;
  }
  let info;
  try {
    info = await jsonDe('/nube/rol?idioma=' + idi());
    if (!info || typeof info !== 'object' || Array.isArray(info)) throw new Error('sin datos');
  } catch {
    mostrar(pildora, false);
    return;
  }
  S.info = info;
  if (info.activo !== true) pildora.textContent = LL('En pausa', 'Paused');
  else {
    const extra = Number.isFinite(info.extra) && info.extra !== 0 ? ` · ${info.extra} extra` : '';
    pildora.innerHTML = `<b>${esc(String(Number.isFinite(info.restantes) ? info.restantes : 0))}</b> ${esc(LL('turnos hoy', 'turns left today'))}${esc(extra)}`;
  }
  mostrar(pildora, true);
  pintarBanner(info.banner);
  pintarCuenta();
}

function pintarBanner(banner) {
  const inicio = $('pInicio');
  if (!banner || typeof banner !== 'object') {
    document.getElementById('bBanner')?.remove();
    return;
  }
  const fn = globalThis.briselBanner;
  if (typeof fn !== 'function') return;
  fn(banner, 'rol', inicio);
  document.getElementById('bBanner')?.classList.add('en-hueco');
}

// Zona de cuenta, chip del usuario y avisos sin cuenta. Servida por el lanzador no se enseña nada
// que lleve a las páginas de la nube: el escritorio no las sirve.
export function pintarCuenta() {
  const i = S.info;
  const cuentaWeb = !S.lanzador;
  mostrar('zonaCuenta', cuentaWeb && i.cuentas === true && i.cuenta !== true);
  const dentro = cuentaWeb && i.cuenta === true;
  mostrar('chipUsuario', dentro);
  if (dentro) {
    const nombre = typeof i.nombre === 'string' && i.nombre.trim() ? i.nombre.trim().split(/\s+/)[0] : LL('Mi cuenta', 'My account');
    $('chipInicial').textContent = nombre[0].toUpperCase();
    $('chipNombre').textContent = nombre;
    // El plan lo nombra la nube en español: el gratuito se traduce como en el chat.
    $('chipUsuario').title = (typeof i.plan === 'string' ? T(i.plan) + ' · ' : '') + LL('Abrir Brisel', 'Open Brisel');
  }
  $('cabEntrar').href = idi() === 'en' ? enlaceCuenta(false) : '/nube/entrar?volver=/app/rol.html';
  $('cabRegistro').href = idi() === 'en' ? enlaceCuenta(true) : '/nube/entrar?registro=1&volver=/app/rol.html';
  for (const a of document.querySelectorAll('.enlaceRegistro, #cuentaRegistro')) a.href = enlaceCuenta(true);
  $('cuentaEntrar').href = enlaceCuenta(false);
  const sin = !S.lanzador && i.cuentas === true && i.cuenta !== true && S.motor !== 'privado';
  mostrar('avisoInicio', sin);
  mostrar('avisoJuego', sin);
}
