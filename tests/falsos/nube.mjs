// Brisel Nube falsa: HTTP sin cifrar en 127.0.0.1, para las pruebas y para enseñar la aplicación
// sin la nube de verdad. Apunta cada petición que recibe y contesta con JSON verosímil a los
// nombres que reenvía el lanzador y a las llamadas de vinculación del equipo.
//
// Desde una prueba:
//   const nube = await arrancarNubeFalsa();            // puerto libre
//   lanzador con env { BRISEL_WEB_NUBE: nube.url }
//   nube.responder('info', { estado: 403, cuerpo: { error: 'no' } });  // solo la próxima vez
//   nube.fijar('chat', { trozos: [...], pausa: 50 });                    // hasta nuevo aviso
//   await nube.esperarPeticion((p) => p.nombre === 'info');
//   nube.confirmar();  // el usuario aceptó el último código
//   await nube.cerrar();
//
// A mano: `node tests/falsos/nube.mjs [puerto]`, y se gobierna con POST /__control y un cuerpo
// JSON {"accion": "responder"|"fijar"|"olvidar"|"confirmar"|"caducar"|"vaciar", ...};
// GET /__control devuelve lo apuntado.
//
// Una respuesta preparada admite: estado, tipo (Content-Type; null para no mandar ninguno),
// cuerpo (texto, Buffer u objeto que se manda como JSON), cabeceras, trozos + pausa (cuerpo a
// trozos), sinFin (trozos sin parar hasta que el otro cierre), gzip, retraso (ms antes de
// contestar), hasta (una promesa: se contesta cuando se cumpla), colgar (no contestar nunca) y
// redirigir (una ubicación, con estado 302 si no se da otro).
import http from 'node:http';
import { gzipSync } from 'node:zlib';
import { randomBytes } from 'node:crypto';
import { fileURLToPath } from 'node:url';

const NOMBRES = ['info', 'chat', 'votar', 'suscribir', 'portal', 'titulo', 'perfil', 'regalos', 'canjear', 'rol',
  'comprar', 'preferencias', 'facturas', 'historial', 'dev', 'cuenta/borrar', 'compartir', 'memoria'];

const MODELOS = [
  { id: 'brisel-estandar', nombre: 'Estándar', det: 'Rápido y equilibrado', imagenes: true },
  { id: 'brisel-avanzado', nombre: 'Avanzado', det: 'Piensa antes de contestar' },
];

// Contestaciones por omisión de los nombres reenviados.
function respuestaPorOmision(nombre, peticion) {
  switch (nombre) {
    case 'info': {
      const idioma = peticion.consulta.get('idioma') || 'es';
      return { cuerpo: { disponible: true, idioma, modelos: MODELOS, busqueda: true, cuentas: true, restantes: 10,
        sinCuenta: 10, planes: [{ id: 'gratis', nombre: 'Gratis', modelos: ['brisel-estandar'] }],
        privacidad: { guarda: true, dias: 30 }, rol: true } };
    }
    case 'chat': {
      const lineas = [{ estado: 'Pensando…' }, { texto: 'Hola, ' }, { texto: 'soy Brisel Nube (de pruebas).' },
        { id: 'r-' + randomBytes(4).toString('hex'), velocidad: 42 }];
      return { tipo: 'application/x-ndjson', trozos: lineas.map((l) => JSON.stringify(l) + '\n'), pausa: 20 };
    }
    case 'titulo': return { cuerpo: { titulo: 'Conversación de prueba' } };
    case 'historial': return { cuerpo: { convs: [], ok: true } };
    case 'facturas': return { cuerpo: { facturas: [] } };
    case 'perfil': case 'preferencias': case 'memoria': return { cuerpo: { ok: true, datos: {} } };
    case 'portal': case 'suscribir': case 'comprar': return { cuerpo: { url: 'https://pagos.ejemplo.invalid/prueba' } };
    case 'compartir': return { cuerpo: { id: 'c1', url: 'https://nube.ejemplo.invalid/c/c1' } };
    default: return { cuerpo: { ok: true } };
  }
}

export async function arrancarNubeFalsa({ puerto = 0, anfitrion = '127.0.0.1' } = {}) {
  const peticiones = [];
  const esperas = [];            // { pred, resolver }
  const proximas = new Map();    // nombre -> [respuesta, ...] (se gastan)
  const fijas = new Map();       // nombre -> respuesta
  const cortes = [];             // nombres cuyas respuestas cortó el otro lado antes de terminar
  const codigos = [];            // vinculaciones iniciadas: { codigo, secreto, url, estado, token, equipo }
  const revocados = [];          // tokens revocados
  const sockets = new Set();
  let url = '';

  const apuntar = (p) => {
    peticiones.push(p);
    for (const e of [...esperas]) if (e.pred(p)) { esperas.splice(esperas.indexOf(e), 1); e.resolver(p); }
  };

  function esperarPeticion(pred = () => true, { desde = 0, ms = 20000 } = {}) {
    const ya = peticiones.slice(desde).find(pred);
    if (ya) return Promise.resolve(ya);
    return new Promise((resolve, reject) => {
      const e = { pred, resolver: (p) => { clearTimeout(t); resolve(p); } };
      const t = setTimeout(() => { esperas.splice(esperas.indexOf(e), 1); reject(new Error('la nube falsa no recibió la petición esperada')); }, ms);
      esperas.push(e);
    });
  }

  function elegir(nombre) {
    const cola = proximas.get(nombre);
    if (cola?.length) return cola.shift();
    return fijas.get(nombre);
  }

  // Vinculación del equipo: iniciar, estado y revocar.
  function dispositivo(accion, p) {
    if (accion === 'iniciar' && p.metodo === 'POST') {
      let equipo = null;
      try { equipo = JSON.parse(p.cuerpo.toString('utf8')).equipo ?? null; } catch { /* cuerpo roto: se apunta igual */ }
      const codigo = `${randomBytes(2).toString('hex').toUpperCase()}-${randomBytes(2).toString('hex').toUpperCase()}`;
      const c = { codigo, secreto: 's-' + randomBytes(12).toString('hex'), url: `${url}/vincular?c=${codigo}`,
        estado: 'pendiente', token: null, equipo };
      codigos.push(c);
      return { cuerpo: { codigo: c.codigo, secreto: c.secreto, url: c.url } };
    }
    if (accion === 'estado' && p.metodo === 'GET') {
      const c = codigos.find((x) => x.codigo === p.consulta.get('c') && x.secreto === p.consulta.get('s'));
      if (!c) return { estado: 404, cuerpo: { error: 'Código desconocido' } };
      if (c.estado === 'ok') return { cuerpo: { estado: 'ok', token: c.token } };
      return { cuerpo: { estado: c.estado } };
    }
    if (accion === 'revocar' && p.metodo === 'POST') {
      const token = /^Bearer (.+)$/.exec(p.cabeceras.authorization || '')?.[1];
      if (!token) return { estado: 401, cuerpo: { error: 'Falta el token' } };
      return { estado: 204 };
    }
    return { estado: 405, cuerpo: { error: 'Método no permitido' } };
  }

  function enviar(req, res, p, r) {
    if (r.colgar) return;  // ni cabeceras: el socket queda abierto hasta que el otro se canse
    const cabeceras = { ...(r.cabeceras || {}) };
    let estado = r.estado ?? 200;
    if (r.redirigir) { estado = r.estado ?? 302; cabeceras.Location = r.redirigir; }
    let cuerpo = r.cuerpo ?? (r.redirigir || estado === 204 ? '' : undefined);
    const tipo = r.tipo === undefined ? 'application/json' : r.tipo;
    if (tipo !== null) cabeceras['Content-Type'] = tipo;
    if (cuerpo !== undefined && !Buffer.isBuffer(cuerpo) && typeof cuerpo !== 'string') cuerpo = JSON.stringify(cuerpo);
    let terminado = false;
    res.on('close', () => { if (!terminado) cortes.push(p.nombre); });
    res.on('finish', () => { terminado = true; });

    if (r.trozos || r.sinFin) {
      res.writeHead(estado, cabeceras);
      res.flushHeaders();
      const trozos = [...(r.trozos || [])];
      let n = 0;
      const siguiente = () => {
        if (res.destroyed) return;
        if (trozos.length) res.write(trozos.shift());
        else if (r.sinFin) res.write(JSON.stringify({ texto: `trozo ${n++} ` }) + '\n');
        else return res.end();
        setTimeout(siguiente, r.pausa ?? 20);
      };
      siguiente();
      return;
    }
    let datos = Buffer.from(cuerpo ?? '');
    if (r.gzip) { datos = gzipSync(datos); cabeceras['Content-Encoding'] = 'gzip'; }
    if (estado === 204) { res.writeHead(estado, cabeceras); return res.end(); }
    cabeceras['Content-Length'] = datos.length;
    res.writeHead(estado, cabeceras);
    res.end(datos);
  }

  function control(req, res, p) {
    if (req.method === 'GET') {
      res.writeHead(200, { 'Content-Type': 'application/json' });
      return res.end(JSON.stringify({ peticiones: peticiones.map(resumen), codigos, revocados, cortes }));
    }
    let orden = {};
    try { orden = JSON.parse(p.cuerpo.toString('utf8')); } catch { /* orden vacía */ }
    const { accion, nombre, respuesta } = orden;
    if (accion === 'responder') api.responder(nombre, respuesta);
    else if (accion === 'fijar') api.fijar(nombre, respuesta);
    else if (accion === 'olvidar') api.olvidar(nombre);
    else if (accion === 'confirmar') api.confirmar(orden.codigo, orden.token);
    else if (accion === 'caducar') api.caducar(orden.codigo);
    else if (accion === 'vaciar') peticiones.length = 0;
    else { res.writeHead(400, { 'Content-Type': 'application/json' }); return res.end('{"error":"acción desconocida"}'); }
    res.writeHead(204);
    res.end();
  }

  const servidor = http.createServer((req, res) => {
    const partes = [];
    req.on('data', (d) => partes.push(d));
    req.on('end', async () => {
      // Como proxy HTTP la petición llega con la URL entera ("GET http://anfitrión/ruta").
      const absoluta = /^[a-z]+:\/\//i.test(req.url);
      const u = new URL(req.url, 'http://nube.local');
      const cabecerasCrudas = [];
      for (let i = 0; i < req.rawHeaders.length; i += 2) cabecerasCrudas.push([req.rawHeaders[i], req.rawHeaders[i + 1]]);
      const p = {
        metodo: req.method,
        ruta: u.pathname,
        consultaCruda: u.search.slice(1),
        consulta: u.searchParams,
        cabeceras: req.headers,
        cabecerasCrudas,
        cuerpo: Buffer.concat(partes),
        nombre: u.pathname.startsWith('/nube/') ? u.pathname.slice(6) : u.pathname,
        absoluta,
        anfitrionPedido: absoluta ? u.host : req.headers.host,
        hora: Date.now(),
      };
      if (p.ruta === '/__control') return control(req, res, p);
      apuntar(p);
      // Un token revocado se apunta aunque la prueba haya preparado otra respuesta.
      const revocado = /^Bearer (.+)$/.exec(p.cabeceras.authorization || '')?.[1];
      if (p.nombre === 'dispositivo/revocar' && p.metodo === 'POST' && revocado) revocados.push(revocado);
      let r = elegir(p.nombre);
      if (!r) {
        if (p.nombre.startsWith('dispositivo/')) r = dispositivo(p.nombre.slice(12), p);
        else if (NOMBRES.includes(p.nombre)) r = respuestaPorOmision(p.nombre, p);
        else r = { estado: 404, tipo: 'text/plain; charset=utf-8', cuerpo: '404 page not found\n' };
      }
      if (r.retraso) await new Promise((ok) => setTimeout(ok, r.retraso));
      if (r.hasta) await r.hasta;
      p.contestada = Date.now();
      enviar(req, res, p, r);
    });
  });
  servidor.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  await new Promise((ok, mal) => { servidor.once('error', mal); servidor.listen(puerto, anfitrion, ok); });
  const puertoReal = servidor.address().port;
  url = `http://${anfitrion}:${puertoReal}`;

  const api = {
    url,
    puerto: puertoReal,
    peticiones,
    cortes,
    codigos,
    revocados,
    esperarPeticion,
    // La próxima petición a `nombre` (ruta sin "/nube/") recibe esta respuesta; se pueden encadenar.
    responder(nombre, respuesta) {
      if (!proximas.has(nombre)) proximas.set(nombre, []);
      proximas.get(nombre).push(respuesta);
    },
    // Todas las peticiones a `nombre` reciben esta respuesta hasta olvidar(nombre).
    fijar(nombre, respuesta) { fijas.set(nombre, respuesta); },
    olvidar(nombre) { fijas.delete(nombre); proximas.delete(nombre); },
    // El usuario aceptó el código (el último si no se dice cuál): el próximo sondeo recibe el token.
    confirmar(codigo, token = 'tok-' + randomBytes(16).toString('hex')) {
      const c = codigo ? codigos.find((x) => x.codigo === codigo) : codigos.at(-1);
      if (!c) throw new Error('no hay ningún código que confirmar');
      c.estado = 'ok';
      c.token = token;
      return token;
    },
    caducar(codigo) {
      const c = codigo ? codigos.find((x) => x.codigo === codigo) : codigos.at(-1);
      if (!c) throw new Error('no hay ningún código que caducar');
      c.estado = 'caducado';
    },
    async cerrar() {
      for (const s of sockets) s.destroy();
      await new Promise((ok) => servidor.close(() => ok()));
    },
  };
  return api;
}

function resumen(p) {
  return { metodo: p.metodo, ruta: p.ruta, consulta: p.consultaCruda, cabeceras: p.cabecerasCrudas,
    cuerpo: p.cuerpo.length > 4096 ? `(${p.cuerpo.length} bytes)` : p.cuerpo.toString('utf8'), absoluta: p.absoluta };
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const nube = await arrancarNubeFalsa({ puerto: Number(process.argv[2] || 0) });
  console.log(`Brisel Nube falsa en ${nube.url}`);
  console.log(`  el lanzador: BRISEL_WEB_NUBE=${nube.url} build/brisel`);
  console.log(`  confirmar un código: curl -X POST ${nube.url}/__control -d '{"accion":"confirmar"}'`);
  const salir = async () => { await nube.cerrar(); process.exit(0); };
  process.on('SIGINT', salir);
  process.on('SIGTERM', salir);
}
