// Motor local falso: contesta en 127.0.0.1:11434 como el motor de IA que usa la aplicación
// (version, tags, pull, delete, generate y chat con líneas NDJSON) y se deja guionizar.
//
// Solo, para probar la página a mano:
//   node tests/falsos/motor.mjs [--puerto 11434] [--pausa 40]
// Desde una prueba:
//   const motor = await arrancarMotorFalso({ modelos, pausaChat, respuesta });
//   motor.peticiones        lo recibido: { metodo, ruta, consulta, destino, cabeceras, crudas,
//                           cuerpo (Buffer), texto, json, abortada, cerrada (promesa) }
//   motor.responder(guion)  la próxima petición (a guion.ruta, si se da) recibe esta respuesta:
//                           { ruta, estado, tipo (null: sin Content-Type), cabeceras, retraso (ms
//                           antes del primer byte), cuerpo | json | lineas, entre (ms entre líneas),
//                           pasoAPaso (cada línea tras la primera espera a motor.continuar()),
//                           colgar (no termina nunca), cortar (cierra la conexión a medias),
//                           sinRespuesta (cierra la conexión sin contestar) }
//   motor.continuar()       suelta la siguiente línea de una respuesta pasoAPaso
//   motor.esperarPeticion(ruta | filtro)  la primera petición que encaje, ya llegada o por llegar
//   motor.modelos           la lista de /api/tags ({ name, size, razona, imagenes }); se puede
//                           cambiar. Un modelo con imagenes: false rechaza un chat con imágenes
//                           como el motor de verdad; sin el campo, las acepta.
//   await motor.cerrar()
// Desde otro proceso o el navegador: GET /__control da { peticiones, modelos, guiones };
// POST /__control con { accion: "responder", guion } | { accion: "continuar" } |
// { accion: "modelos", modelos } | { accion: "limpiar" }.
// tests/falsos/ollama es un programa "ollama" que con "serve" arranca este motor (ver allí).
import http from 'node:http';
import crypto from 'node:crypto';
import { pathToFileURL } from 'node:url';
import { esTurnoDeRol, narrarTurno } from './rol-maestro.mjs';

export const PUERTO_MOTOR = 11434;

export const MODELOS_DE_SERIE = [
  { name: 'llama3.2:3b', size: 2019393189, razona: false },
  { name: 'qwen3:4b', size: 2497293918, razona: true },
];

// Sin retener el proceso: una respuesta guionizada para dentro de una hora no impide salir.
const esperar = (ms) => new Promise((r) => setTimeout(r, ms).unref());
const digestoDe = (texto) => 'sha256:' + crypto.createHash('sha256').update(texto).digest('hex');

function fichaModelo(m) {
  const familia = m.name.split(/[:.\d]/)[0] || 'llama';
  return {
    name: m.name,
    model: m.name,
    modified_at: '2026-01-15T10:00:00.000000000+01:00',
    size: m.size,
    digest: digestoDe(m.name).slice(7),
    details: { parent_model: '', format: 'gguf', family: familia, families: [familia], parameter_size: '3.2B', quantization_level: 'Q4_K_M' },
  };
}

export async function arrancarMotorFalso(opciones = {}) {
  const {
    puerto = PUERTO_MOTOR,
    host = '127.0.0.1',
    version = '0.9.0',
    pausaChat = 0, // ms entre trozos de una respuesta de chat
    pausaDescarga = 0, // ms entre líneas de progreso de una descarga
    respuesta, // texto de las respuestas de chat, o función (cuerpoDeLaPetición) => texto
    descargables, // { nombre: tamaño }: solo estos se pueden descargar; sin él, cualquiera
  } = opciones;
  const motor = {
    puerto,
    url: `http://${host}:${puerto}`,
    modelos: (opciones.modelos ?? MODELOS_DE_SERIE).map((m) => ({ ...m })),
    peticiones: [],
  };
  const guiones = [];
  const esperando = []; // { filtro, resolver }
  let permisos = 0;
  const avisos = new Set(); // respuestas pasoAPaso que esperan permiso
  const sockets = new Set();

  const encaja = (filtro, p) => (typeof filtro === 'function' ? filtro(p) : filtro === undefined || p.ruta === filtro);

  motor.responder = (guion) => { guiones.push(guion); };
  motor.continuar = () => { permisos++; for (const a of avisos) a(); };
  motor.limpiar = () => { motor.peticiones.length = 0; guiones.length = 0; permisos = 0; };
  motor.esperarPeticion = (filtro) => {
    const ya = motor.peticiones.find((p) => encaja(filtro, p));
    if (ya) return Promise.resolve(ya);
    return new Promise((resolver) => esperando.push({ filtro, resolver }));
  };

  async function permiso(res) {
    while (permisos === 0) {
      if (res.destroyed) return false;
      let aviso;
      await new Promise((r) => { aviso = r; avisos.add(r); res.once('close', r); });
      avisos.delete(aviso);
      res.off('close', aviso);
    }
    permisos--;
    return !res.destroyed;
  }

  // Respuesta guionizada desde la prueba.
  async function segunGuion(g, res) {
    if (g.retraso) await esperar(g.retraso);
    if (res.destroyed) return;
    if (g.sinRespuesta) return void res.socket?.destroy();
    const cab = { ...(g.cabeceras ?? {}) };
    let tipo = g.tipo;
    if (tipo === undefined) tipo = g.lineas ? 'application/x-ndjson' : 'application/json; charset=utf-8';
    if (tipo !== null) cab['Content-Type'] = tipo;
    res.writeHead(g.estado ?? 200, cab);
    if (g.lineas) {
      res.flushHeaders();
      for (let i = 0; i < g.lineas.length; i++) {
        if (i > 0 && g.pasoAPaso && !(await permiso(res))) return;
        if (i > 0 && g.entre) await esperar(g.entre);
        if (res.destroyed) return;
        const l = g.lineas[i];
        res.write(typeof l === 'string' ? l : JSON.stringify(l) + '\n');
      }
    } else if (g.cuerpo !== undefined || g.json !== undefined) {
      const cuerpo = g.cuerpo ?? JSON.stringify(g.json);
      if (g.colgar || g.cortar) res.write(cuerpo);
      else return void res.end(cuerpo);
    }
    if (g.cortar) return void res.socket?.destroy();
    if (g.colgar) { res.flushHeaders(); return; }
    res.end();
  }

  const json = (res, estado, obj) => {
    res.writeHead(estado, { 'Content-Type': 'application/json; charset=utf-8' });
    res.end(JSON.stringify(obj));
  };
  // antesDelFin, si se da, corre justo antes de la última línea (como el motor de verdad, que
  // registra el modelo antes de decir "success"); no corre si el cliente se fue antes.
  const lineasNd = async (res, lineas, pausa, antesDelFin) => {
    res.writeHead(200, { 'Content-Type': 'application/x-ndjson' });
    res.flushHeaders();
    for (let i = 0; i < lineas.length; i++) {
      if (res.destroyed) return;
      if (i === lineas.length - 1 && antesDelFin) antesDelFin();
      res.write(JSON.stringify(lineas[i]) + '\n');
      if (pausa) await esperar(pausa);
    }
    if (!res.destroyed) res.end();
  };
  const buscarModelo = (nombre) =>
    motor.modelos.find((m) => m.name === nombre || m.name === `${nombre}:latest`);

  // Lo que haría un motor de verdad con las seis operaciones.
  async function comoElMotor(p, res) {
    const metodos = { '/api/version': ['GET', 'HEAD'], '/api/tags': ['GET', 'HEAD'], '/api/pull': ['POST'],
      '/api/delete': ['DELETE'], '/api/generate': ['POST'], '/api/chat': ['POST'] };
    if (!metodos[p.ruta]) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      return void res.end('404 page not found');
    }
    if (!metodos[p.ruta].includes(p.metodo)) {
      res.writeHead(405, { 'Content-Type': 'text/plain' });
      return void res.end('405 method not allowed');
    }
    if (p.ruta === '/api/version') return json(res, 200, { version });
    if (p.ruta === '/api/tags') return json(res, 200, { models: motor.modelos.map(fichaModelo) });

    const b = p.json;
    if (!b || typeof b !== 'object') return json(res, 400, { error: p.texto ? 'invalid character in request body' : 'missing request body' });
    const nombre = b.model ?? b.name;
    if (!nombre) return json(res, 400, { error: 'model is required' });

    if (p.ruta === '/api/delete') {
      const m = buscarModelo(nombre);
      if (!m) return json(res, 404, { error: `model '${nombre}' not found` });
      motor.modelos.splice(motor.modelos.indexOf(m), 1);
      res.writeHead(200);
      return void res.end();
    }

    if (p.ruta === '/api/pull') {
      const tamano = descargables ? descargables[nombre] : 1500000000 + (nombre.length * 7919) % 1000000000;
      if (tamano === undefined) {
        if (b.stream === false) return json(res, 500, { error: 'pull model manifest: file does not exist' });
        return lineasNd(res, [{ status: 'pulling manifest' }, { error: 'pull model manifest: file does not exist' }], 0);
      }
      const capas = [Math.round(tamano * 0.995), tamano - Math.round(tamano * 0.995)];
      const lineas = [{ status: 'pulling manifest' }];
      capas.forEach((total, i) => {
        const digest = digestoDe(`${nombre}#${i}`);
        for (const parte of [0, 1, 2, 3])
          lineas.push({ status: `pulling ${digest.slice(7, 19)}`, digest, total, completed: Math.round((total * parte) / 3) });
      });
      lineas.push({ status: 'verifying sha256 digest' }, { status: 'writing manifest' }, { status: 'success' });
      const anadir = () => {
        const nombreCompleto = nombre.includes(':') ? nombre : `${nombre}:latest`;
        if (!buscarModelo(nombreCompleto)) motor.modelos.push({ name: nombreCompleto, size: tamano, razona: /qwen3|deepseek-r1|razon/.test(nombre) });
      };
      if (b.stream === false) { anadir(); return json(res, 200, { status: 'success' }); }
      return lineasNd(res, lineas, pausaDescarga, anadir);
    }

    const m = buscarModelo(nombre);
    if (!m) return json(res, 404, { error: `model "${nombre}" not found, try pulling it first` });

    if (p.ruta === '/api/generate') {
      return json(res, 200, { model: m.name, created_at: new Date().toISOString(), response: '', done: true, done_reason: 'load' });
    }

    // /api/chat
    if (b.think && !m.razona) return json(res, 400, { error: `"${m.name}" does not support thinking` });
    const mensajes = Array.isArray(b.messages) ? b.messages : [];
    const conImagenes = mensajes.some((x) => Array.isArray(x?.images) && x.images.length);
    if (conImagenes && m.imagenes === false) return json(res, 400, { error: `"${m.name}" does not support images` });
    const ultimo = [...mensajes].reverse().find((x) => x?.role === 'user')?.content ?? '';
    // Un turno del juego de rol lleva el resumen de la partida: contesta el máster con guion.
    const porDefecto = esTurnoDeRol(mensajes) ? narrarTurno(mensajes) : `Hola, soy ${m.name}. Me has escrito: «${ultimo}».`;
    const texto = typeof respuesta === 'function' ? respuesta(b) : respuesta ?? porDefecto;
    const razon = b.think ? `El usuario ha escrito «${ultimo}». Contesto con brevedad.` : '';
    const trozos = (s) => s.match(/\S+\s*|\s+/g) ?? [];
    const creado = () => new Date().toISOString();
    const lineas = [
      ...trozos(razon).map((t) => ({ model: m.name, created_at: creado(), message: { role: 'assistant', content: '', thinking: t }, done: false })),
      ...trozos(texto).map((t) => ({ model: m.name, created_at: creado(), message: { role: 'assistant', content: t }, done: false })),
    ];
    const evalCount = lineas.length;
    const final = { model: m.name, created_at: creado(), message: { role: 'assistant', content: '' }, done: true, done_reason: 'stop',
      total_duration: 1200000000, load_duration: 30000000, prompt_eval_count: 26, prompt_eval_duration: 90000000,
      eval_count: evalCount, eval_duration: evalCount * 25000000 };
    if (b.stream === false) {
      const mensaje = { role: 'assistant', content: texto };
      if (razon) mensaje.thinking = razon;
      return json(res, 200, { ...final, message: mensaje });
    }
    return lineasNd(res, [...lineas, final], pausaChat);
  }

  function control(req, res, cuerpo) {
    // También desde el guion de una página de otro origen.
    res.setHeader('Access-Control-Allow-Origin', '*');
    if (req.method === 'OPTIONS') {
      res.writeHead(204, { 'Access-Control-Allow-Methods': 'GET, POST', 'Access-Control-Allow-Headers': 'Content-Type' });
      return void res.end();
    }
    if (req.method === 'GET') {
      const peticiones = motor.peticiones.map(({ metodo, ruta, consulta, cabeceras, cuerpo, abortada }) =>
        ({ metodo, ruta, consulta, cabeceras, texto: cuerpo.subarray(0, 65536).toString('utf8'), largo: cuerpo.length, abortada }));
      return json(res, 200, { peticiones, modelos: motor.modelos, guiones: guiones.length });
    }
    let orden;
    try { orden = JSON.parse(cuerpo.toString('utf8')); } catch { return json(res, 400, { error: 'JSON no válido' }); }
    if (orden.accion === 'responder') motor.responder(orden.guion ?? {});
    else if (orden.accion === 'continuar') motor.continuar();
    else if (orden.accion === 'modelos') motor.modelos = (orden.modelos ?? []).map((x) => ({ ...x }));
    else if (orden.accion === 'limpiar') motor.limpiar();
    else return json(res, 400, { error: 'acción desconocida' });
    json(res, 200, { ok: true });
  }

  const servidor = http.createServer((req, res) => {
    const trozos = [];
    req.on('data', (d) => trozos.push(d));
    req.on('end', () => {
      const cuerpo = Buffer.concat(trozos);
      const [ruta, ...resto] = req.url.split('?');
      if (ruta === '/__control') return control(req, res, cuerpo);
      const crudas = [];
      for (let i = 0; i < req.rawHeaders.length; i += 2) crudas.push([req.rawHeaders[i], req.rawHeaders[i + 1]]);
      // texto y json se calculan al pedirlos: los cuerpos de prueba llegan a 100 MiB.
      let texto, analizado, valor;
      const p = {
        metodo: req.method, destino: req.url, ruta, consulta: resto.length ? resto.join('?') : null,
        cabeceras: req.headers, crudas, cuerpo, abortada: false,
        get texto() { return (texto ??= cuerpo.toString('utf8')); },
        get json() {
          if (!analizado) { analizado = true; try { valor = cuerpo.length ? JSON.parse(this.texto) : undefined; } catch { /* no es JSON */ } }
          return valor;
        },
      };
      // abortada: el cliente se fue antes de que la respuesta terminara.
      p.cerrada = new Promise((r) => res.on('close', () => { p.abortada = !res.writableEnded; r(p.abortada); }));
      motor.peticiones.push(p);
      for (const e of [...esperando])
        if (encaja(e.filtro, p)) { esperando.splice(esperando.indexOf(e), 1); e.resolver(p); }
      const i = guiones.findIndex((g) => g.ruta === undefined || g.ruta === ruta);
      const hecho = i >= 0 ? segunGuion(guiones.splice(i, 1)[0], res) : comoElMotor(p, res);
      hecho.catch(() => res.destroy());
    });
  });
  servidor.requestTimeout = 0;
  servidor.headersTimeout = 0;
  servidor.keepAliveTimeout = 5000;
  servidor.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  await new Promise((resolve, reject) => {
    servidor.once('error', reject);
    servidor.listen(puerto, host, () => { servidor.off('error', reject); resolve(); });
  });
  motor.cerrar = () => new Promise((r) => {
    for (const s of sockets) s.destroy();
    servidor.close(() => r());
  });
  return motor;
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const arg = (n, v) => { const i = process.argv.indexOf(n); return i > 0 ? Number(process.argv[i + 1]) : v; };
  const motor = await arrancarMotorFalso({ puerto: arg('--puerto', PUERTO_MOTOR), pausaChat: arg('--pausa', 40), pausaDescarga: arg('--pausa', 40) * 5 });
  console.log(`Motor falso en ${motor.url} (control en ${motor.url}/__control)`);
}
