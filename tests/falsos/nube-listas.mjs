// Listas y recordatorios de la nube falsa: qué contesta a "listas", "lista/{id}" y "recordatorios".
// Solo los pide la versión web: el lanzador no los reenvía (por eso no están en NOMBRES, que son
// los nombres reenviados).
//
// Cada cuenta tiene lo suyo, en `datos.listasCuentas` (correo -> { listas, recordatorios, maximo,
// siguiente }); `listasDe(datos, correo)` lo da, y la primera vez lo llena con la muestra: dos
// listas (una compartida, con 2 de 5 hechos) y un recordatorio. Una prueba lo cambia a mano:
//   const mias = listasDe(nube.datos, 'ana@ejemplo.es');
//   mias.listas.length = 0;  mias.maximo = 2;  anadirDeFuera(mias, id, '<b>hola</b>');
//
// Peticiones:
//   GET  listas                                 -> { listas }
//   POST listas { accion: "crear", titulo, items: [texto…] }        -> { lista }
//   POST listas { accion: "guardar", id, titulo }                    -> { ok }
//   POST listas { accion: "compartir", id, compartida, editable }    -> { lista } (url solo compartida)
//   POST listas { accion: "borrar", id }                             -> { ok }
//   POST lista/{id} { accion: "marcar", i, h } | { accion: "quitar", i } | { accion: "anadir", t }
//                                                -> { lista } con items y la versión siguiente
//   GET  recordatorios                          -> { recordatorios, maximo }
//   POST recordatorios { accion: "crear", texto, local: "AAAA-MM-DDTHH:MM", repetir, zona, idioma }
//                                                -> { ok, recordatorio }; con `maximo` activos, error
//   POST recordatorios { accion: "borrar", id (número) } -> { ok }
// Sin cuenta (con `exigirCuenta`), 401 con `cuenta` true; lo que no vale, 400 con `error`. Los
// `i` de los elementos son números en la nube y la página los devuelve como texto: uno que no
// llegue como texto se rechaza.
import { randomBytes } from 'node:crypto';

const SIN_CUENTA = { estado: 401, cuerpo: { error: 'Necesitas una cuenta de Brisel para esto.', codigo: 'cuenta', cuenta: true } };
const mal = (error, estado = 400) => ({ estado, cuerpo: { error } });
const texto = (v, max) => (typeof v === 'string' ? v.trim().slice(0, max) : '');
const ahora = () => Math.floor(Date.now() / 1000);

export const REPETIR = ['', 'diario', 'semanal', 'mensual', 'anual'];
export const MAXIMO_RECORDATORIOS = 10;

function muestra() {
  return {
    listas: [
      { id: 'l-compra', titulo: 'Compra del sábado', compartida: true, editable: true, version: 7,
        items: [{ i: 1, t: 'Pan', h: true }, { i: 2, t: 'Leche', h: true }, { i: 3, t: 'Tomates', h: false },
          { i: 4, t: 'Aceite de oliva', h: false }, { i: 5, t: 'Café', h: false }] },
      { id: 'l-maleta', titulo: 'Maleta para Soria', compartida: false, editable: false, version: 1,
        items: [{ i: 1, t: 'Abrigo', h: false }, { i: 2, t: 'Cargador', h: false }] },
    ],
    recordatorios: [{ id: 1, texto: 'Pagar el alquiler', cuando: ahora() + 5 * 86400, repetir: 'mensual' }],
    maximo: MAXIMO_RECORDATORIOS,
    siguiente: 2,
  };
}

export function listasDe(datos, correo) {
  datos.listasCuentas ??= new Map();
  if (!datos.listasCuentas.has(correo)) datos.listasCuentas.set(correo, muestra());
  return datos.listasCuentas.get(correo);
}

// El enlace público de una lista compartida.
const urlDe = (c, l) => (l.compartida ? `${c.url}/l/${l.id}` : '');
const conUrl = (c, l) => ({ ...l, url: urlDe(c, l), items: l.items.map((e) => ({ ...e })) });

// Lo que añade quien tiene el enlace editable: llega tal cual a la dueña.
export function anadirDeFuera(mias, id, t) {
  const l = mias.listas.find((x) => x.id === id);
  l.items.push({ i: Math.max(0, ...l.items.map((e) => e.i)) + 1, t, h: false });
  l.version++;
}

// "AAAA-MM-DDTHH:MM" en la zona dada, en segundos desde 1970; null si no vale.
export function segundosEn(local, zona) {
  const m = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})$/.exec(local || '');
  if (!m) return null;
  const [a, mes, d, h, min] = m.slice(1).map(Number);
  const comoUtc = Date.UTC(a, mes - 1, d, h, min);
  let partes;
  try {
    partes = Object.fromEntries(new Intl.DateTimeFormat('en-US', { timeZone: zona || 'UTC', hourCycle: 'h23', year: 'numeric',
      month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit' }).formatToParts(new Date(comoUtc)).map((p) => [p.type, p.value]));
  } catch {
    return null;
  }
  const desfase = Date.UTC(+partes.year, partes.month - 1, +partes.day, +partes.hour, +partes.minute) - comoUtc;
  return Math.floor((comoUtc - desfase) / 1000);
}

export const MANEJADORES_LISTAS = {
  listas(p, c) {
    const u = c.cuenta();
    if (!u) return SIN_CUENTA;
    const mias = listasDe(c.datos, u.email);
    if (p.metodo === 'GET') return { cuerpo: { listas: mias.listas.map((l) => conUrl(c, l)) } };
    const b = p.json;
    if (b.accion === 'crear') {
      if (!Array.isArray(b.items) || b.items.some((t) => typeof t !== 'string')) return mal('Elementos no válidos.');
      const l = { id: 'l-' + randomBytes(4).toString('hex'), titulo: texto(b.titulo, 80) || 'Lista', compartida: false, editable: false,
        version: 1, items: b.items.map((t) => texto(t, 200)).filter(Boolean).map((t, n) => ({ i: n + 1, t, h: false })) };
      mias.listas.push(l);
      return { cuerpo: { lista: conUrl(c, l) } };
    }
    const l = mias.listas.find((x) => x.id === b.id);
    if (!l) return mal('Esa lista ya no existe.', 404);
    if (b.accion === 'guardar') {
      const t = texto(b.titulo, 80);
      if (!t) return mal('Ponle un título a la lista.');
      l.titulo = t;
      return { cuerpo: { ok: true } };
    }
    if (b.accion === 'compartir') {
      if (typeof b.compartida !== 'boolean' || typeof b.editable !== 'boolean') return mal('Valores no válidos.');
      l.compartida = b.compartida;
      l.editable = b.compartida && b.editable;
      return { cuerpo: { lista: conUrl(c, l) } };
    }
    if (b.accion === 'borrar') {
      mias.listas.splice(mias.listas.indexOf(l), 1);
      return { cuerpo: { ok: true } };
    }
    return mal('Acción no válida.');
  },

  lista(p, c) {
    const u = c.cuenta();
    if (!u) return SIN_CUENTA;
    if (p.metodo !== 'POST') return mal('Método no permitido.', 405);
    const l = listasDe(c.datos, u.email).listas.find((x) => x.id === decodeURIComponent(p.nombre.slice('lista/'.length)));
    if (!l) return mal('Esa lista ya no existe.', 404);
    const b = p.json;
    const item = typeof b.i === 'string' ? l.items.find((e) => String(e.i) === b.i) : null;
    if (b.accion === 'marcar') {
      if (!item || typeof b.h !== 'boolean') return mal('Ese elemento ya no está en la lista.');
      item.h = b.h;
    } else if (b.accion === 'quitar') {
      if (!item) return mal('Ese elemento ya no está en la lista.');
      l.items.splice(l.items.indexOf(item), 1);
    } else if (b.accion === 'anadir') {
      const t = texto(b.t, 200);
      if (!t) return mal('Escribe algo que añadir.');
      l.items.push({ i: Math.max(0, ...l.items.map((e) => e.i)) + 1, t, h: false });
    } else {
      return mal('Acción no válida.');
    }
    l.version++;
    return { cuerpo: { lista: conUrl(c, l) } };
  },

  recordatorios(p, c) {
    const u = c.cuenta();
    if (!u) return SIN_CUENTA;
    const mias = listasDe(c.datos, u.email);
    if (p.metodo === 'GET') {
      const orden = [...mias.recordatorios].sort((a, b) => a.cuando - b.cuando);
      return { cuerpo: { recordatorios: orden, maximo: mias.maximo } };
    }
    const b = p.json;
    if (b.accion === 'borrar') {
      if (typeof b.id !== 'number') return mal('Recordatorio no válido.');
      mias.recordatorios = mias.recordatorios.filter((r) => r.id !== b.id);
      return { cuerpo: { ok: true } };
    }
    if (b.accion !== 'crear') return mal('Acción no válida.');
    const t = texto(b.texto, 1000);
    if (!t || t.length > 200) return mal('Escribe qué quieres recordar (hasta 200 caracteres).');
    if (!REPETIR.includes(b.repetir)) return mal('Repetición no válida.');
    const cuando = segundosEn(b.local, b.zona);
    if (cuando == null) return mal('Fecha no válida.');
    if (cuando < ahora() - 60) return mal('Esa hora ya ha pasado.');
    if (mias.recordatorios.length >= mias.maximo) return mal(`Ya tienes ${mias.maximo} recordatorios activos, el máximo de tu plan.`);
    const r = { id: mias.siguiente++, texto: t, cuando, repetir: b.repetir };
    mias.recordatorios.push(r);
    return { cuerpo: { ok: true, recordatorio: r } };
  },
};
