// Una conversación tal como se guarda (un registro por conversación) y cómo se juntan dos
// cambios del mismo registro hechos en pestañas distintas. Sin almacenamiento ni pantalla.

// Lo que solo vive en la pestaña y no se guarda.
const SOLO_EN_MEMORIA = ['temporal', '_reintento'];

// Las conversaciones de una lista leída: las que tienen id, con su lista de mensajes.
export function listaConvs(valor) {
  if (!Array.isArray(valor)) return [];
  return valor.filter((c) => c && typeof c === 'object' && typeof c.id === 'string').map((c) => {
    if (!Array.isArray(c.mensajes)) c.mensajes = [];
    return c;
  });
}

// La respuesta se guarda una vez: `content` sale de `texto` al leerla si eran iguales.
export function aGuardar(c) {
  const r = {};
  for (const k of Object.keys(c)) if (!SOLO_EN_MEMORIA.includes(k)) r[k] = c[k];
  r.mensajes = (c.mensajes || []).map((m) => {
    if (!m || m.role !== 'assistant' || typeof m.texto !== 'string' || m.content !== m.texto) return m;
    const resto = { ...m };
    delete resto.content;
    return resto;
  });
  return r;
}
// Una copia para la memoria de la pestaña: lo que cambie en ella no toca el registro leído.
export function aMemoria(r) {
  const c = { ...r };
  c.mensajes = Array.isArray(r.mensajes) ? r.mensajes.map((m) => {
    if (!m || typeof m !== 'object') return m;
    if (m.role !== 'assistant' || typeof m.texto !== 'string' || 'content' in m) return { ...m };
    return { ...m, content: m.texto };
  }) : [];
  return c;
}

const igual = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// Mensajes cambiados en las dos pestañas desde `base`: lo común al principio y, detrás, lo
// nuevo de cada una (primero lo ya guardado). Ningún mensaje escrito o recibido se pierde.
function juntarMensajes(base, mios, suyos) {
  if (igual(mios, base)) return suyos;
  if (igual(suyos, base)) return mios;
  let comun = 0;
  while (comun < mios.length && comun < suyos.length && igual(mios[comun], suyos[comun])) comun++;
  const deEllos = suyos.slice(comun);
  const textos = new Set(deEllos.map((m) => JSON.stringify(m)));
  return [...suyos.slice(0, comun), ...deEllos, ...mios.slice(comun).filter((m) => !textos.has(JSON.stringify(m)))];
}

// Junta a tres bandas: `base` es lo que esta pestaña vio guardado, `mia` lo que tiene ahora y
// `suya` lo guardado en este momento (ya en forma guardada las tres). Cada campo que solo cambió
// una pestaña se toma de ella; si cambió en las dos gana esta, que escribe la última (su sello es
// el más nuevo), salvo los mensajes, que se juntan.
export function juntarRegistro(base, mia, suya) {
  if (!suya) return mia;
  if (!base) base = {};
  const r = {};
  for (const k of new Set([...Object.keys(suya), ...Object.keys(mia)])) {
    if (k === 'mensajes') continue;
    const valor = igual(mia[k], base[k]) ? suya[k] : mia[k];
    if (valor !== undefined) r[k] = valor;
  }
  r.mensajes = juntarMensajes(base.mensajes || [], mia.mensajes || [], suya.mensajes || []);
  return r;
}
