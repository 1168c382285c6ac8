// widget-panel.html: la conversación del widget. La nube la sirve con la configuración escrita en
// su hueco JSON; la conversación vive en la pestaña de quien visita.
import { MENSAJE_CERRAR, TEXTOS, claveAlmacen, conversacionValida, idiomaPanel, leerConfig, paraEnviar, pintarRespuesta, tinta }
  from '../reglas.js';

const $ = (id) => document.getElementById(id);
const T = TEXTOS[idiomaPanel(navigator.language)];
document.documentElement.lang = T === TEXTOS.es ? 'es' : 'en';
const config = leerConfig($('brisel-config')?.textContent);

function leerGuardada(k) {
  try { return conversacionValida(JSON.parse(sessionStorage.getItem(k) || '[]')); } catch { return []; }
}
function guardar(k, conv) {
  try { sessionStorage.setItem(k, JSON.stringify(conversacionValida(conv))); } catch { /* sin almacén: solo en pantalla */ }
}

function burbuja(quien, texto) {
  const b = document.createElement('div');
  b.className = 'msg ' + (quien === 'user' ? 'yo' : 'ia');
  if (quien === 'user') b.textContent = texto;
  else b.innerHTML = pintarRespuesta(texto);
  $('hilo').appendChild(b);
  b.scrollIntoView({ block: 'end' });
  return b;
}

// Lee el flujo de líneas JSON; devuelve el texto entero o lanza el primer error que llegue.
async function leerFlujo(r, alTrozo) {
  const lector = r.body.getReader();
  const dec = new TextDecoder();
  let resto = '';
  let texto = '';
  const linea = (l) => {
    let o;
    try { o = JSON.parse(l); } catch { return; }
    if (!o || typeof o !== 'object') return;
    if (typeof o.error === 'string' && o.error) throw new Error(o.error);
    if (typeof o.texto === 'string') { texto += o.texto; alTrozo(texto); }
  };
  for (;;) {
    const { value, done } = await lector.read();
    if (done) break;
    resto += dec.decode(value, { stream: true });
    let i;
    while ((i = resto.indexOf('\n')) >= 0) {
      const l = resto.slice(0, i).trim();
      resto = resto.slice(i + 1);
      if (l) linea(l);
    }
  }
  if (resto.trim()) linea(resto.trim());
  return texto;
}

function arrancar() {
  if (!config) {
    $('noDisponible').textContent = T.noDisponible;
    $('noDisponible').hidden = false;
    return;
  }
  const raiz = document.documentElement.style;
  raiz.setProperty('--c', config.color);
  raiz.setProperty('--tinta', tinta(config.color));
  $('avatar').textContent = (config.nombre.trim()[0] || 'B').toUpperCase();
  $('nombre').textContent = config.nombre;
  $('cerrar').setAttribute('aria-label', T.cerrar);
  $('cerrar').title = T.cerrar;
  $('entrada').placeholder = T.entrada;
  $('entrada').setAttribute('aria-label', T.entrada);
  $('enviar').setAttribute('aria-label', T.enviar);
  $('enviar').title = T.enviar;
  $('pie').textContent = T.pie;
  $('marca').textContent = T.marca;
  $('panel').hidden = false;

  const almacen = claveAlmacen(config.clave);
  let conv = leerGuardada(almacen);
  if (config.saludo) burbuja('assistant', config.saludo);
  for (const m of conv) burbuja(m.role, m.content);

  const entrada = $('entrada');
  const crecer = () => {
    entrada.style.height = 'auto';
    entrada.style.height = Math.min(entrada.scrollHeight + 2, 120) + 'px';
  };
  let ocupado = false;

  async function enviar() {
    const texto = entrada.value.trim();
    if (!texto || ocupado) return;
    ocupado = true;
    $('enviar').disabled = true;
    entrada.value = '';
    crecer();
    conv.push({ role: 'user', content: texto });
    burbuja('user', texto);
    guardar(almacen, conv);
    const respuesta = document.createElement('div');
    respuesta.className = 'msg ia';
    respuesta.setAttribute('aria-label', '…');
    respuesta.innerHTML = '<span class="puntos"><i></i><i></i><i></i></span>';
    $('hilo').appendChild(respuesta);
    respuesta.scrollIntoView({ block: 'end' });
    try {
      const r = await fetch('/nube/v1/chat', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Brisel-Clave': config.clave },
        body: JSON.stringify({ messages: paraEnviar(conv) }),
      });
      if (!/ndjson/i.test(r.headers.get('content-type') || '')) {
        let e = '';
        try { const j = await r.json(); if (j && typeof j.error === 'string') e = j.error; } catch { /* sin JSON */ }
        throw new Error(e || T.error);
      }
      const final = await leerFlujo(r, (t) => {
        respuesta.removeAttribute('aria-label');
        respuesta.innerHTML = pintarRespuesta(t);
        respuesta.scrollIntoView({ block: 'end' });
      });
      if (!final.trim()) throw new Error(T.error);
      conv.push({ role: 'assistant', content: final });
      conv = conversacionValida(conv);
      guardar(almacen, conv);
    } catch (err) {
      respuesta.remove();
      conv.pop();
      guardar(almacen, conv);
      const linea = document.createElement('p');
      linea.className = 'error';
      linea.setAttribute('role', 'alert');
      linea.textContent = err instanceof TypeError || !err?.message ? T.error : err.message;
      $('hilo').appendChild(linea);
      linea.scrollIntoView({ block: 'end' });
      if (!entrada.value) entrada.value = texto;
      crecer();
    } finally {
      ocupado = false;
      $('enviar').disabled = false;
      entrada.focus();
    }
  }

  $('form').addEventListener('submit', (e) => { e.preventDefault(); enviar(); });
  entrada.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && !e.shiftKey && !e.isComposing) { e.preventDefault(); enviar(); }
  });
  entrada.addEventListener('input', crecer);
  const cerrar = () => window.parent.postMessage(MENSAJE_CERRAR, '*');
  $('cerrar').addEventListener('click', cerrar);
  // Escape cierra el panel desde cualquier sitio de él; al volver a abrirlo, el foco va a la entrada.
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && !e.isComposing) { e.preventDefault(); cerrar(); }
  });
  window.addEventListener('focus', () => { if (!document.activeElement || document.activeElement === document.body) entrada.focus(); });
  entrada.focus();
}

arrancar();
