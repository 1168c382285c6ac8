// Lo que sabe y contesta la Brisel Nube falsa (nube.mjs): los datos de partida de una cuenta de
// prueba y un manejador por nombre bajo "/nube/". Todo es dato: una prueba cambia `nube.datos`
// (el registro de info, el usuario, la memoria, las facturas…) o sustituye un manejador con
// `nube.manejadores.set(nombre, fn)`; para una sola respuesta, `nube.responder`.
//
// Un manejador recibe la petición apuntada (metodo, ruta, consulta, cabeceras, cuerpo, json) y el
// contexto { datos, url, usuario(), cuenta(), pago() } y devuelve una respuesta preparada (ver nube.mjs).
// `usuario()` es la cuenta con la sesión abierta (token conocido o `nube.entrar()`), o null.
// `cuenta()` es la cuenta para los nombres que la necesitan: sin sesión, la de prueba, salvo con
// `exigirCuenta`, que entonces da null (y el manejador contesta 401 con el código "cuenta").
import { randomBytes } from 'node:crypto';
import { MANEJADORES_LISTAS } from './nube-listas.mjs';
import { MANEJADORES_DEV, PAGINAS_DEV, publicaNueva } from './nube-dev.mjs';
import { narrarTurno } from './rol-maestro.mjs';

export const NOMBRES = ['info', 'chat', 'votar', 'suscribir', 'portal', 'titulo', 'perfil', 'regalos', 'canjear', 'rol',
  'comprar', 'preferencias', 'facturas', 'historial', 'dev', 'cuenta/borrar', 'compartir', 'memoria'];

export const MODELOS = [
  { id: 'brisel-estandar', nombre: 'Estándar', det: 'Rápido y equilibrado', imagenes: true },
  { id: 'brisel-avanzado', nombre: 'Avanzado', det: 'Piensa antes de contestar', razona: true },
];

// El primero es el gratuito; su lista de modelos limita a quien no tiene la suya.
export const PLANES = [
  { id: 'gratis', nombre: 'Gratis', precio: 0, moneda: '€', mensajesDia: 20, contratable: true,
    ventajas: ['20 mensajes al día', 'Búsqueda en internet', ''], modelos: ['brisel-estandar'] },
  { id: 'plus', nombre: 'Plus', precio: 9.99, precioAnual: 99, moneda: '€', mensajesDia: 200, destacado: true,
    contratable: true, ventajas: ['200 mensajes al día', 'Brisel Avanzado', 'Sin anuncios'] },
  { id: 'pro', nombre: 'Pro', precio: 24.99, moneda: '€', mensajesDia: 1000, contratable: false,
    ventajas: ['1.000 mensajes al día', 'Todo lo de Plus'] },
];

// Campos del registro de info que cambian lo que se ve nada más abrir la página (tiras, avisos,
// enlaces): fuera por omisión, para que cada prueba los ponga cuando los mire.
export const INFO_EXTRA = {
  avisos: { textos: ['Crea tu cuenta gratis y guarda tus conversaciones', 'Con una cuenta tienes más mensajes'],
    cada: 3, tipo: 'cuenta' },
  aviso: 'Brisel Nube estará en mantenimiento el lunes de 7:00 a 8:00.',
  banner: { id: 'b-prueba-1', texto: 'Nuevo: Brisel Avanzado ya piensa antes de contestar', tono: 'lima',
    boton: 'Ver planes', enlace: '/?planes=1', app: true, rol: true },
  telegram: 'brisel_pruebas_bot',
  sso: false,
  dev: true,
  google: true,
  correo: true,
};

export const FUENTES = [
  { url: 'https://www.boe.es/buscar/act.php?id=BOE-A-2015-10565', titulo: 'Ley 39/2015 del Procedimiento Administrativo' },
  { url: 'https://administracion.gob.es/pag_Home/atencionCiudadana/plazos.html', titulo: 'Plazos administrativos' },
];

// Líneas sueltas que la nube puede mandar en un flujo de chat y que el flujo por omisión no trae
// (tarjeta patrocinada, memoria, recordatorios, aviso, errores con código).
export const LINEAS = {
  aviso: { aviso: 'La respuesta se ha cortado por longitud.' },
  anuncio: { anuncio: { url: 'https://tienda.ejemplo.es/oferta', anunciante: 'Tienda Ejemplo', dominio: 'tienda.ejemplo.es',
    titulo: 'Mochilas de senderismo', texto: 'Ligeras y resistentes, con envío gratis.', cta: 'Ver mochilas', cupon: 'BRISEL10' } },
  memoria: { memoria: { recordado: ['Vive en Soria'], olvidado: [] } },
  recordatorios: { recordatorios: [{ texto: 'Llamar a Ana', cuando: 1798000000, repetir: 'semanal' }] },
  errorCuenta: { error: 'Has usado tus mensajes de prueba. Crea tu cuenta gratis para seguir.', codigo: 'cuenta' },
  errorPlan: { error: 'Has llegado al límite de mensajes de hoy de tu plan.', codigo: 'plan' },
};

const SIN_CUENTA = { estado: 401, cuerpo: { error: 'Necesitas una cuenta de Brisel para esto.', codigo: 'cuenta' } };
const mal = (error, estado = 400) => ({ estado, cuerpo: { error } });
const hex = (n) => randomBytes(n).toString('hex');
const ahora = () => Math.floor(Date.now() / 1000);
const texto = (v, max) => (typeof v === 'string' ? v.trim().slice(0, max) : '');

// Lo guardado en el historial de la cuenta de `correo`: { entradas (id -> entrada), secuencia }.
export function historialDe(datos, correo) {
  const todas = datos.historial.cuentas;
  if (!todas.has(correo)) todas.set(correo, { entradas: new Map(), secuencia: 0 });
  return todas.get(correo);
}

// Datos de partida de una nube recién arrancada en `url` (fotos y páginas de pago son suyas).
export function datosIniciales(url) {
  return {
    info: {
      disponible: true, busqueda: true, cuentas: true, restantes: 10, sinCuenta: 10, modelos: MODELOS, planes: PLANES,
      paquetes: { activo: true, min: 100, max: 20000, opciones: [100, 500, 1000, 5000], precio: 0.02,
        descuentos: [[500, 10], [2000, 20]], minImporte: 2, creditos: { 'brisel-estandar': 1, 'brisel-avanzado': 3 } },
      invitacion: { paraTi: 50 },
      privacidad: { guarda: true, dias: 30 },
      rol: true,
    },
    usuario: {
      email: 'ana@ejemplo.es', nombre: 'Ana Prueba', apodo: 'Ana', foto: `${url}/fotos/astrel.svg`,
      fotos: { astrel: `${url}/fotos/astrel.svg`, google: `${url}/fotos/google.svg`, ultima: `${url}/fotos/astrel.svg` },
      fotoPref: 'auto', proveedores: ['astrel', 'google'], perfilUrl: 'https://id.astrel.ejemplo/perfil',
      plan: 'gratis', planNombre: 'Gratis', suscripcion: false,
      limiteDia: 20, usoDia: 3, limiteMes: 0, usoMes: 41, extra: 0,
      modelos: ['brisel-estandar'],
      perfil: { apodo: '', sobre: '', longitud: 'equilibrada', tono: 'cercano' },
      puedeQuitarAnuncios: true, sinAnuncios: false, limiteSinAnuncios: 10, limiteConAnuncios: 20, novedades: false,
    },
    // El texto de la respuesta de chat, a trozos.
    respuesta: ['Hola, ', 'soy Brisel Nube (de pruebas).'],
    razon: ['El usuario saluda; ', 'contesto breve y cordial.'],
    // La segunda cuenta de prueba: solo con correo y contraseña, sin fotos, en el plan Plus.
    segunda: {
      email: 'beto@ejemplo.es', nombre: 'beto@ejemplo.es', foto: '', fotos: {}, fotoPref: 'inicial', proveedores: ['correo'],
      plan: 'plus', planNombre: 'Plus', suscripcion: true, estadoSub: 'active', finPeriodo: ahora() + 20 * 86400,
      limiteDia: 200, usoDia: 12, limiteMes: 0, usoMes: 130, extra: 1500, modelos: MODELOS.map((m) => m.id),
      perfil: { apodo: '', sobre: '', longitud: 'equilibrada', tono: 'cercano' },
      puedeQuitarAnuncios: false, sinAnuncios: true, limiteSinAnuncios: 200, limiteConAnuncios: 200, novedades: true,
    },
    titulo: 'Conversación de prueba',
    // La tarjeta patrocinada que acompaña cada respuesta de chat (null: ninguna). No la recibe
    // quien tiene los anuncios quitados (la segunda cuenta, en Plus).
    anuncio: null,
    votos: [],
    // Reglas del historial; lo guardado va aparte por cuenta (historialDe). maxBytes: el cuerpo
    // más grande que acepta una subida (más, 413).
    historial: { pagina: 50, maxSubir: 40, maxBorrar: 300, maxBytes: 3_000_000, cuentas: new Map() },
    memoria: { disponible: true, activa: true, max: 30, recuerdos: [{ id: 'm1', t: 'Trabaja de profesora de instituto' }] },
    invitacion: { premio: 100, enlace: `${url}/i/ANA-7Q2`, invitados: 2 },
    codigos: {
      'REGALO-100': { texto: '100 mensajes extra', extra: 100 },
      'PLUS-30': { texto: 'Un mes del plan Plus', regalo: { plan: 'Plus', dias: 30 } },
      'USADO-50': { texto: '50 mensajes extra', extra: 50, usado: true },
    },
    // Milisegundos que tarda en contestar cada nombre de la tienda (suscribir, comprar, portal,
    // canjear, facturas): una respuesta lenta a propósito.
    retrasos: {},
    facturas: [
      { numero: 'B2026-000123', fecha: '2026-03-02 10:15:00', importe: 999, concepto: 'Plan Plus · marzo', estado: 'pagado',
        url: `${url}/facturas/B2026-000123.pdf`, tipo: 'simplificada', rectificativas: [], puedeCompleta: true, token: 'pay-' + hex(6) },
      { numero: 'B2026-000087', fecha: '2026-02-02 10:15:00', importe: 999, concepto: 'Plan Plus · febrero', estado: 'devuelto',
        url: `${url}/facturas/B2026-000087.pdf`, tipo: 'completa',
        rectificativas: [{ numero: 'R2026-000004', url: `${url}/facturas/R2026-000004.pdf` }], puedeCompleta: false, token: 'pay-' + hex(6) },
      { fecha: '2026-03-20 18:40:00', importe: 1000, concepto: '500 mensajes', estado: 'pagado', rectificativas: [],
        puedeCompleta: false, token: 'pay-' + hex(6) },
    ],
    compartidos: new Map(),
    pagos: new Map(),
    juego: { inicio: ['neon', 'valdenegro', 'paramo', 'orbita', 'bruma', 'libre'], activo: true, restantes: 20 },
    maestro: 'Eres el máster de Brisel Rol. Narra en segunda persona, breve y con tensión; termina con ### y un JSON de cambios.',
    // null: narra el máster con guion de rol-maestro.mjs según la acción.
    narracion: null,
    dev: {
      activo: true, saldo: 4.5, minRecarga: 5, pagos: true,
      precios: [{ nombre: 'Brisel Estándar', id: 'brisel-estandar', entrada: 0.4, salida: 1.6 },
        { nombre: 'Brisel Avanzado', id: 'brisel-avanzado', entrada: 2, salida: 8 }],
      dias: [{ dia: new Date(Date.now() - 86400000).toISOString().slice(0, 10), mensajes: 12, gasto: 0.031 }],
      claves: [{ id: 'k1', nombre: 'Web de la tienda', tipo: 'widget', activo: true, pista: 'bw_…3f9a', publica: publicaNueva(),
        dominios: 'tienda.ejemplo.es, localhost:8080', asistente: 'Asistente de la Tienda', color: '#8fdc5a',
        saludo: '¡Hola! ¿En qué puedo ayudarte?', instrucciones: 'Eres el asistente de la tienda.', limite_dia: 100,
        mensajes: 12, gastado: 0.031, usado: ahora() - 3600 }],
      movimientos: [{ t: ahora() - 86400 * 3, detalle: 'Saldo de bienvenida', importe: 5 },
        { t: ahora() - 3600, detalle: 'Uso de Web de la tienda', importe: -0.5 }],
    },
    grupo: [{ url: 'https://astrel.ejemplo/', nombre: 'Astrel ID', desc: 'Tu cuenta para todo el grupo' }],
  };
}

function flujo(lineas, pausa = 20) {
  return { tipo: 'application/x-ndjson', lineas, pausa };
}

// Redirección a `volver` (solo rutas de este mismo sitio) con la cookie de sesión dada.
function volverA(p, cookie) {
  const volver = p.consulta.get('volver') || '/app/';
  const destino = volver.startsWith('/') && !volver.startsWith('//') ? volver : '/app/';
  return { redirigir: destino, cabeceras: { 'Set-Cookie': cookie } };
}

// La página de pago lo completa al abrirse. Un pago empezado en la versión web devuelve a la
// persona a la página con la marca de la vuelta; uno del escritorio se queda aquí.
function pagoHecho(p, c) {
  const pago = c.datos.pagos.get(p.ruta.split('/')[2]);
  if (!pago) return { estado: 404, tipo: 'text/html; charset=utf-8', cuerpo: '<p>Ese pago no existe.</p>' };
  c.pagar(pago.id);
  if (pago.volver) return { redirigir: pago.volver, estado: 303 };
  return { tipo: 'text/html; charset=utf-8', cuerpo: '<!doctype html><title>Pago</title><p>Pago completado. Ya puedes volver a Brisel.</p>' };
}

// A dónde vuelve un pago: solo a la versión web (el navegador manda su Origin y no pasa por el
// lanzador, que se identifica con X-Brisel-Cliente).
function volverWeb(p, c, marca) {
  const web = p.cabeceras['x-brisel-cliente'] !== 'escritorio' && p.cabeceras.origin === c.url;
  return web ? `${c.url}/app/?${marca}` : undefined;
}
// Lo que contesta un nombre de la tienda, con el retraso que le haya puesto la prueba.
const conRetraso = (c, nombre, r) => ({ ...r, retraso: c.datos.retrasos?.[nombre] || 0 });
// Los archivos de las facturas: un PDF mínimo que se descarga con su número por nombre.
function archivoFactura(p) {
  const nombre = (p.ruta.split('/')[2] || '').replace(/[^\w.-]/g, '');
  return { tipo: 'application/pdf', cabeceras: { 'Content-Disposition': `attachment; filename="${nombre}"` },
    cuerpo: `%PDF-1.4\n% Factura de prueba ${nombre}\n%%EOF\n` };
}

// La página de confirmación que el lanzador abre al vincular: enseña el código y su botón
// "Conectar" lo confirma, como haría el usuario en la nube de verdad.
function paginaVincular(p, c) {
  const codigo = p.metodo === 'POST' ? new URLSearchParams(p.cuerpo.toString('utf8')).get('c') : p.consulta.get('c');
  const pendiente = c.codigos.find((x) => x.codigo === codigo && x.estado === 'pendiente');
  const html = (cuerpo, estado = 200) => ({ estado, tipo: 'text/html; charset=utf-8',
    cuerpo: `<!doctype html><meta charset="utf-8"><title>Conectar Brisel</title>${cuerpo}` });
  // Los códigos son de la propia nube: letras, cifras y guiones; lo demás no se pinta.
  if (!pendiente || !/^[A-Z0-9-]{1,20}$/.test(codigo)) return html('<p>Este código no existe o ya se ha usado.</p>', 404);
  if (p.metodo === 'POST') {
    c.confirmar(codigo);
    return html('<p>Listo: la app de escritorio ya está conectada a tu cuenta. Puedes cerrar esta pestaña.</p>');
  }
  return html(`<p>¿Conectar la app de escritorio con tu cuenta? Comprueba que ves el código <b>${codigo}</b>.</p>`
    + `<form method="post" action="/vincular"><input type="hidden" name="c" value="${codigo}"><button>Conectar</button></form>`);
}

// La página pública de una conversación compartida: título y mensajes como texto, y el enlace
// para seguirla en la aplicación.
const escHtml = (v) => String(v ?? '').replace(/[&<>"']/g, (ch) => `&#${ch.charCodeAt(0)};`);
function paginaCompartida(p, c) {
  let id = '';
  try { id = decodeURIComponent(p.ruta.split('/')[2] || ''); } catch { /* id roto: no existe */ }
  const s = c.datos.compartidos.get(id);
  const html = (titulo, cuerpo, estado = 200) => ({ estado, tipo: 'text/html; charset=utf-8',
    cuerpo: `<!doctype html><meta charset="utf-8"><title>${escHtml(titulo)} · Brisel</title>${cuerpo}` });
  if (!s) return html('Brisel', '<p>Esta conversación ya no está compartida.</p>', 404);
  const mensajes = s.mensajes.map((m) => `<div class="${m.r === 'yo' ? 'yo' : 'ia'}"><p>${escHtml(m.t)}</p></div>`).join('');
  const titulo = s.titulo || 'Conversación compartida';
  return html(titulo, `<h1>${escHtml(titulo)}</h1>${mensajes}`
    + `<p><a href="/app/?ver=${encodeURIComponent(id)}">Seguir la conversación</a></p>`);
}

// Páginas de la nube que no están bajo "/nube/": el pago, el portal, las fotos, la confirmación
// y las conversaciones compartidas.
export const PAGINAS = {
  c: paginaCompartida,
  vincular: paginaVincular,
  pago: pagoHecho,
  portal: () => ({ tipo: 'text/html; charset=utf-8', cuerpo: '<!doctype html><title>Portal</title><p>Tu suscripción.</p>' }),
  facturas: archivoFactura,
  fotos: (p) => ({ tipo: 'image/svg+xml', cuerpo: '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2 2">'
    + `<rect width="2" height="2" fill="${p.ruta.includes('google') ? '#4285f4' : '#8fdc5a'}"/></svg>` }),
  ...PAGINAS_DEV,
};

export const MANEJADORES = {
  info(p, c) {
    const u = c.usuario();
    const r = { ...c.datos.info, idioma: p.consulta.get('idioma') || 'es' };
    if (u) r.usuario = u;
    return { cuerpo: r };
  },

  chat(p, c) {
    const b = p.json;
    const u = c.usuario();
    const d = c.datos;
    if (!u && d.info.cuentas && d.info.restantes <= 0) return flujo([{ estado: 'Pensando…' }, LINEAS.errorCuenta]);
    if (u && u.limiteDia > 0 && u.usoDia >= u.limiteDia && !(u.extra > 0)) return flujo([LINEAS.errorPlan]);
    if (b.asistente === 'rol') {
      const narracion = d.narracion ?? (narrarTurno(b.mensajes).match(/[^\n]*\n?/g) || []).filter(Boolean);
      return flujo(narracion.map((t) => ({ texto: t })), 30);
    }
    const modelo = d.info.modelos?.find((m) => m.id === b.modelo);
    const buscar = b.buscar === true && d.info.busqueda;
    const lineas = [{ estado: 'Pensando…' }];
    if (buscar) lineas.push({ estado: 'Buscando en internet…' }, { fuentes: FUENTES });
    if (modelo?.razona) for (const t of d.razon) lineas.push({ razon: t });
    for (const t of d.respuesta) lineas.push({ texto: t });
    if (buscar) lineas.push({ cita: { n: 1, ...FUENTES[0] } });
    if (d.anuncio && !u?.sinAnuncios) lineas.push({ anuncio: d.anuncio });
    lineas.push({ id: 'r-' + hex(4), velocidad: 42 });
    return flujo(lineas);
  },

  titulo: (p, c) => ({ cuerpo: { titulo: c.datos.titulo } }),

  votar(p, c) {
    const { id, voto } = p.json;
    if (typeof id !== 'string' || (voto !== 1 && voto !== -1)) return mal('Voto no válido.');
    c.datos.votos.push({ id, voto });
    return { cuerpo: { ok: true } };
  },

  // Cada cambio recibe un número de secuencia; el cursor `desde`/`hasta` es ese número.
  historial(p, c) {
    if (!c.cuenta()) return SIN_CUENTA;
    const reglas = c.datos.historial;
    const h = c.historial();
    if (p.metodo === 'GET') {
      const desde = Number(p.consulta.get('desde')) || 0;
      const nuevas = [...h.entradas.values()].filter((e) => e.seq > desde).sort((a, b) => a.seq - b.seq);
      const pagina = nuevas.slice(0, reglas.pagina);
      return { cuerpo: { convs: pagina.map(({ seq, ...e }) => e), mas: nuevas.length > pagina.length,
        hasta: pagina.length ? pagina.at(-1).seq : desde } };
    }
    if (p.cuerpo.length > reglas.maxBytes) return mal('La subida es demasiado grande.', 413);
    // Un cuerpo cortado por el camino no es JSON: se rechaza, no se toma por una subida vacía.
    try { JSON.parse(p.cuerpo.toString('utf8')); } catch { return mal('El cuerpo no es JSON.'); }
    const b = p.json;
    const borrada = (id) => h.entradas.set(id, { id, act: Date.now(), borrada: true, seq: ++h.secuencia });
    if (b.borrarTodo === true) {
      for (const [id, e] of h.entradas) if (!e.borrada) borrada(id);
      return { cuerpo: { ok: true } };
    }
    const subir = b.subir ?? [];
    const borrar = b.borrar ?? [];
    if (!Array.isArray(subir) || !Array.isArray(borrar)) return mal('Formato no válido.');
    if (subir.length > reglas.maxSubir || borrar.length > reglas.maxBorrar) return mal('Demasiados cambios de una vez.', 413);
    if (subir.some((r) => typeof r?.id !== 'string' || !Array.isArray(r.mensajes))) return mal('Conversación no válida.');
    for (const r of subir) h.entradas.set(r.id, { id: r.id, act: r.act ?? Date.now(), c: r, seq: ++h.secuencia });
    for (const id of borrar) if (typeof id === 'string') borrada(id);
    return { cuerpo: { ok: true } };
  },

  perfil(p, c) {
    const u = c.cuenta();
    if (!u) return SIN_CUENTA;
    const b = p.json;
    u.perfil = { apodo: texto(b.apodo, 40), sobre: texto(b.sobre, 500),
      longitud: ['breve', 'detallada'].includes(b.longitud) ? b.longitud : 'equilibrada',
      tono: ['neutro', 'formal'].includes(b.tono) ? b.tono : 'cercano' };
    return { cuerpo: { ok: true } };
  },

  preferencias(p, c) {
    const u = c.cuenta();
    if (!u) return SIN_CUENTA;
    const b = p.json;
    if ('sinAnuncios' in b) {
      if (typeof b.sinAnuncios !== 'boolean') return mal('Preferencia no válida.');
      if (b.sinAnuncios && !u.puedeQuitarAnuncios) return mal('Tu plan no permite quitar los anuncios así.', 403);
      u.sinAnuncios = b.sinAnuncios;
      u.limiteDia = b.sinAnuncios ? u.limiteSinAnuncios : u.limiteConAnuncios;
    }
    if ('novedades' in b) {
      if (typeof b.novedades !== 'boolean') return mal('Preferencia no válida.');
      u.novedades = b.novedades;
    }
    if ('fotoPref' in b) {
      if (!['auto', 'astrel', 'google', 'inicial'].includes(b.fotoPref)) return mal('Preferencia no válida.');
      u.fotoPref = b.fotoPref;
      u.foto = { auto: u.fotos?.ultima, astrel: u.fotos?.astrel, google: u.fotos?.google }[b.fotoPref] ?? '';
    }
    if ('nombre' in b) {
      const n = texto(b.nombre, 60);
      if (!n) return mal('Escribe un nombre.');
      u.nombre = n;
    }
    return { cuerpo: { ok: true, usuario: u } };
  },

  'cuenta/borrar'(p, c) {
    if (!c.cuenta()) return SIN_CUENTA;
    if (p.cuerpo.toString('utf8') !== '{"confirmar":"BORRAR"}')
      return { estado: 400, cuerpo: { error: 'Confirmación incorrecta', mensaje: 'Escribe BORRAR para confirmar.' } };
    c.borrarCuenta();
    return { cuerpo: { ok: true } };
  },

  suscribir(p, c) {
    const u = c.cuenta();
    if (!u) return SIN_CUENTA;
    const { plan: id, periodo } = p.json;
    const plan = c.datos.info.planes?.find((x) => x.id === id);
    if (!plan || !(plan.precio > 0) || !plan.contratable) return mal('Ese plan no se puede contratar ahora.');
    if (periodo !== 'mes' && periodo !== 'anual') return mal('Periodo no válido.');
    if (periodo === 'anual' && !plan.precioAnual) return mal('Ese plan solo es mensual.');
    if (u.plan === id) return mal('Ya tienes ese plan.');
    return conRetraso(c, 'suscribir', { cuerpo: { url: c.pago({ tipo: 'plan', plan: id, periodo, volver: volverWeb(p, c, 'pago=ok') }) } });
  },

  portal(p, c) {
    const u = c.cuenta();
    if (!u) return SIN_CUENTA;
    if (!u.suscripcion) return mal('No tienes ninguna suscripción que gestionar.');
    return conRetraso(c, 'portal', { cuerpo: { url: `${c.url}/portal/${hex(4)}` } });
  },

  comprar(p, c) {
    const u = c.cuenta();
    if (!u) return SIN_CUENTA;
    const paq = c.datos.info.paquetes;
    if (!paq?.activo) return mal('La compra de mensajes no está disponible.');
    const n = p.json.mensajes;
    if (!Number.isInteger(n) || n < paq.min || n > paq.max) return mal(`Elige entre ${paq.min} y ${paq.max} mensajes.`);
    return conRetraso(c, 'comprar', { cuerpo: { url: c.pago({ tipo: 'mensajes', mensajes: n, volver: volverWeb(p, c, 'compra=ok') }) } });
  },

  regalos(p, c) {
    if (!c.cuenta()) return SIN_CUENTA;
    const inv = c.datos.info.invitacion;
    return { cuerpo: inv ? { invitacion: { ...c.datos.invitacion, paraTi: inv.paraTi } } : {} };
  },

  canjear(p, c) {
    const u = c.cuenta();
    if (!u) return SIN_CUENTA;
    const codigo = texto(p.json.codigo, 40).toUpperCase();
    const premio = c.datos.codigos[codigo];
    if (!premio) return mal('Ese código no existe o ha caducado.');
    if (premio.usado) return mal('Ese código ya se ha usado.');
    premio.usado = true;
    if (premio.extra) u.extra = (u.extra || 0) + premio.extra;
    if (premio.regalo) u.regalo = { plan: premio.regalo.plan, hasta: ahora() + premio.regalo.dias * 86400 };
    return conRetraso(c, 'canjear', { cuerpo: { ok: true, texto: premio.texto, usuario: u } });
  },

  facturas(p, c) {
    if (!c.cuenta()) return SIN_CUENTA;
    if (p.metodo === 'GET') return { cuerpo: { facturas: c.datos.facturas } };
    const { token, nombre, nif, direccion } = p.json;
    const f = c.datos.facturas.find((x) => x.token === token);
    if (!f || !f.puedeCompleta) return mal('Ese pago no admite factura completa.');
    const n = texto(nombre, 200), d = texto(direccion, 300), i = texto(nif, 30).toUpperCase();
    if (n.length < 3 || n.length > 140 || !i || i.length > 20 || d.length < 5 || d.length > 255)
      return mal('Revisa el nombre, el NIF y la dirección.');
    Object.assign(f, { tipo: 'completa', puedeCompleta: false, numero: f.numero || 'F2026-' + hex(3) });
    return conRetraso(c, 'facturas', { cuerpo: { ok: true } });
  },

  memoria(p, c) {
    if (!c.cuenta()) return SIN_CUENTA;
    const m = c.datos.memoria;
    const b = p.metodo === 'POST' ? p.json : {};
    if (typeof b.activa === 'boolean') m.activa = b.activa;
    if (b.accion === 'anadir') {
      const t = texto(b.texto, 1000);
      if (!t || t.length > 200) return mal('Escribe algo de hasta 200 caracteres.');
      if (!m.activa) return mal('La memoria está apagada.');
      if (m.recuerdos.length >= m.max) return mal('La memoria está llena.');
      m.recuerdos.push({ id: 'm' + hex(3), t });
    } else if (b.accion === 'borrar') {
      m.recuerdos = m.recuerdos.filter((r) => r.id !== b.id);
    } else if (b.accion === 'borrarTodo') {
      m.recuerdos = [];
    }
    return { cuerpo: { disponible: m.disponible, activa: m.activa, recuerdos: m.recuerdos, max: m.max } };
  },

  compartir(p, c) {
    if (!c.cuenta()) return SIN_CUENTA;
    const b = p.json;
    const todos = c.datos.compartidos;
    if (b.accion === 'borrar' || b.accion === 'actualizar') {
      const s = todos.get(b.id);
      if (!s) return mal('Ese enlace ya no existe.', 404);
      if (s.clave !== b.clave) return mal('No puedes cambiar este enlace.', 403);
      if (b.accion === 'borrar') {
        todos.delete(b.id);
        return { cuerpo: { ok: true } };
      }
    }
    if (!['chat', 'rol'].includes(b.tipo) || !Array.isArray(b.mensajes) || !b.mensajes.length
      || b.mensajes.some((m) => !['yo', 'ia', 'evento'].includes(m?.r) || typeof m.t !== 'string'))
      return mal('No hay nada que compartir.');
    const copia = { tipo: b.tipo, titulo: texto(b.titulo, 200), mensajes: b.mensajes, lang: b.lang, extra: b.extra };
    if (b.accion === 'actualizar') {
      Object.assign(todos.get(b.id), copia);
      return { cuerpo: { ok: true, id: b.id, url: `${c.url}/c/${b.id}` } };
    }
    const id = randomBytes(6).toString('base64url').replace(/[-_]/g, 'x').slice(0, 8);
    const s = { id, clave: hex(12), ...copia };
    todos.set(id, s);
    return { cuerpo: { ok: true, id, url: `${c.url}/c/${id}`, clave: s.clave } };
  },

  // Solo la versión web lo pide: el lanzador no lo reenvía.
  compartido(p, c) {
    const s = c.datos.compartidos.get(decodeURIComponent(p.nombre.slice('compartido/'.length)));
    if (!s) return mal('Esta conversación ya no está compartida.', 404);
    return { cuerpo: { titulo: s.titulo, mensajes: s.mensajes } };
  },

  rol(p, c) {
    if (p.consulta.get('privado') === '1') return { cuerpo: { maestro: c.datos.maestro } };
    const u = c.usuario();
    const j = c.datos.juego;
    const r = { inicio: j.inicio, cuentas: !!c.datos.info.cuentas, cuenta: !!u, activo: j.activo, restantes: j.restantes,
      extra: u?.extra || 0 };
    if (u) Object.assign(r, { nombre: u.nombre, plan: u.planNombre });
    if (j.banner) r.banner = j.banner;
    return { cuerpo: r };
  },

  dev(p, c) {
    const u = c.cuenta();
    const d = c.datos.dev;
    if (!u) return { estado: 401, cuerpo: { error: 'Inicia sesión para usar el panel.', activo: d.activo } };
    if (p.metodo === 'GET') return { cuerpo: d };
    const b = p.json;
    const clave = d.claves.find((k) => k.id === b.id);
    switch (b.accion) {
      case 'crear':
      case 'editar': {
        if (!['widget', 'api'].includes(b.tipo)) return mal('Tipo de clave no válido.');
        if (!texto(b.nombre, 100) || texto(b.nombre, 100).length > 60) return mal('Ponle un nombre de hasta 60 caracteres.');
        if (b.tipo === 'widget' && !/^#[0-9a-f]{6}$/i.test(b.color)) return mal('Color no válido.');
        if (!Number.isInteger(b.limite_dia) || b.limite_dia < 0) return mal('El límite diario no es válido.');
        const campos = { nombre: texto(b.nombre, 60), dominios: texto(b.dominios, 500), asistente: texto(b.asistente, 40),
          color: b.color, saludo: texto(b.saludo, 300), instrucciones: texto(b.instrucciones, 6000), limite_dia: b.limite_dia };
        if (b.accion === 'editar') {
          if (!clave) return mal('Esa clave no existe.', 404);
          Object.assign(clave, campos);
          return { cuerpo: { ok: true } };
        }
        const nueva = { id: 'k' + hex(4), tipo: b.tipo, activo: true, mensajes: 0, gastado: 0, usado: 0, ...campos };
        const r = { ok: true, id: nueva.id };
        if (b.tipo === 'widget') {
          nueva.publica = publicaNueva();
          nueva.pista = 'bw_…' + nueva.publica.slice(-4);
          r.publica = nueva.publica;
        } else {
          r.secreta = 'sk-brisel-' + hex(20);
          nueva.pista = 'sk-…' + r.secreta.slice(-4);
        }
        d.claves.unshift(nueva);
        return { cuerpo: r };
      }
      case 'pausar':
      case 'activar':
      case 'borrar':
        if (!clave) return mal('Esa clave no existe.', 404);
        if (b.accion === 'borrar') d.claves.splice(d.claves.indexOf(clave), 1);
        else clave.activo = b.accion === 'activar';
        return { cuerpo: { ok: true } };
      case 'recargar':
        if (!d.pagos) return mal('Las recargas no están disponibles.');
        if (typeof b.importe !== 'number' || !(b.importe >= d.minRecarga)) return mal(`La recarga mínima es de ${d.minRecarga} €.`);
        return { cuerpo: { url: c.pago({ tipo: 'saldo', importe: b.importe,
          volver: volverWeb(p, c, 'recarga=ok')?.replace('/app/?', '/app/desarrolladores.html?') }) } };
      default:
        return mal('Acción desconocida.');
    }
  },

  grupo: (p, c) => ({ cuerpo: { webs: c.datos.grupo } }),

  // Las páginas de entrar y salir de la versión web: aquí entrar abre la sesión sin preguntar
  // (la cuenta de siempre, o la segunda con cuenta=segunda) y ambas vuelven a `volver`.
  entrar(p, c) {
    const u = p.consulta.get('cuenta') === 'segunda' ? c.datos.segunda : c.datos.usuario;
    if (!u) return { estado: 404, tipo: 'text/plain; charset=utf-8', cuerpo: 'Esa cuenta no existe.\n' };
    return volverA(p, `brisel_sesion=${encodeURIComponent(u.email)}; Path=/; HttpOnly; SameSite=Lax`);
  },
  salir: (p) => volverA(p, 'brisel_sesion=; Path=/; Max-Age=0'),
  v: () => ({ estado: 204 }),
  ...MANEJADORES_LISTAS,
  ...MANEJADORES_DEV,
};

// Lo que cambia en la cuenta cuando se completa un pago (en su página o con `nube.pagar`).
export function aplicarPago(datos, pago) {
  const u = datos.usuario;
  if (pago.tipo === 'plan' && u) {
    const plan = datos.info.planes.find((x) => x.id === pago.plan);
    Object.assign(u, { plan: plan.id, planNombre: plan.nombre, estadoSub: 'active', suscripcion: true,
      finPeriodo: ahora() + (pago.periodo === 'anual' ? 365 : 30) * 86400, limiteDia: plan.mensajesDia || 0,
      puedeQuitarAnuncios: false, sinAnuncios: true });
    u.modelos = datos.info.modelos.map((m) => m.id);
  } else if (pago.tipo === 'mensajes' && u) {
    u.extra = (u.extra || 0) + pago.mensajes;
  } else if (pago.tipo === 'saldo') {
    datos.dev.saldo += pago.importe;
    datos.dev.movimientos.unshift({ t: ahora(), detalle: 'Recarga con tarjeta', importe: pago.importe });
  }
}
