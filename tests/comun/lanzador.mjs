// Arranca el lanzador real para las pruebas y habla con él por sockets crudos
// (fetch normaliza rutas y cabeceras; aquí hace falta mandar los bytes tal cual).
import { spawn } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, existsSync, chmodSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const RAIZ = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const BINARIO = process.env.BRISEL_BINARIO || path.join(RAIZ, 'build/brisel');
export const PUERTOS = [47821, 47822, 47823, 47824, 47825];
export const esperar = (ms) => new Promise((r) => setTimeout(r, ms));

// Una carpeta de trabajo con HOME propio y un xdg-open falso que apunta lo que se le pide abrir
// y, sustituido por ls, los descriptores con los que lo iniciaron.
export function carpetaDePrueba() {
  const dir = mkdtempSync(path.join(tmpdir(), 'brisel-prueba-'));
  const bin = path.join(dir, 'bin');
  mkdirSync(bin);
  mkdirSync(path.join(dir, 'home'));
  const registro = path.join(dir, 'abiertos.txt');
  const listado = path.join(dir, 'descriptores.txt');
  for (const nombre of ['xdg-open', 'open']) {
    const ruta = path.join(bin, nombre);
    writeFileSync(ruta, `#!/bin/sh\necho "$@" >> "${registro}"\nexec ls -l /proc/self/fd > "${listado}"\n`);
    chmodSync(ruta, 0o755);
  }
  return {
    dir,
    bin,
    registro,
    abiertos: () => (existsSync(registro) ? readFileSync(registro, 'utf8').split('\n').filter(Boolean) : []),
    // Los descriptores del último programa abierto, { numero: destino }, sin el de la carpeta que lee ls.
    descriptores: () => {
      if (!existsSync(listado)) return null;
      const fds = {};
      for (const [, n, destino] of readFileSync(listado, 'utf8').matchAll(/ (\d+) -> (.*)$/gm))
        if (!/^\/proc\/\d+\/fd$/.test(destino)) fds[n] = destino;
      return fds;
    },
  };
}

// Arranca build/brisel. Devuelve el proceso, su salida y, si imprimió el cartel, su puerto.
// `envoltorio`: programa y argumentos delante del lanzador (que debe acabar con exec del lanzador).
// `binario`: otro ejecutable del lanzador (una copia, por ejemplo).
export async function arrancarLanzador({ args = ['--sin-navegador'], env = {}, carpeta = carpetaDePrueba(), esperarCartel = true, envoltorio = [], cwd, binario = BINARIO } = {}) {
  const entorno = {
    PATH: `${carpeta.bin}:/usr/local/bin:/usr/bin:/bin`,
    HOME: path.join(carpeta.dir, 'home'),
    XDG_CONFIG_HOME: path.join(carpeta.dir, 'home', '.config'),
    TMPDIR: carpeta.dir,
    // Las opciones de los sanitizadores llegan al lanzador cuando se prueba una de esas compilaciones.
    ...Object.fromEntries(Object.entries(process.env).filter(([k]) => /^(A|UB|T|L)SAN_OPTIONS$/.test(k))),
    ...env,
  };
  const [programa, ...delante] = envoltorio.length ? [...envoltorio, binario] : [binario];
  const proc = spawn(programa, [...delante, ...args], { env: entorno, cwd, stdio: ['ignore', 'pipe', 'pipe'] });
  const l = { proc, carpeta, salida: '', errores: '', puerto: null, url: null, codigo: undefined };
  proc.stdout.on('data', (d) => (l.salida += d));
  proc.stderr.on('data', (d) => (l.errores += d));
  l.fin = new Promise((r) => proc.on('exit', (codigo, senal) => { l.codigo = codigo; r({ codigo, senal }); }));
  l.parar = async () => { if (l.codigo === undefined) { proc.kill('SIGKILL'); await l.fin; } };
  l.abiertos = carpeta.abiertos;
  if (esperarCartel) {
    const limite = Date.now() + 10000;
    while (!/funcionando en http:\/\/127\.0\.0\.1:(\d+)/.test(l.salida)) {
      if (l.codigo !== undefined) throw new Error(`el lanzador terminó (${l.codigo}): ${l.salida}${l.errores}`);
      if (Date.now() > limite) { await l.parar(); throw new Error('el lanzador no mostró su cartel'); }
      await esperar(20);
    }
    l.puerto = Number(/funcionando en http:\/\/127\.0\.0\.1:(\d+)/.exec(l.salida)[1]);
    l.url = `http://127.0.0.1:${l.puerto}`;
  }
  return l;
}

// Espera el fin del proceso como mucho `ms`; devuelve { codigo, senal } o null.
export async function esperarFin(l, ms) {
  return Promise.race([l.fin, esperar(ms).then(() => null)]);
}

// Envía bytes crudos y devuelve todo lo recibido hasta que el otro lado cierre
// o pase `ms` sin datos nuevos.
export function crudo(puerto, datos, { ms = 1500 } = {}) {
  return new Promise((resolve, reject) => {
    const s = net.connect(puerto, '127.0.0.1');
    const trozos = [];
    let temporizador;
    const terminar = () => { clearTimeout(temporizador); s.destroy(); resolve(Buffer.concat(trozos)); };
    const rearmar = () => { clearTimeout(temporizador); temporizador = setTimeout(terminar, ms); };
    s.on('connect', () => { s.write(datos); rearmar(); });
    s.on('data', (d) => { trozos.push(d); rearmar(); });
    s.on('end', terminar);
    s.on('close', terminar);
    s.on('error', (e) => (trozos.length ? terminar() : reject(e)));
  });
}

// Separa una o varias respuestas HTTP/1.1 seguidas (con Content-Length o troceadas).
export function analizarRespuestas(buf, { head = false } = {}) {
  const respuestas = [];
  let i = 0;
  while (i < buf.length) {
    const finCab = buf.indexOf('\r\n\r\n', i);
    if (finCab < 0) break;
    const lineas = buf.subarray(i, finCab).toString('latin1').split('\r\n');
    const [, estado] = /^HTTP\/1\.[01] (\d{3})/.exec(lineas[0]) || [];
    const cabeceras = {};
    const orden = [];
    for (const linea of lineas.slice(1)) {
      const dos = linea.indexOf(':');
      const nombre = linea.slice(0, dos).toLowerCase();
      cabeceras[nombre] = linea.slice(dos + 1).trim();
      orden.push(nombre);
    }
    i = finCab + 4;
    let cuerpo = Buffer.alloc(0);
    const sinCuerpo = head || estado === '204' || estado === '304' || estado?.startsWith('1');
    if (sinCuerpo) {
      // nada
    } else if (cabeceras['transfer-encoding'] === 'chunked') {
      const partes = [];
      while (true) {
        const finLinea = buf.indexOf('\r\n', i);
        const largo = parseInt(buf.subarray(i, finLinea).toString(), 16);
        i = finLinea + 2;
        if (!largo) { i = buf.indexOf('\r\n', i) + 2; break; }
        partes.push(buf.subarray(i, i + largo));
        i += largo + 2;
      }
      cuerpo = Buffer.concat(partes);
    } else if (cabeceras['content-length'] !== undefined) {
      const largo = Number(cabeceras['content-length']);
      cuerpo = buf.subarray(i, i + largo);
      i += largo;
    } else {
      cuerpo = buf.subarray(i);
      i = buf.length;
    }
    respuestas.push({ estado: Number(estado), cabeceras, orden, cuerpo, texto: cuerpo.toString('utf8') });
  }
  return respuestas;
}

// Una petición por un socket nuevo; Host "127.0.0.1:<puerto>" salvo que se diga otro.
export async function pedir(puerto, { metodo = 'GET', ruta = '/', cabeceras = {}, cuerpo, ms } = {}) {
  const cab = { Host: `127.0.0.1:${puerto}`, Connection: 'close', ...cabeceras };
  if (cuerpo !== undefined && cab['Content-Length'] === undefined) cab['Content-Length'] = Buffer.byteLength(cuerpo);
  let texto = `${metodo} ${ruta} HTTP/1.1\r\n`;
  for (const [n, v] of Object.entries(cab)) if (v !== null) texto += `${n}: ${v}\r\n`;
  const datos = Buffer.concat([Buffer.from(texto + '\r\n', 'latin1'), Buffer.from(cuerpo ?? '')]);
  const r = analizarRespuestas(await crudo(puerto, datos, { ms }), { head: metodo === 'HEAD' });
  if (r.length !== 1) throw new Error(`se esperaba una respuesta y llegaron ${r.length}`);
  return r[0];
}

// Ocupa un puerto con un servidor TCP ajeno que acepta y nunca contesta (o contesta `respuesta`).
export function ocuparPuerto(puerto, respuesta) {
  return new Promise((resolve, reject) => {
    const conexiones = new Set();
    const srv = net.createServer((s) => {
      conexiones.add(s);
      s.on('close', () => conexiones.delete(s));
      s.on('error', () => {});
      if (respuesta) s.once('data', () => s.end(respuesta));
    });
    srv.on('error', reject);
    srv.listen(puerto, '127.0.0.1', () =>
      resolve({ cerrar: () => new Promise((r) => { for (const s of conexiones) s.destroy(); srv.close(() => r()); }) }));
  });
}
