// Reglas de la cuenta sin DOM: textos, opciones y direcciones que dependen solo de los datos.
// Aparte para poder probarlas sin navegador.
import { esc } from '../../comun/escapar.js';

const MESES = ['enero', 'febrero', 'marzo', 'abril', 'mayo', 'junio', 'julio', 'agosto', 'septiembre',
  'octubre', 'noviembre', 'diciembre'];
export const FALLO_GUARDAR = 'No se pudo guardar. Inténtalo de nuevo.';
// La confirmación va siempre en español, sea cual sea el idioma de la interfaz.
export const CUERPO_BORRAR = '{"confirmar":"BORRAR"}';
const VOLVER = encodeURIComponent('/app/');

const num = (v) => Number(v) || 0;

// Inicial de los avatares: del nombre, si no del correo, si no "?".
export function inicial(u) {
  const base = String((u && u.nombre) || '').trim() || String((u && u.email) || '').trim() || '?';
  return Array.from(base)[0].toUpperCase();
}
export function nombreVisible(u) {
  return String((u && (u.nombre || u.email)) || '');
}

// --- Bloque del lateral ---

export function textoPrueba(restantes) {
  const n = num(restantes);
  if (n <= 0) return 'Inicia sesión para seguir usando Brisel Nube.';
  return 'Te quedan ' + n + ' mensaje' + (n === 1 ? '' : 's') + ' de prueba en Brisel Nube.';
}
export function textoUsoHoy(u) {
  const limite = num(u.limiteDia);
  return num(u.usoDia) + (limite > 0 ? ' de ' + limite : '') + ' mensajes hoy';
}
// El plan es de pago si no es el primero de la lista, que es el gratuito.
export function planDePago(info, u) {
  const primero = info && Array.isArray(info.planes) && info.planes[0];
  return !!(primero && u.plan && u.plan !== primero.id);
}

// --- Diálogo de la cuenta ---

export function textoUsoDialogo(u) {
  const limite = num(u.limiteDia);
  let t = limite > 0
    ? 'Hoy has usado ' + num(u.usoDia) + ' de ' + limite + ' mensajes de Brisel Nube.'
    : 'Hoy has usado ' + num(u.usoDia) + ' mensajes.';
  if (num(u.limiteMes) > 0) t += ' Este mes, ' + num(u.usoMes) + ' de ' + num(u.limiteMes) + '.';
  return t;
}
// Relleno de la barra de uso; null sin límite diario (no hay barra).
export function porcentajeUso(u) {
  const limite = num(u.limiteDia);
  if (limite <= 0) return null;
  return Math.max(0, Math.min(100, (num(u.usoDia) / limite) * 100));
}
// "3 de mayo" a partir de segundos desde 1970 (las fechas de la nube).
export function fechaLarga(segundos) {
  const d = new Date(num(segundos) * 1000);
  return d.getDate() + ' de ' + MESES[d.getMonth()];
}
export function textoPeriodo(u) {
  if (!u.finPeriodo || !u.estadoSub) return '';
  return (u.estadoSub === 'canceled' ? 'Termina el ' : 'Se renueva el ') + fechaLarga(u.finPeriodo) + '.';
}
// Agrupación española también en los números de cuatro cifras: 1.500.
export function miles(n) {
  return String(Math.trunc(num(n))).replace(/\B(?=(\d{3})+(?!\d))/g, '.');
}
export function chipsSaldo(u) {
  const chips = [];
  if (num(u.extra) > 0) chips.push('🎁 ' + miles(u.extra) + ' mensajes extra');
  const r = u.regalo;
  if (r && typeof r === 'object' && r.plan) chips.push('Plan ' + r.plan + ' de regalo hasta el ' + fechaLarga(r.hasta));
  return chips;
}
// Botón de planes del pie: "" si ningún otro plan es de pago; si alguno se puede contratar,
// "Mejorar plan"; si no, solo se pueden ver.
export function botonPlanes(info, u) {
  const otros = (info && Array.isArray(info.planes) ? info.planes : [])
    .filter((p) => p && p.id !== u.plan && num(p.precio) > 0);
  if (!otros.length) return '';
  return otros.some((p) => p.contratable) ? 'Mejorar plan' : 'Ver planes';
}
export function proveedores(u) {
  return Array.isArray(u.proveedores) ? u.proveedores : [];
}
export function soloCorreo(u) {
  const p = proveedores(u);
  return p.length > 0 && p.every((x) => x === 'correo');
}
export function notaCuenta(u) {
  if (u.perfilUrl) return 'Tu nombre, foto y correo se cambian en Astrel ID; si cambias la foto, se actualiza aquí la próxima vez que entres. Cómo te responde Brisel, en Personalizar.';
  if (soloCorreo(u)) return 'Entras con tu correo y tu contraseña. Si algún día entras con Google u Astrel ID con este mismo correo, será la misma cuenta. Cómo te responde Brisel, en Personalizar.';
  return 'Entras con tu cuenta de Google: tu nombre, foto y correo vienen de ahí y se actualizan cada vez que entras. Cómo te responde Brisel, en Personalizar.';
}
// El nombre que se propone en el campo: vacío si coincide con el correo.
export function nombrePropuesto(u) {
  const n = String(u.nombre || '');
  return n && n !== u.email ? n : '';
}

// Opciones de foto: null si no hay foto de Astrel ID ni de Google. Cada opción lleva la foto de
// su miniatura ("" para la inicial). La elegida es la preferencia guardada si se ofrece; si no, la
// primera con foto.
const TEXTOS_FOTO = {
  auto: 'La de la última vez que entraste',
  astrel: 'La de Astrel ID',
  google: 'La de Google',
  inicial: 'Solo la inicial',
};
export function opcionesFoto(u) {
  const f = (u.fotos && typeof u.fotos === 'object') ? u.fotos : {};
  if (!f.astrel && !f.google) return null;
  const opciones = [];
  if (f.astrel && f.google) opciones.push({ valor: 'auto', foto: f.ultima || '' });
  if (f.astrel) opciones.push({ valor: 'astrel', foto: f.astrel });
  if (f.google) opciones.push({ valor: 'google', foto: f.google });
  opciones.push({ valor: 'inicial', foto: '' });
  for (const o of opciones) o.texto = TEXTOS_FOTO[o.valor];
  const elegida = opciones.some((o) => o.valor === u.fotoPref) ? u.fotoPref : opciones[0].valor;
  return { opciones, elegida };
}

// "Eliminar cuenta" se activa con "BORRAR" o "DELETE" (lo que pide la interfaz en inglés).
export function confirmaBorrado(valor) {
  const v = String(valor ?? '').trim().toUpperCase();
  return v === 'BORRAR' || v === 'DELETE';
}

// Lo que vale de una respuesta a las preferencias. El lanzador sin conexión contesta 200 con
// `error`, y la nube rechaza con `error` y 4xx: solo es éxito un 2xx sin `error` que traiga la
// cuenta nueva. { usuario } o { error: texto para el aviso }.
export function leerRespuestaPrefs(ok, j) {
  const obj = j && typeof j === 'object' && !Array.isArray(j) ? j : null;
  const error = obj && typeof obj.error === 'string' && obj.error.trim() ? obj.error : '';
  const u = obj && obj.usuario;
  if (ok && !error && u && typeof u === 'object' && !Array.isArray(u)) return { usuario: u };
  return { error: error || FALLO_GUARDAR };
}
// Texto del aviso tras un borrado que no fue bien: el `mensaje` de la nube, su `error` (el del
// lanzador sin conexión llega así) o el de siempre.
export function falloBorrar(j) {
  const obj = j && typeof j === 'object' ? j : {};
  for (const k of ['mensaje', 'error']) if (typeof obj[k] === 'string' && obj[k].trim()) return obj[k];
  return 'No se ha podido eliminar la cuenta. Inténtalo de nuevo.';
}

// --- Direcciones de la nube (navegaciones, no peticiones) ---

export function urlCuenta(tipo) {
  if (tipo === 'registro') return '/nube/entrar?registro=1&volver=' + VOLVER;
  if (tipo === 'entrar') return '/nube/entrar?volver=' + VOLVER;
  if (tipo === 'salir') return '/nube/salir?volver=' + VOLVER;
  return '';
}
export function urlCambiarClave(email, en) {
  return '/nube/entrar?modo=olvido&email=' + encodeURIComponent(String(email || '')) + '&volver=' + VOLVER + (en ? '&lang=en' : '');
}
export function urlUnirAstrel(en) {
  return '/nube/entrar?con=astrel&vincular=1&volver=' + encodeURIComponent(en ? '/app/?lang=en' : '/app/');
}

// Atributo HTML ya escapado, o nada si no hay valor.
export function atributo(nombre, valor) {
  return valor ? ' ' + nombre + '="' + esc(valor) + '"' : '';
}
