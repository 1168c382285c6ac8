// Brisel Nube falsa: HTTP en 127.0.0.1, para las pruebas y para enseñar la aplicación sin la nube
// de verdad. Apunta cada petición que recibe y contesta a todos los nombres que piden las páginas
// (los que reenvía el lanzador y los de la versión web) con los campos de los que viven, y a las
// llamadas de vinculación del equipo. Qué contesta cada nombre está en nube-datos.mjs.
//
// Desde una prueba:
//   const nube = await arrancarNubeFalsa();            // puerto libre
//   lanzador con env { BRISEL_WEB_NUBE: nube.url }
//   nube.responder('info', { estado: 403, cuerpo: { error: 'no' } });  // solo la próxima vez
//   nube.fijar('chat', { lineas: [{ texto: 'hola' }], pausa: 50 });   // hasta nuevo aviso
//   nube.datos.info.aviso = 'Mantenimiento';            // los datos de los que contesta
//   nube.manejadores.set('listas', (p, c) => ({ cuerpo: { listas: [] } }));
//   await nube.esperarPeticion((p) => p.nombre === 'info');
//   nube.cuerpos('votar');  // los cuerpos JSON recibidos para ese nombre
//   nube.confirmar();  // el usuario aceptó el último código; ese token abre sesión
//   nube.entrar();     // sesión abierta para todas las peticiones, con o sin token
//   await nube.cerrar();
//
// Dos cuentas de prueba: la de siempre (datos.usuario, ana@ejemplo.es) y la segunda
// (datos.segunda, beto@ejemplo.es), cada una con su historial. nube.entrar({}, 'beto@ejemplo.es') o
// nube.confirmar(codigo, token, 'beto@ejemplo.es') abren la de la segunda.
//
// La versión web: GET `${nube.url}/app/` sirve la página de chat (el index.html compilado) y el
// árbol web/, con "/nube/" en el mismo origen; "/nube/entrar" abre la sesión con una cookie (la
// segunda cuenta con cuenta=segunda) y "/nube/salir" la cierra.
//
// Opciones: puerto, anfitrion, web ({ raiz, index }: de dónde sale la versión web), exigirCuenta (sin sesión, los nombres que necesitan cuenta
// contestan 401 con el código "cuenta"; por omisión contestan como la cuenta de prueba) y tls
// ({ key, cert }: el mismo puerto atiende https y http; `url` es la https y `urlPlana` la http).
//
// A mano: `node tests/falsos/nube.mjs [puerto]`, y se gobierna con POST /__control y un cuerpo
// JSON {"accion": "responder"|"fijar"|"olvidar"|"confirmar"|"caducar"|"vaciar"|"entrar"|"salir"|
// "pagar"|"datos", ...}; GET /__control devuelve lo apuntado.
//
// Una respuesta preparada admite: estado, tipo (Content-Type; null para no mandar ninguno),
// cuerpo (texto, Buffer u objeto que se manda como JSON), cabeceras, trozos + pausa (cuerpo a
// trozos), lineas (objetos que salen como líneas JSON a trozos, application/x-ndjson), sinFin
// (trozos sin parar hasta que el otro cierre), gzip, retraso (ms antes de contestar), hasta (una
// promesa: se contesta cuando se cumpla), colgar (no contestar nunca) y redirigir (una ubicación,
// con estado 302 si no se da otro).
import http from 'node:http';
import https from 'node:https';
import net from 'node:net';
import { gzipSync } from 'node:zlib';
import { randomBytes } from 'node:crypto';
import { fileURLToPath } from 'node:url';
import { NOMBRES, MANEJADORES, PAGINAS, datosIniciales, aplicarPago, historialDe } from './nube-datos.mjs';
import { servirApp } from './nube-app.mjs';

export { NOMBRES, MODELOS, PLANES, INFO_EXTRA, LINEAS, FUENTES } from './nube-datos.mjs';

export async function arrancarNubeFalsa({ puerto = 0, anfitrion = '127.0.0.1', tls = null, exigirCuenta = false, web = null } = {}) {
  const peticiones = [];
  const esperas = [];            // { pred, resolver }
  const proximas = new Map();    // nombre -> [respuesta, ...] (se gastan)
  const fijas = new Map();       // nombre -> respuesta
  const cortes = [];             // nombres cuyas respuestas cortó el otro lado antes de terminar
  const codigos = [];            // vinculaciones iniciadas: { codigo, secreto, url, estado, token, equipo }
  const revocados = [];          // tokens revocados
  const sockets = new Set();
  const tokens = new Map();      // token de equipo entregado y no revocado -> correo de su cuenta
  const manejadores = new Map(Object.entries(MANEJADORES));
  let datos = null;              // se preparan al conocer el puerto (fotos y pagos llevan la dirección)
  let dentro = null;             // nube.entrar(): correo de la sesión abierta aunque no venga token
  let url = '';

  // Las dos cuentas de prueba: la de siempre (datos.usuario) y la segunda (datos.segunda).
  const porCorreo = (correo) => [datos.usuario, datos.segunda].find((u) => u && correo && u.email === correo) ?? null;
  // La cuenta con sesión en esta petición, o null: token del equipo, cookie de la web o nube.entrar().
  const sesion = (p) => {
    const token = /^Bearer (.+)$/.exec(p.cabeceras.authorization || '')?.[1];
    if (token && tokens.has(token)) return porCorreo(tokens.get(token));
    const cookie = /(?:^|;\s*)brisel_sesion=([^;]+)/.exec(p.cabeceras.cookie || '')?.[1];
    return porCorreo(cookie ? decodeURIComponent(cookie) : dentro);
  };
  const contexto = (p) => ({
    datos,
    url,
    usuario: () => sesion(p),
    cuenta: () => sesion(p) || (exigirCuenta ? null : datos.usuario),
    // El historial de la cuenta de esta petición: cada cuenta tiene el suyo.
    historial: () => historialDe(datos, (sesion(p) || (exigirCuenta ? null : datos.usuario))?.email),
    porCorreo,
    // Un pago pendiente; su página (o nube.pagar) lo completa. Devuelve la dirección del pago.
    pago: (pago) => {
      const id = 'p' + randomBytes(5).toString('hex');
      datos.pagos.set(id, { id, ...pago, hecho: false });
      return `${url}/pago/${id}`;
    },
    pagar: (id) => api.pagar(id),
    confirmar: (codigo) => api.confirmar(codigo),
    codigos,
    borrarCuenta: () => {
      const u = sesion(p) || datos.usuario;
      for (const [t, correo] of tokens) if (correo === u?.email) tokens.delete(t);
      if (dentro === u?.email) dentro = null;
      if (u === datos.usuario) datos.usuario = null;
      else datos.segunda = null;
    },
  });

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
      tokens.delete(token);
      return { estado: 204 };
    }
    return { estado: 405, cuerpo: { error: 'Método no permitido' } };
  }

  function enviar(req, res, p, r) {
    if (r.colgar) return;  // ni cabeceras: el socket queda abierto hasta que el otro se canse
    if (r.lineas) r = { tipo: 'application/x-ndjson', ...r, trozos: r.lineas.map((l) => JSON.stringify(l) + '\n') };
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
      return res.end(JSON.stringify({ peticiones: peticiones.map(resumen), codigos, revocados, cortes,
        usuario: datos.usuario, segunda: datos.segunda, dentro, pagos: [...datos.pagos.values()] }));
    }
    let orden = {};
    try { orden = JSON.parse(p.cuerpo.toString('utf8')); } catch { /* orden vacía */ }
    const { accion, nombre, respuesta } = orden;
    if (accion === 'responder') api.responder(nombre, respuesta);
    else if (accion === 'fijar') api.fijar(nombre, respuesta);
    else if (accion === 'olvidar') api.olvidar(nombre);
    else if (accion === 'confirmar') api.confirmar(orden.codigo, orden.token, orden.cuenta);
    else if (accion === 'caducar') api.caducar(orden.codigo);
    else if (accion === 'vaciar') peticiones.length = 0;
    else if (accion === 'entrar') api.entrar(orden.usuario, orden.cuenta);
    else if (accion === 'salir') api.salir();
    else if (accion === 'pagar') api.pagar(orden.id);
    else if (accion === 'datos') api.cambiarDatos(orden.cambios || {});
    else { res.writeHead(400, { 'Content-Type': 'application/json' }); return res.end('{"error":"acción desconocida"}'); }
    res.writeHead(204);
    res.end();
  }

  const atender = (req, res) => {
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
        segura: !!req.socket.encrypted,
        absoluta,
        anfitrionPedido: absoluta ? u.host : req.headers.host,
        hora: Date.now(),
      };
      if (p.ruta === '/__control') return control(req, res, p);
      // El cuerpo ya leído como JSON para los manejadores ({} si no lo es).
      try { p.json = JSON.parse(p.cuerpo.toString('utf8')); } catch { p.json = {}; }
      if (!p.json || typeof p.json !== 'object' || Array.isArray(p.json)) p.json = {};
      apuntar(p);
      // Un token revocado se apunta aunque la prueba haya preparado otra respuesta.
      const revocado = /^Bearer (.+)$/.exec(p.cabeceras.authorization || '')?.[1];
      if (p.nombre === 'dispositivo/revocar' && p.metodo === 'POST' && revocado) revocados.push(revocado);
      let r = elegir(p.nombre);
      if (!r) {
        const base = /^(compartido|lista)\//.test(p.nombre) ? p.nombre.split('/')[0] : p.nombre;
        const raiz = p.ruta.split('/')[1];
        const pagina = Object.hasOwn(PAGINAS, raiz) ? PAGINAS[raiz] : null;
        try {
          if (raiz === 'app') r = servirApp(p, web);
          else if (p.nombre.startsWith('dispositivo/')) r = dispositivo(p.nombre.slice(12), p);
          else if (p.ruta.startsWith('/nube/') && manejadores.has(base)) r = manejadores.get(base)(p, contexto(p));
          else if (pagina) r = pagina(p, contexto(p));
          else r = { estado: 404, tipo: 'text/plain; charset=utf-8', cuerpo: '404 page not found\n' };
        } catch (err) {
          // Un manejador roto no tumba la nube: la prueba ve un 500 con el motivo.
          r = { estado: 500, cuerpo: { error: `nube falsa: ${err.message}` } };
        }
      }
      if (r.retraso) await new Promise((ok) => setTimeout(ok, r.retraso));
      if (r.hasta) await r.hasta;
      p.contestada = Date.now();
      enviar(req, res, p, r);
    });
  };
  // Con TLS, un solo puerto para https y http: el primer byte dice si empieza un saludo TLS.
  // Así una redirección puede cambiar solo el esquema, sin cambiar anfitrión ni puerto.
  const plano = http.createServer(atender);
  const seguro = tls ? https.createServer(tls, atender) : null;
  const servidor = tls
    ? net.createServer((s) => {
      s.once('data', (b) => {
        s.pause();
        s.unshift(b);
        (b[0] === 0x16 ? seguro : plano).emit('connection', s);
        process.nextTick(() => s.resume());
      });
      s.on('error', () => {});
    })
    : plano;
  servidor.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  await new Promise((ok, mal) => { servidor.once('error', mal); servidor.listen(puerto, anfitrion, ok); });
  const puertoReal = servidor.address().port;
  url = `${tls ? 'https' : 'http'}://${anfitrion}:${puertoReal}`;
  datos = datosIniciales(url);

  const api = {
    url,
    urlPlana: `http://${anfitrion}:${puertoReal}`,
    puerto: puertoReal,
    get datos() { return datos; },
    manejadores,
    tokens,
    // Los cuerpos JSON recibidos para `nombre`, en orden.
    cuerpos: (nombre) => peticiones.filter((p) => p.nombre === nombre).map((p) => p.json),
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
    // El usuario aceptó el código (el último si no se dice cuál) con su cuenta (la de siempre si
    // no se da otro correo): el próximo sondeo recibe el token, que abre la sesión de esa cuenta.
    confirmar(codigo, token = 'tok-' + randomBytes(16).toString('hex'), cuenta = datos.usuario?.email) {
      const c = codigo ? codigos.find((x) => x.codigo === codigo) : codigos.at(-1);
      if (!c) throw new Error('no hay ningún código que confirmar');
      c.estado = 'ok';
      c.token = token;
      tokens.set(token, cuenta);
      return token;
    },
    caducar(codigo) {
      const c = codigo ? codigos.find((x) => x.codigo === codigo) : codigos.at(-1);
      if (!c) throw new Error('no hay ningún código que caducar');
      c.estado = 'caducado';
    },
    // Sesión abierta en todas las peticiones (con `cambios` sobre la cuenta de prueba, o sobre la
    // del correo `cuenta`); salir la cierra.
    entrar(cambios = {}, cuenta) {
      if (!datos.usuario) datos.usuario = datosIniciales(url).usuario;
      const u = porCorreo(cuenta) || datos.usuario;
      Object.assign(u, cambios);
      dentro = u.email;
    },
    salir() { dentro = null; tokens.clear(); },
    // Completa un pago pendiente (el último si no se dice cuál), como si el usuario pagara.
    pagar(id) {
      const pago = id ? datos.pagos.get(id) : [...datos.pagos.values()].findLast((x) => !x.hecho);
      if (!pago || pago.hecho) return false;
      pago.hecho = true;
      aplicarPago(datos, pago);
      return true;
    },
    // Cambios en los datos: un objeto se mezcla con el que hay, lo demás lo sustituye.
    cambiarDatos(cambios) {
      for (const [k, v] of Object.entries(cambios)) {
        const actual = datos[k];
        if (v && typeof v === 'object' && !Array.isArray(v) && actual && typeof actual === 'object' && !(actual instanceof Map))
          Object.assign(actual, v);
        else datos[k] = v;
      }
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
