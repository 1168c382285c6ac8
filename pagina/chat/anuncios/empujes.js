// Empujones: textos que rotan en la nota bajo el compositor mientras escribe la nube, y una
// tarjeta cada tantas respuestas que invita a crear cuenta o a ver los planes.
import { configEmpujes, contarRespuesta, crearEmpujes, tocaTarjeta } from './reglas.js';
import { bajar } from '../hilo/desplazamiento.js';
import { notaModo } from '../inicio/modos.js';
import { MotorNube } from '../motores/nube.js';
import { invitarACuenta, ofrecerPlanes } from '../nucleo/dialogos.js';
import { $ } from '../../comun/dom.js';

const K_RESP = 'brisel_resp'; // sessionStorage: respuestas de esta pestaña

// Elige el texto siguiente; lo comparten la nota y las tarjetas y no vuelve a cero.
let empujeI = 0;
function siguienteTexto() {
  const cfg = configEmpujes(MotorNube.info);
  if (!cfg) return null;
  return cfg.textos[empujeI++ % cfg.textos.length];
}

const reloj = { poner: (fn, ms) => setTimeout(fn, ms), quitar: (id) => clearTimeout(id) };
const nota = crearEmpujes(reloj, {
  siguiente: siguienteTexto,
  pintar(t) {
    const n = $('#nota');
    if (!n) return;
    n.classList.add('empuja');
    n.setAttribute('data-sin-traducir', '');
    n.textContent = t;
  },
  restaurar() {
    const n = $('#nota');
    if (n) {
      n.classList.remove('empuja');
      n.removeAttribute('data-sin-traducir');
    }
    notaModo();
  },
});

export function empezarEmpujes() {
  if (configEmpujes(MotorNube.info)) nota.empezar();
}
export function pararEmpujes() {
  nota.parar();
}

function contar() {
  let n = 1;
  try {
    n = contarRespuesta(sessionStorage.getItem(K_RESP));
    sessionStorage.setItem(K_RESP, String(n));
  } catch {
    n = 1;
  }
  return n;
}

export function tarjetaEmpujon(nodo) {
  const cfg = configEmpujes(MotorNube.info);
  if (!cfg || !nodo || !nodo.isConnected) return;
  if (!tocaTarjeta(contar(), cfg.cada)) return;
  const card = document.createElement('aside');
  card.className = 'empujon';
  const t = document.createElement('p');
  t.setAttribute('data-sin-traducir', '');
  t.textContent = siguienteTexto();
  const ir = document.createElement('button');
  ir.type = 'button';
  ir.className = 'btn lima peq';
  ir.textContent = cfg.tipo === 'cuenta' ? 'Crear cuenta gratis' : 'Ver planes';
  ir.addEventListener('click', () => (cfg.tipo === 'cuenta' ? invitarACuenta() : ofrecerPlanes()));
  const cerrar = document.createElement('button');
  cerrar.type = 'button';
  cerrar.className = 'cerrarTarjeta';
  cerrar.setAttribute('aria-label', 'Cerrar');
  cerrar.textContent = '×';
  cerrar.addEventListener('click', () => card.remove());
  card.append(t, ir, cerrar);
  nodo.after(card);
  bajar();
}
