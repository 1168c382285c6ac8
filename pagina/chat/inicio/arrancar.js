// Arranque de la página y vigilancia del motor.
import { lanzarGancho } from '../../comun/ganchos.js';
import { pintarChat } from '../hilo/hilo.js';
import { accionesInicio } from './direccion.js';
import { empezarLatido } from './latido.js';
import { aceptarArchivos, mostrar, pintarIdioma } from './modos.js';
import { refrescar } from '../modelos/elegido.js';
import { MotorEscritorio } from '../motores/escritorio.js';
import { MotorNavegador } from '../motores/navegador.js';
import { MotorNube } from '../motores/nube.js';
import { aj } from '../nucleo/ajustes.js';
import { conv } from '../nucleo/conversaciones.js';
import { M, MP, descargando, generando, info, instalados, motorListo, nubeOK, ponerInfo, ponerM, ponerMP, ponerNubeOK } from '../nucleo/estado.js';
import { actualizarEnviar } from '../turno/turno.js';
import { $ } from '../../comun/dom.js';
import { ID_APLICACION } from '../../comun/latido.js';

const VIGIA_MS = 4000;
// Con cualquiera de estas claves en la dirección no se intenta el inicio de sesión silencioso.
const CLAVES_SIN_SSO = ['q', 'ver', 'login', 'pago', 'compra', 'astrel', 'c'];
export let temporizadorVigia = null;
let vigiaEnCurso = false;
// --- Vigilancia del motor local ---

async function vigilarMotor() {
  if (vigiaEnCurso || MP !== MotorEscritorio) return;
  if (generando || descargando || M !== MotorEscritorio || !document.hasFocus()) return;
  vigiaEnCurso = true;
  try {
    const antes = motorListo;
    const n = instalados.length;
    const listo = await M.listo();
    if (generando || descargando || M !== MotorEscritorio) return;
    if (listo !== antes || (listo && n === 0)) await refrescar();
    const c = conv();
    if (instalados.length !== n && (!c || !c.mensajes.length)) pintarChat();
  } finally {
    vigiaEnCurso = false;
  }
}
// --- Secuencia de arranque ---

export async function detectarEscritorio() {
  if (location.hostname !== '127.0.0.1' && location.hostname !== 'localhost') return false;
  try {
    const r = await fetch('/app/info', { cache: 'no-store' });
    if (!r.ok) return false;
    const j = await r.json();
    if (!j || typeof j !== 'object' || j.app !== ID_APLICACION) return false;
    ponerInfo({ ...info, ...j });
    return true;
  } catch {
    return false;
  }
}
export async function arrancar() {
  lanzarGancho('pintarLista');
  actualizarEnviar();
  pintarIdioma();

  const escritorio = await detectarEscritorio();
  if (!escritorio) info.web = location.origin;
  ponerMP(escritorio ? MotorEscritorio : MotorNavegador);
  // El latido empieza ya: la consulta a la nube puede tardar y el lanzador no debe cerrarse mientras.
  if (escritorio) {
    mostrar('btnSalir', true);
    empezarLatido();
  }
  ponerNubeOK(await MotorNube.listo());

  const modo = aj.modo || (escritorio ? 'privado' : 'nube');
  ponerM(modo === 'nube' && nubeOK ? MotorNube : MP);
  aceptarArchivos();
  document.title = escritorio ? String(info.nombre || 'Brisel IA') : 'Brisel IA';

  await refrescar();

  lanzarGancho('pintarLista');
  lanzarGancho('guardarTemporales');
  lanzarGancho('iniciarSync');
  if (!escritorio) lanzarGancho('medirVisita');

  const q = new URLSearchParams(location.search);
  const i = MotorNube.info;
  if (!escritorio && nubeOK && i && i.sso && !navigator.webdriver && !CLAVES_SIN_SSO.some((k) => q.has(k))) {
    location.replace('/nube/entrar?con=astrel&silencioso=1&volver=' + encodeURIComponent(location.pathname + location.search));
    return;
  }
  await accionesInicio(q);
  // Arrancada: quien lea la página con ayudas técnicas ya puede contar con ella.
  $('main').removeAttribute('aria-busy');

  temporizadorVigia = setInterval(vigilarMotor, VIGIA_MS);
  // Al volver a la ventana no hace falta esperar a la siguiente vuelta.
  window.addEventListener('focus', () => { vigilarMotor(); });
}
