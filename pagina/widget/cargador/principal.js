// widget.js: el botón de chat y su panel en la web de quien lo pega. Corre en una página ajena:
// no toca nada suyo salvo el contenedor que añade y la marca que evita una segunda copia.
import { COLOR_DEF, MENSAJE_CERRAR, PREFIJO, TEXTOS, claveValida, colorValido, idiomaPanel, ladoDe, tinta } from '../reglas.js';

const SVG = 'http://www.w3.org/2000/svg';
const ICONOS = {
  bocadillo: 'M4 5h16v11H8l-4 4z',
  cruz: 'M6 6l12 12M18 6L6 18',
};
function icono(nombre, color) {
  const s = document.createElementNS(SVG, 'svg');
  s.setAttribute('viewBox', '0 0 24 24');
  s.setAttribute('width', '24');
  s.setAttribute('height', '24');
  s.setAttribute('aria-hidden', 'true');
  const p = document.createElementNS(SVG, 'path');
  p.setAttribute('d', ICONOS[nombre]);
  p.setAttribute('fill', 'none');
  p.setAttribute('stroke', color);
  p.setAttribute('stroke-width', '2');
  p.setAttribute('stroke-linecap', 'round');
  p.setAttribute('stroke-linejoin', 'round');
  s.appendChild(p);
  return s;
}

function suGuion() {
  const actual = document.currentScript;
  if (actual) return actual;
  return [...document.querySelectorAll('script[data-clave]')].find((s) => s.getAttribute('data-clave').startsWith(PREFIJO)) || null;
}

function arrancar() {
  const guion = suGuion();
  if (!guion || window.__briselWidget) return;
  const clave = guion.getAttribute('data-clave');
  if (!claveValida(clave)) return;
  window.__briselWidget = true;

  let base;
  try { base = new URL(guion.getAttribute('src') || '', location.href).origin; } catch { return; }
  const color = colorValido(guion.getAttribute('data-color') || COLOR_DEF);
  const lado = ladoDe(guion.getAttribute('data-posicion'));
  const etiqueta = (guion.getAttribute('data-texto') || '').trim();
  const ink = tinta(color);
  // Los textos propios del botón, en el idioma del visitante como los del panel.
  const textos = TEXTOS[idiomaPanel(navigator.language)];

  const caja = document.createElement('div');
  Object.assign(caja.style, {
    position: 'fixed', bottom: '20px', [lado]: '20px', zIndex: '2147483000',
    fontFamily: 'system-ui, -apple-system, "Segoe UI", Roboto, sans-serif',
  });
  const boton = document.createElement('button');
  boton.type = 'button';
  Object.assign(boton.style, {
    height: '56px', minWidth: '56px', borderRadius: '999px', border: '0', cursor: 'pointer', background: color, color: ink,
    boxShadow: '0 6px 20px rgba(0,0,0,.22)', font: 'bold 15px system-ui, -apple-system, "Segoe UI", Roboto, sans-serif',
    display: 'flex', alignItems: 'center', justifyContent: 'center', gap: '8px', transition: 'transform .15s',
    margin: '0',
  });
  boton.addEventListener('mouseenter', () => { boton.style.transform = 'scale(1.05)'; });
  boton.addEventListener('mouseleave', () => { boton.style.transform = ''; });
  caja.appendChild(boton);
  (document.body || document.documentElement).appendChild(caja);

  let abierto = false;
  let marco = null;
  const pintarBoton = () => {
    boton.replaceChildren(icono(abierto ? 'cruz' : 'bocadillo', ink));
    const conTexto = !abierto && etiqueta;
    if (conTexto) {
      const t = document.createElement('span');
      t.textContent = etiqueta;
      boton.appendChild(t);
    }
    boton.style.padding = conTexto ? '0 20px 0 16px' : '0';
    boton.setAttribute('aria-label', abierto ? textos.cerrar : etiqueta || textos.abrir);
    boton.setAttribute('aria-expanded', String(abierto));
  };
  const colocar = () => {
    if (!marco) return;
    const estrecha = window.innerWidth < 520;
    Object.assign(marco.style, estrecha
      ? { position: 'fixed', inset: '0', width: '100%', height: '100%', zIndex: '2147483001', borderRadius: '0',
        boxShadow: 'none', bottom: '0', left: '0', right: '0' }
      : { position: 'absolute', inset: 'auto', bottom: '72px', left: lado === 'left' ? '0' : 'auto', right: lado === 'right' ? '0' : 'auto',
        width: '380px', height: Math.min(600, window.innerHeight - 110) + 'px', zIndex: 'auto', borderRadius: '18px',
        boxShadow: '0 18px 50px rgba(0,0,0,.28)' });
    marco.style.display = abierto ? 'block' : 'none';
    boton.style.display = abierto && estrecha ? 'none' : 'flex';
  };
  const poner = (abrir) => {
    const cerrando = abierto && !abrir;
    abierto = abrir;
    if (abierto && !marco) {
      marco = document.createElement('iframe');
      marco.title = 'Chat';
      marco.setAttribute('allow', 'clipboard-write');
      marco.src = base + '/nube/widget?k=' + encodeURIComponent(clave);
      Object.assign(marco.style, { border: '0', background: '#ffffff', colorScheme: 'normal' });
      caja.appendChild(marco);
    }
    pintarBoton();
    colocar();
    // Abierto, el foco entra en el panel; cerrado, vuelve al botón (el panel ya no se ve).
    if (abierto) marco.focus();
    else if (cerrando) boton.focus();
  };
  boton.addEventListener('click', () => poner(!abierto));
  window.addEventListener('resize', colocar);
  // Solo el panel propio cierra: su origen, su ventana y el texto exacto.
  window.addEventListener('message', (e) => {
    if (e.origin !== base || !marco || e.source !== marco.contentWindow || e.data !== MENSAJE_CERRAR) return;
    if (abierto) poner(false);
  });
  pintarBoton();
}

arrancar();
