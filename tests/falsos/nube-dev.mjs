// Widget y API de la nube falsa: el cargador `/widget.js`, el panel `/nube/widget?k=` con su
// configuración escrita y el chat `/nube/v1/chat` (X-Brisel-Clave). Lo que el panel de
// desarrolladores gestiona (`dev`) está en nube-datos.mjs; aquí, las claves públicas que emite.
//
//   GET  /widget.js                  -> el cargador compilado
//   GET  /nube/widget?k=CLAVE        -> widget-panel.html; con una clave de widget activa, su
//                                       configuración { clave, nombre, color, saludo } en el hueco;
//                                       si no, el hueco vacío (el panel dice que no está disponible)
//                                       (también si la web que lo inserta no está en `dominios`)
//   POST /nube/v1/chat { messages }  -> flujo de líneas JSON { texto }; sin clave válida, 401 con `error`
// Las respuestas del chat salen de `datos.widgetRespuesta(mensajes)` si la prueba la pone; si no,
// un eco con cuántos mensajes llegaron. `nube.cuerpos('v1/chat')` da lo recibido.
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { randomBytes } from 'node:crypto';
import { WEB_POR_OMISION } from './nube-app.mjs';

export const PREFIJO_PUBLICA = 'bw_live_';
// 24 letras o cifras tras el prefijo, como las de verdad.
export const publicaNueva = () => PREFIJO_PUBLICA + randomBytes(12).toString('hex');

const HUECO = '<script id="brisel-config" type="application/json"></script>';
const compilado = (nombre) => path.join(path.dirname(WEB_POR_OMISION.index), nombre);
const falta = (nombre) => ({ estado: 404, tipo: 'text/plain; charset=utf-8', cuerpo: `${nombre} sin compilar\n` });
// JSON que no puede cerrar el elemento que lo contiene.
const jsonEnHtml = (v) => JSON.stringify(v).replace(/</g, '\\u003c').replace(/>/g, '\\u003e').replace(/&/g, '\\u0026');

const widgetDe = (c, k) => c.datos.dev.claves.find((x) => x.tipo === 'widget' && x.activo && x.publica === k) || null;

// La web que inserta el marco (su Referer) debe estar entre los dominios del widget; abierto a
// mano, sin Referer o desde la propia nube, también vale.
function enSusDominios(w, p, c) {
  const ref = p.cabeceras.referer;
  if (!ref) return true;
  let u;
  try { u = new URL(ref); } catch { return false; }
  if (u.origin === c.url) return true;
  return String(w.dominios || '').split(',').map((d) => d.trim()).filter(Boolean).includes(u.host);
}

export const PAGINAS_DEV = {
  'widget.js': () => {
    const f = compilado('widget.js');
    return existsSync(f) ? { tipo: 'text/javascript; charset=utf-8', cuerpo: readFileSync(f) } : falta('widget.js');
  },
};

export const MANEJADORES_DEV = {
  widget(p, c) {
    const f = compilado('widget-panel.html');
    if (!existsSync(f)) return falta('widget-panel.html');
    let html = readFileSync(f, 'utf8');
    const w = widgetDe(c, p.consulta.get('k'));
    if (w && enSusDominios(w, p, c)) {
      const config = { clave: w.publica, nombre: w.asistente, color: w.color, saludo: w.saludo };
      html = html.replace(HUECO, () => HUECO.replace('></', '>' + jsonEnHtml(config) + '</'));
    }
    return { tipo: 'text/html; charset=utf-8', cuerpo: html };
  },

  'v1/chat'(p, c) {
    if (p.metodo !== 'POST') return { estado: 405, cuerpo: { error: 'Método no permitido' } };
    const w = widgetDe(c, p.cabeceras['x-brisel-clave']);
    if (!w) return { estado: 401, cuerpo: { error: 'Clave no válida.' } };
    const mensajes = Array.isArray(p.json.messages) ? p.json.messages : [];
    if (!mensajes.length || mensajes.at(-1)?.role !== 'user') return { estado: 400, cuerpo: { error: 'Falta el mensaje.' } };
    const texto = c.datos.widgetRespuesta ? c.datos.widgetRespuesta(mensajes)
      : `Recibidos ${mensajes.length} mensajes. Has dicho: ${mensajes.at(-1).content}`;
    const trozos = Array.isArray(texto) ? texto : [texto.slice(0, 10), texto.slice(10)];
    w.mensajes += 1;
    return { tipo: 'application/x-ndjson', lineas: trozos.map((t) => ({ texto: t })), pausa: 15 };
  },
};
