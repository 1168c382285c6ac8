// Banco de pruebas del lanzador. Lo arranca bench/correr.sh dentro de su propia red aislada
// (solo el bucle local), con el motor falso rápido ya compilado:
//   node bench/banco.mjs --binario build/brisel --motor /tmp/…/motor_rapido --informe salida.md [--rapido]
// Cada cifra se mide en la misma pasada contra dos referencias: la conexión directa al motor
// falso (el suelo físico) y nginx como proxy de flujo (proxy_buffering off) y servidor de
// archivos sobre los mismos archivos. De cada medida se dan la mediana de varias rondas y su
// dispersión (mínimo–máximo de las rondas): la máquina la comparten otros procesos.
import { spawn, spawnSync, execFile, execFileSync } from 'node:child_process';
import { promisify } from 'node:util';
import { cpSync, mkdtempSync, mkdirSync, readFileSync, rmSync, statSync, writeFileSync, openSync, writeSync, closeSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const RAIZ = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const args = process.argv.slice(2);
const opcion = (n, omision) => { const i = args.indexOf(n); return i >= 0 ? args[i + 1] : omision; };
const BINARIO = path.resolve(opcion('--binario', path.join(RAIZ, 'build/brisel')));
const MOTOR = path.resolve(opcion('--motor'));
const INFORME = opcion('--informe');
const RAPIDO = args.includes('--rapido'); // rondas y tamaños mínimos, para comprobar el banco
// --solo latencia,caudal: solo esas medidas (arranque, huella, latencia, caudal, cuerpo, estaticos, concurrencia).
const SOLO = opcion('--solo')?.split(',');
const toca = (medida) => !SOLO || SOLO.includes(medida);

const PUERTO_MOTOR = 11434;
const PUERTO_NGINX = 18080;
const PUERTO_NGINX_OMISION = 18082; // el mismo proxy con el búfer de nginx por omisión (una página)
const PUERTO_NGINX_ARRANQUE = 18090;
const PUERTO_LANZADOR = 47821;

const R = RAPIDO
  ? { arranque: 3, latencia: 2, lineas: 40, caudal: 2, mibCaudal: 32, cuerpo: 1, mibCuerpo: 100, wrk: 1, segWrk: 1, concurrencia: 1, peticiones: 2000 }
  : { arranque: 10, latencia: 5, lineas: 200, caudal: 5, mibCaudal: 256, cuerpo: 3, mibCuerpo: 100, wrk: 3, segWrk: 4, concurrencia: 3, peticiones: 10000 };
const CADA_US = 5000; // una línea cada 5 ms
const FLUJOS = 200;
const LINEAS_FLUJO = 50;
const CADA_FLUJO_US = 20000;

const esperar = (ms) => new Promise((r) => setTimeout(r, ms));
// Asíncrono, para que el latido siga saliendo mientras wrk o curl miden.
const ejecutar = async (p, a) => (await promisify(execFile)(p, a, { maxBuffer: 1 << 20 })).stdout.toString();
const ahora = () => process.hrtime.bigint(); // CLOCK_MONOTONIC, la misma hora que el motor rápido
const hijos = new Set();
const trabajo = mkdtempSync(path.join(os.tmpdir(), 'brisel-banco-'));
const registro = [];
const log = (...a) => { const t = a.join(' '); registro.push(t); console.error(t); };

// ---------- estadística ----------
const ordenar = (xs) => [...xs].sort((a, b) => a - b);
function mediana(xs) { const s = ordenar(xs); const n = s.length; return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2; }
function percentil(xs, p) { const s = ordenar(xs); return s[Math.min(s.length - 1, Math.floor(p * s.length))]; }
const resumen = (xs) => ({ med: mediana(xs), min: Math.min(...xs), max: Math.max(...xs), n: xs.length });
const fmt = (x, d = 0) => (x === undefined || Number.isNaN(x) ? '—' : x.toFixed(d));
const conSpread = (r, d = 0, u = '') => `${fmt(r.med, d)}${u} (${fmt(r.min, d)}–${fmt(r.max, d)})`;

// ---------- procesos ----------
function lanzar(programa, argumentos, opciones = {}, senalFin = 'SIGKILL') {
  const p = spawn(programa, argumentos, { stdio: ['ignore', 'ignore', 'pipe'], ...opciones });
  p.senalFin = senalFin; // nginx con SIGTERM: su maestro se lleva a los trabajadores
  p.errores = '';
  p.stderr?.on('data', (d) => (p.errores += d));
  p.fin = new Promise((r) => p.on('exit', (codigo, senal) => { hijos.delete(p); r({ codigo, senal }); }));
  hijos.add(p);
  return p;
}
async function parar(p, senal = 'SIGKILL') {
  if (!p || p.exitCode !== null || p.signalCode !== null) return;
  p.kill(senal);
  await p.fin;
}
function limpiar() { for (const p of hijos) try { p.kill(p.senalFin); } catch {} }
process.on('exit', limpiar);
for (const s of ['SIGINT', 'SIGTERM']) process.on(s, () => { limpiar(); process.exit(130); });

function estadoProc(pid) {
  const t = readFileSync(`/proc/${pid}/status`, 'utf8');
  const kb = (n) => Number(new RegExp(`^${n}:\\s+(\\d+) kB`, 'm').exec(t)?.[1] ?? NaN);
  return { rss: kb('VmRSS'), hwm: kb('VmHWM'), hilos: Number(/^Threads:\s+(\d+)/m.exec(t)?.[1]) };
}
// Memoria proporcional (PSS, kB): cada página compartida cuenta repartida entre quienes la
// comparten. Sumar la RSS del maestro y los trabajadores de nginx contaría tres veces sus
// páginas comunes; sumar su PSS no.
function pss(pid) {
  return Number(/^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))?.[1] ?? NaN);
}
// Tiempo de CPU (usuario + sistema, todos sus hilos) de unos procesos, en ms. En una máquina
// compartida es la medida estable: el tiempo de reloj depende de lo que hagan los demás.
const TIC = Number(execFileSync('getconf', ['CLK_TCK']).toString()) || 100;
function cpuMs(pids) {
  let t = 0;
  for (const pid of pids) {
    const campos = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
    t += Number(campos[11]) + Number(campos[12]); // utime y stime
  }
  return (t * 1000) / TIC;
}
// Los procesos de cada proxy: el lanzador entero, o los trabajadores de nginx.
const procesos = {};
const pidsDe = (camino) => (camino === 'lanzador' ? [procesos.lanzador.pid] : camino.startsWith('nginx') ? hijosDe(procesos.nginx.pid) : []);

// Pone el pico de memoria (VmHWM) al valor actual, para medir el pico de un tramo.
const reiniciarPico = (pid) => writeFileSync(`/proc/${pid}/clear_refs`, '5');
function hijosDe(pid) {
  try { return execFileSync('pgrep', ['-P', String(pid)]).toString().trim().split(/\s+/).filter(Boolean).map(Number); } catch { return []; }
}

// ---------- HTTP crudo ----------
// Una petición por una conexión nueva; el cuerpo troceado se decodifica según llega y cada línea
// completa del cuerpo se apunta con su hora de llegada.
function peticion(puerto, { metodo = 'POST', ruta, cuerpo = '{}', alLinea } = {}) {
  return new Promise((resolve, reject) => {
    const s = net.connect(puerto, '127.0.0.1');
    s.setNoDelay(true);
    let buf = Buffer.alloc(0);
    let cab = null;
    let troceado = false;
    let finTroceado = false;
    const partes = [];
    let resto = ''; // línea a medias
    const entregar = (datos, t) => {
      partes.push(datos);
      if (!alLinea) return;
      let texto = resto + datos.toString('latin1');
      let i;
      while ((i = texto.indexOf('\n')) >= 0) { alLinea(texto.slice(0, i), t); texto = texto.slice(i + 1); }
      resto = texto;
    };
    s.on('connect', () => {
      const b = Buffer.from(cuerpo);
      s.write(`${metodo} ${ruta} HTTP/1.1\r\nHost: 127.0.0.1:${puerto}\r\nContent-Type: application/json\r\n` +
        `Content-Length: ${b.length}\r\nConnection: close\r\n\r\n`);
      s.write(b);
    });
    s.on('data', (d) => {
      const t = ahora();
      buf = buf.length ? Buffer.concat([buf, d]) : d;
      if (!cab) {
        const fin = buf.indexOf('\r\n\r\n');
        if (fin < 0) return;
        const lineas = buf.subarray(0, fin).toString('latin1').split('\r\n');
        cab = { estado: Number(lineas[0].split(' ')[1]), lineas };
        troceado = lineas.some((l) => /^transfer-encoding:\s*chunked/i.test(l));
        buf = buf.subarray(fin + 4);
      }
      if (!troceado) { if (buf.length) entregar(buf, t); buf = Buffer.alloc(0); return; }
      while (!finTroceado) {
        const fl = buf.indexOf('\r\n');
        if (fl < 0) break;
        const largo = parseInt(buf.subarray(0, fl).toString('latin1'), 16);
        if (largo === 0) { finTroceado = true; break; }
        if (buf.length < fl + 2 + largo + 2) break;
        entregar(buf.subarray(fl + 2, fl + 2 + largo), t);
        buf = buf.subarray(fl + 2 + largo + 2);
      }
    });
    s.on('error', reject);
    s.on('close', () => resolve({ estado: cab?.estado ?? 0, completo: !troceado || finTroceado, cuerpo: Buffer.concat(partes) }));
  });
}

// GET /app/info (o la ruta dada) hasta que conteste 200; devuelve los ns desde t0.
async function primeraRespuesta(puerto, ruta, t0, proceso) {
  for (;;) {
    if (proceso.exitCode !== null) throw new Error(`terminó antes de contestar: ${proceso.errores}`);
    const ok = await new Promise((resolve) => {
      const s = net.connect(puerto, '127.0.0.1');
      let r = '';
      s.on('connect', () => s.write(`GET ${ruta} HTTP/1.1\r\nHost: 127.0.0.1:${puerto}\r\nConnection: close\r\n\r\n`));
      s.on('data', (d) => (r += d));
      s.on('error', () => resolve(false));
      s.on('close', () => resolve(r.startsWith('HTTP/1.1 200')));
    });
    if (ok) return Number(ahora() - t0);
    await esperar(1);
  }
}

// N peticiones GET repartidas en `conexiones` conexiones persistentes, en orden dentro de cada una.
async function rafaga(puerto, rutas, total, conexiones = 4) {
  let hechas = 0, fallos = 0;
  const una = () => new Promise((resolve, reject) => {
    const s = net.connect(puerto, '127.0.0.1');
    let buf = '';
    let pendiente = null;
    const siguiente = () => {
      if (hechas >= total) return void s.end();
      const ruta = rutas[hechas++ % rutas.length];
      pendiente = ruta;
      s.write(`GET ${ruta} HTTP/1.1\r\nHost: 127.0.0.1:${puerto}\r\n\r\n`);
    };
    s.setEncoding('latin1');
    s.on('connect', siguiente);
    s.on('data', (d) => {
      buf += d;
      for (;;) {
        const fin = buf.indexOf('\r\n\r\n');
        if (fin < 0) return;
        const cab = buf.slice(0, fin);
        let cuerpoFin;
        const cl = /content-length:\s*(\d+)/i.exec(cab);
        if (cl) cuerpoFin = fin + 4 + Number(cl[1]);
        else if (/transfer-encoding:\s*chunked/i.test(cab)) {
          const f = buf.indexOf('\r\n0\r\n\r\n', fin);
          if (f < 0 && !buf.slice(fin + 4).startsWith('0\r\n\r\n')) return;
          cuerpoFin = f < 0 ? fin + 9 : f + 7;
        } else cuerpoFin = fin + 4;
        if (buf.length < cuerpoFin) return;
        if (!cab.startsWith('HTTP/1.1 200')) fallos++;
        buf = buf.slice(cuerpoFin);
        pendiente = null;
        siguiente();
      }
    });
    s.on('error', reject);
    s.on('close', () => (pendiente ? reject(new Error(`conexión cerrada esperando ${pendiente}`)) : resolve()));
  });
  await Promise.all(Array.from({ length: conexiones }, una));
  return fallos;
}

// ---------- preparación ----------
function infoMaquina() {
  const cpu = os.cpus()[0]?.model ?? '?';
  const mem = (os.totalmem() / 2 ** 30).toFixed(1);
  const nucleo = execFileSync('uname', ['-r']).toString().trim();
  const nginxV = spawnSalida('nginx', ['-v']);
  return { nproc: execFileSync('nproc').toString().trim(), cpu, mem, nucleo, nginx: nginxV.trim(), wrk: spawnSalida('wrk', ['-v']).split('\n')[0].trim() };
}
function spawnSalida(p, a) {
  const r = spawnSync(p, a, { encoding: 'utf8' });
  return `${r.stdout ?? ''}${r.stderr ?? ''}`;
}

function configNginx(dir, puerto, raiz) {
  mkdirSync(dir, { recursive: true });
  const conf = path.join(dir, 'nginx.conf');
  writeFileSync(conf, `
${process.getuid?.() === 0 ? 'user root;' : ''}
worker_processes auto;
daemon off;
master_process on;
pid ${dir}/nginx.pid;
error_log ${dir}/error.log warn;
events { worker_connections 4096; }
http {
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  access_log off;
  sendfile on;
  tcp_nopush on;
  tcp_nodelay on;
  keepalive_timeout 65;
  keepalive_requests 1000000;
  client_body_temp_path ${dir}/cuerpos;
  proxy_temp_path ${dir}/proxy;
  fastcgi_temp_path ${dir}/fastcgi;
  uwsgi_temp_path ${dir}/uwsgi;
  scgi_temp_path ${dir}/scgi;
  server {
    listen 127.0.0.1:${puerto};
    root ${raiz};
    index index.html;
    add_header Cache-Control no-store;
    location /api/ {
      proxy_pass http://127.0.0.1:${PUERTO_MOTOR};
      proxy_http_version 1.1;
      proxy_buffering off;
      proxy_buffer_size 16k;
      proxy_buffers 4 16k;
      proxy_read_timeout 1h;
      client_max_body_size 101m;
    }
  }
  server {
    listen 127.0.0.1:${puerto === PUERTO_NGINX ? PUERTO_NGINX_OMISION : puerto + 2};
    location /api/ {
      proxy_pass http://127.0.0.1:${PUERTO_MOTOR};
      proxy_http_version 1.1;
      proxy_buffering off;
      proxy_read_timeout 1h;
    }
  }
}
`);
  return conf;
}

async function arrancarNginx(dir, puerto, raiz) {
  const conf = configNginx(dir, puerto, raiz);
  return lanzar('nginx', ['-e', path.join(dir, 'error.log'), '-p', dir, '-c', conf], {}, 'SIGTERM');
}

function entornoLanzador() {
  const home = path.join(trabajo, 'home');
  mkdirSync(home, { recursive: true });
  return { PATH: '/usr/bin:/bin', HOME: home, XDG_CONFIG_HOME: path.join(home, '.config'), TMPDIR: trabajo, BRISEL_WEB_NUBE: 'http://127.0.0.1:9' };
}
function arrancarLanzadorBanco() {
  return lanzar(BINARIO, ['--sin-navegador'], { env: entornoLanzador() });
}

// ---------- 5. arranque y huella ----------
async function medirArranque() {
  const lanzador = [], nginx = [];
  const raiz = path.join(trabajo, 'estaticos');
  for (let i = 0; i < R.arranque; i++) {
    let t0 = ahora();
    const l = arrancarLanzadorBanco();
    lanzador.push((await primeraRespuesta(PUERTO_LANZADOR, '/app/info', t0, l)) / 1e6);
    await parar(l);
    t0 = ahora();
    const n = await arrancarNginx(path.join(trabajo, `nginx-arranque-${i}`), PUERTO_NGINX_ARRANQUE, raiz);
    nginx.push((await primeraRespuesta(PUERTO_NGINX_ARRANQUE, '/', t0, n)) / 1e6);
    await parar(n, 'SIGTERM');
  }
  return { lanzador: resumen(lanzador), nginx: resumen(nginx) };
}

// La memoria de nginx entero: maestro y trabajadores.
function memoriaNginx(master) {
  const pids = [master.pid, ...hijosDe(master.pid)];
  return { rss: pids.reduce((s, pid) => s + estadoProc(pid).rss, 0), pss: pids.reduce((s, pid) => s + pss(pid), 0) };
}

async function medirHuella(lanzador, nginx) {
  await esperar(1000);
  const reposoL = estadoProc(lanzador.pid).rss;
  const pssL = pss(lanzador.pid);
  const { rss: reposoN, pss: pssN } = memoriaNginx(nginx);
  const rutas = ['/app/info', '/', '/marca.css', '/api/version'];
  const tras = [];
  for (let tanda = 0; tanda < 2; tanda++) {
    const fallos = await rafaga(PUERTO_LANZADOR, rutas, R.peticiones, 4);
    if (fallos) throw new Error(`${fallos} respuestas no 200 del lanzador`);
    await esperar(500);
    tras.push(estadoProc(lanzador.pid).rss);
  }
  const fallosN = await rafaga(PUERTO_NGINX, ['/', '/marca.css', '/api/version'], R.peticiones, 4);
  if (fallosN) throw new Error(`${fallosN} respuestas no 200 de nginx`);
  await esperar(500);
  const trasN = memoriaNginx(nginx).rss;
  const tamL = statSync(BINARIO).size;
  const tamN = statSync(execFileSync('sh', ['-c', 'command -v nginx']).toString().trim()).size;
  return { reposoL, reposoN, pssL, pssN, tras, trasN, tamL, tamN };
}

// ---------- 1. latencia del flujo ----------
async function flujoLatencia(puerto) {
  const retrasos = [];
  const r = await peticion(puerto, {
    ruta: `/api/chat?modo=latencia&lineas=${R.lineas}&cada=${CADA_US}`,
    alLinea: (linea, t) => { const m = /"t":(\d+)/.exec(linea); if (m) retrasos.push(Number(t - BigInt(m[1])) / 1000); },
  });
  if (r.estado !== 200 || !r.completo || retrasos.length !== R.lineas) throw new Error(`flujo de latencia incompleto por ${puerto}: ${r.estado} ${retrasos.length}`);
  return { med: mediana(retrasos), p99: percentil(retrasos, 0.99) };
}

const CAMINOS = [['directo', PUERTO_MOTOR], ['lanzador', PUERTO_LANZADOR], ['nginx', PUERTO_NGINX]];
// Rondas con el orden de los caminos rotado, para que la deriva de la máquina no favorezca a uno.
async function porRondas(rondas, medir, caminos = CAMINOS) {
  const res = Object.fromEntries(caminos.map(([n]) => [n, []]));
  for (let i = 0; i < rondas; i++)
    for (let j = 0; j < caminos.length; j++) {
      const [nombre, puerto] = caminos[(i + j) % caminos.length];
      res[nombre].push(await medir(puerto, nombre));
    }
  return res;
}

async function medirLatencia() {
  const crudo = await porRondas(R.latencia, flujoLatencia);
  const out = {};
  for (const [n, rs] of Object.entries(crudo)) out[n] = { med: resumen(rs.map((r) => r.med)), p99: resumen(rs.map((r) => r.p99)) };
  // Retraso añadido por ronda: cada proxy frente al directo de la misma ronda.
  const anadido = (n) => resumen(crudo[n].map((r, i) => r.med - crudo.directo[i].med));
  out.anadidoLanzador = anadido('lanzador');
  out.anadidoNginx = anadido('nginx');
  out.rondasPeores = crudo.lanzador.filter((r, i) => r.med > crudo.nginx[i].med).length;
  return out;
}

// ---------- 2. caudal ----------
async function medirCaudal() {
  const bytes = R.mibCaudal * 2 ** 20;
  const cpu = { lanzador: [], nginx: [], 'nginx-omision': [] };
  const crudo = await porRondas(R.caudal, async (puerto, nombre) => {
    const pids = pidsDe(nombre);
    const c0 = cpuMs(pids);
    const salida = (await ejecutar('curl', ['-s', '-o', '/dev/null', '-w', '%{http_code} %{size_download} %{time_total}',
      '-H', 'Content-Type: application/json', '-H', `Host: 127.0.0.1:${puerto}`, '-d', '{}',
      `http://127.0.0.1:${puerto}/api/chat?modo=caudal&bytes=${bytes}`])).split(' ');
    if (salida[0] !== '200' || Number(salida[1]) !== bytes) throw new Error(`caudal incompleto por ${puerto}: ${salida}`);
    if (pids.length) cpu[nombre].push(((cpuMs(pids) - c0) / bytes) * 2 ** 30); // ms de CPU por GiB
    return bytes / 2 ** 20 / Number(salida[2]);
  }, [...CAMINOS, ['nginx-omision', PUERTO_NGINX_OMISION]]);
  const out = Object.fromEntries(Object.entries(crudo).map(([n, xs]) => [n, resumen(xs)]));
  out.cpuLanzador = resumen(cpu.lanzador);
  out.cpuNginx = resumen(cpu.nginx);
  out.cpuNginxOmision = resumen(cpu['nginx-omision']);
  out.razonNginxOmision = resumen(crudo.lanzador.map((x, i) => x / crudo['nginx-omision'][i]));
  out.razonNginx = resumen(crudo.lanzador.map((x, i) => x / crudo.nginx[i]));
  out.razonDirecto = resumen(crudo.lanzador.map((x, i) => x / crudo.directo[i]));
  return out;
}

// ---------- 3. cuerpo de 100 MiB ----------
function archivoCuerpo() {
  const ruta = path.join(trabajo, 'cuerpo.json');
  const total = R.mibCuerpo * 2 ** 20;
  const inicio = Buffer.from('{"model":"banco","stream":true,"messages":[{"role":"user","content":"');
  const final = Buffer.from('"}]}');
  const fd = openSync(ruta, 'w');
  writeSync(fd, inicio);
  const bloque = Buffer.alloc(1 << 20, 'a');
  let quedan = total - inicio.length - final.length;
  while (quedan > 0) { const n = Math.min(quedan, bloque.length); writeSync(fd, bloque, 0, n); quedan -= n; }
  writeSync(fd, final);
  closeSync(fd);
  return { ruta, total };
}

async function medirCuerpo() {
  const { ruta, total } = archivoCuerpo();
  const memoria = { lanzador: [], nginx: [] };
  const cpu = { lanzador: [], nginx: [] };
  const crudo = await porRondas(R.cuerpo, async (puerto, nombre) => {
    const pids = pidsDe(nombre);
    const antes = pids.map((p) => { reiniciarPico(p); return estadoProc(p).rss; });
    const c0 = cpuMs(pids);
    const salida = (await ejecutar('curl', ['-s', '-X', 'POST', '-T', ruta, '-H', 'Expect:', '-H', 'Content-Type: application/json',
      '-w', '\n%{http_code} %{time_total}', `http://127.0.0.1:${puerto}/api/chat?modo=cuerpo`])).split('\n');
    const [codigo, segundos] = salida[1].split(' ');
    if (codigo !== '200' || JSON.parse(salida[0]).recibidos !== total) throw new Error(`cuerpo incompleto por ${nombre}: ${salida}`);
    if (pids.length) {
      // El mayor crecimiento de un proceso (en nginx, el trabajador que atendió la petición).
      const crec = Math.max(...pids.map((p, i) => estadoProc(p).hwm - antes[i]));
      memoria[nombre].push(crec / 1024);
      cpu[nombre].push(cpuMs(pids) - c0);
    }
    return Number(segundos) * 1000;
  });
  rmSync(ruta);
  const out = Object.fromEntries(Object.entries(crudo).map(([n, xs]) => [n, resumen(xs)]));
  out.memLanzador = resumen(memoria.lanzador);
  out.memNginx = resumen(memoria.nginx);
  out.cpuLanzador = resumen(cpu.lanzador);
  out.cpuNginx = resumen(cpu.nginx);
  out.razonNginx = resumen(crudo.lanzador.map((x, i) => x / crudo.nginx[i]));
  out.razonDirecto = resumen(crudo.lanzador.map((x, i) => x / crudo.directo[i]));
  out.mib = R.mibCuerpo;
  return out;
}

// ---------- 4. archivos estáticos con wrk ----------
// Peticiones por segundo y µs de CPU del servidor por petición.
async function wrk(camino, ruta, conexiones) {
  const puerto = camino === 'lanzador' ? PUERTO_LANZADOR : PUERTO_NGINX;
  const hilos = conexiones > 1 ? 2 : 1;
  const pids = pidsDe(camino);
  const c0 = cpuMs(pids);
  const salida = await ejecutar('wrk', [`-t${hilos}`, `-c${conexiones}`, `-d${R.segWrk}s`, `http://127.0.0.1:${puerto}${ruta}`]);
  if (/Non-2xx/.test(salida) || /Socket errors/.test(salida)) throw new Error(`wrk con errores contra ${puerto}${ruta}:\n${salida}`);
  const total = Number(/(\d+) requests in/.exec(salida)[1]);
  return { ps: Number(/Requests\/sec:\s+([\d.]+)/.exec(salida)[1]), cpu: ((cpuMs(pids) - c0) * 1000) / total };
}

async function medirEstaticos() {
  const out = [];
  for (const ruta of ['/', '/marca.css'])
    for (const c of [1, 50]) {
      const l = [], n = [];
      for (let i = 0; i < R.wrk; i++) {
        if (i % 2) { n.push(await wrk('nginx', ruta, c)); l.push(await wrk('lanzador', ruta, c)); }
        else { l.push(await wrk('lanzador', ruta, c)); n.push(await wrk('nginx', ruta, c)); }
      }
      out.push({
        ruta, c,
        lanzador: resumen(l.map((x) => x.ps)), nginx: resumen(n.map((x) => x.ps)),
        razon: resumen(l.map((x, i) => x.ps / n[i].ps)),
        cpuLanzador: resumen(l.map((x) => x.cpu)), cpuNginx: resumen(n.map((x) => x.cpu)),
      });
    }
  return out;
}

// ---------- 6. concurrencia ----------
// La misma línea que escribe lineaFlujo en motor_rapido.c.
function lineaFlujo(id, k, total) {
  if (k === total) return `{"model":"banco","id":${id},"done":true}\n`;
  const largo = ((id * 7 + k * 13) % 97) + 1;
  let c = '';
  for (let j = 0; j < largo; j++) c += String.fromCharCode(97 + ((id + k + j) % 26));
  return `{"model":"banco","id":${id},"i":${k},"message":{"role":"assistant","content":"${c}"},"done":false}\n`;
}
const esperado = Array.from({ length: FLUJOS }, (_, id) => {
  let s = '';
  for (let k = 0; k <= LINEAS_FLUJO; k++) s += lineaFlujo(id, k, LINEAS_FLUJO);
  return s;
});

async function concurrencia(puerto, nombre) {
  const t0 = ahora();
  const pids = pidsDe(nombre);
  const c0 = cpuMs(pids);
  let hilosMax = 0;
  const vigia = nombre === 'lanzador'
    ? setInterval(() => { hilosMax = Math.max(hilosMax, estadoProc(procesos.lanzador.pid).hilos); }, 50) : null;
  const rs = await Promise.all(Array.from({ length: FLUJOS }, (_, id) =>
    peticion(puerto, { ruta: `/api/chat?modo=flujo&id=${id}&lineas=${LINEAS_FLUJO}&cada=${CADA_FLUJO_US}` })));
  if (vigia) clearInterval(vigia);
  const ms = Number(ahora() - t0) / 1e6;
  const buenos = rs.filter((r, id) => r.estado === 200 && r.completo && r.cuerpo.toString('latin1') === esperado[id]).length;
  return { ms, buenos, hilosMax, cpu: cpuMs(pids) - c0 };
}

async function medirConcurrencia() {
  const crudo = await porRondas(R.concurrencia, concurrencia);
  const out = {};
  for (const [n, rs] of Object.entries(crudo)) out[n] = { ms: resumen(rs.map((r) => r.ms)), buenos: Math.min(...rs.map((r) => r.buenos)) };
  out.hilosMax = Math.max(...crudo.lanzador.map((r) => r.hilosMax));
  out.cpuLanzador = resumen(crudo.lanzador.map((r) => r.cpu));
  out.cpuNginx = resumen(crudo.nginx.map((r) => r.cpu));
  out.razonNginx = resumen(crudo.lanzador.map((r, i) => r.ms / crudo.nginx[i].ms));
  out.razonDirecto = resumen(crudo.lanzador.map((r, i) => r.ms / crudo.directo[i].ms));
  return out;
}

// ---------- informe ----------
function informe(m, r) {
  const L = [];
  const kb = (x) => `${(x / 1024).toFixed(1)} MiB`;
  L.push(`# Banco del lanzador — ${new Date().toISOString().replace(/\..*/, '')} UTC${RAPIDO ? ' (pasada rápida)' : ''}`, '');
  L.push(`Máquina: ${m.nproc} núcleos, ${m.cpu}, ${m.mem} GiB, Linux ${m.nucleo}; ${m.nginx}; ${m.wrk}.`);
  L.push('Cifras: mediana de las rondas (mínimo–máximo de las rondas). Razón = lanzador / referencia, ronda a ronda.', '');
  const lat = r.latencia;
  if (lat) {
  L.push(`## 1. Latencia del flujo (${R.lineas} líneas, una cada ${CADA_US / 1000} ms; ${R.latencia} rondas)`, '');
  L.push('| Camino | Retraso por línea, mediana (µs) | p99 (µs) |', '|---|---|---|');
  for (const n of ['directo', 'lanzador', 'nginx']) L.push(`| ${n} | ${conSpread(lat[n].med)} | ${conSpread(lat[n].p99)} |`);
  L.push('', `Retraso añadido sobre el directo: lanzador ${conSpread(lat.anadidoLanzador)} µs, nginx ${conSpread(lat.anadidoNginx)} µs.`, '');
  }
  const cau = r.caudal;
  if (cau) {
  L.push(`## 2. Caudal del flujo (${R.mibCaudal} MiB de NDJSON; ${R.caudal} rondas)`, '');
  L.push('| Camino | MiB/s |', '|---|---|');
  for (const n of ['directo', 'lanzador', 'nginx']) L.push(`| ${n} | ${conSpread(cau[n])} |`);
  L.push(`| nginx con proxy_buffer_size por omisión | ${conSpread(cau['nginx-omision'])} |`);
  L.push('', `Razón lanzador/nginx ${conSpread(cau.razonNginx, 2)}; lanzador/nginx por omisión ${conSpread(cau.razonNginxOmision, 2)}; lanzador/directo ${conSpread(cau.razonDirecto, 2)}.`);
  L.push(`CPU del proxy por GiB: lanzador ${conSpread(cau.cpuLanzador)} ms, nginx ${conSpread(cau.cpuNginx)} ms, nginx por omisión ${conSpread(cau.cpuNginxOmision)} ms.`, '');
  }
  const cu = r.cuerpo;
  if (cu) {
  L.push(`## 3. Cuerpo de ${cu.mib} MiB hacia el motor (${R.cuerpo} rondas)`, '');
  L.push('| Camino | Tiempo (ms) | Crecimiento del pico de memoria (MiB) |', '|---|---|---|');
  L.push(`| directo | ${conSpread(cu.directo)} | — |`);
  L.push(`| lanzador | ${conSpread(cu.lanzador)} | ${conSpread(cu.memLanzador, 1)} |`);
  L.push(`| nginx | ${conSpread(cu.nginx)} | ${conSpread(cu.memNginx, 1)} (trabajador; el cuerpo va a un archivo temporal) |`);
  L.push('', `Razón de tiempos lanzador/nginx ${conSpread(cu.razonNginx, 2)}; lanzador/directo ${conSpread(cu.razonDirecto, 2)}.`);
  L.push(`CPU del proxy por petición: lanzador ${conSpread(cu.cpuLanzador)} ms, nginx ${conSpread(cu.cpuNginx)} ms.`, '');
  }
  if (r.estaticos) {
  L.push(`## 4. Archivos estáticos con wrk (${R.segWrk} s por medida; ${R.wrk} rondas)`, '');
  L.push('| Ruta | Conexiones | Lanzador (pet/s) | nginx (pet/s) | Razón | CPU por petición, lanzador / nginx (µs) |', '|---|---|---|---|---|---|');
  for (const e of r.estaticos) L.push(`| ${e.ruta} | ${e.c} | ${conSpread(e.lanzador)} | ${conSpread(e.nginx)} | ${conSpread(e.razon, 2)} | ${conSpread(e.cpuLanzador)} / ${conSpread(e.cpuNginx)} |`);
  L.push('');
  }
  const a = r.arranque, h = r.huella;
  if (a || h) {
  L.push(`## 5. Arranque y huella${a ? ` (${R.arranque} arranques)` : ''}`, '');
  L.push('| Medida | Lanzador | nginx |', '|---|---|---|');
  if (a) L.push(`| exec → primera respuesta 200 (ms) | ${conSpread(a.lanzador, 1)} | ${conSpread(a.nginx, 1)} |`);
  if (h) {
    L.push(`| memoria en reposo, PSS | ${kb(h.pssL)} | ${kb(h.pssN)} (maestro + trabajadores); razón ${(h.pssL / h.pssN).toFixed(2)} |`);
    L.push(`| memoria residente en reposo (RSS) | ${kb(h.reposoL)} | ${kb(h.reposoN)} (suma de los tres: las páginas compartidas cuentan tres veces) |`);
    L.push(`| tras ${R.peticiones} peticiones | ${kb(h.tras[0])} | ${kb(h.trasN)} |`);
    L.push(`| tras ${2 * R.peticiones} peticiones | ${kb(h.tras[1])} | — |`);
    L.push(`| tamaño del binario | ${(h.tamL / 1024).toFixed(0)} KiB | ${(h.tamN / 1024).toFixed(0)} KiB (sin sus bibliotecas) |`);
  }
  L.push('');
  }
  const co = r.concurrencia;
  if (co) {
  L.push(`## 6. Concurrencia (${FLUJOS} chats a la vez, ${LINEAS_FLUJO} líneas cada ${CADA_FLUJO_US / 1000} ms; ${R.concurrencia} rondas)`, '');
  L.push('| Camino | Tiempo total (ms) | Flujos íntegros y en orden |', '|---|---|---|');
  for (const n of ['directo', 'lanzador', 'nginx']) L.push(`| ${n} | ${conSpread(co[n].ms)} | ${co[n].buenos}/${FLUJOS} |`);
  L.push('', `Razón de tiempos lanzador/nginx ${conSpread(co.razonNginx, 2)}; lanzador/directo ${conSpread(co.razonDirecto, 2)}; hilos del lanzador como mucho ${co.hilosMax}.`);
  L.push(`CPU del proxy por ronda: lanzador ${conSpread(co.cpuLanzador)} ms, nginx ${conSpread(co.cpuNginx)} ms.`, '');
  }
  L.push(...objetivos(r));
  return L.join('\n');
}

// Cada objetivo se da por cumplido solo si se cumple en todas las rondas, no en la mejor.
function objetivos(r) {
  const filas = [];
  const fila = (que, cumplido, dato) => filas.push(`| ${que} | ${cumplido ? 'cumplido' : '**no cumplido**'} | ${dato} |`);
  const lat = r.latencia;
  if (lat) fila('latencia añadida no peor que nginx', lat.rondasPeores === 0,
    `peor que nginx en ${lat.rondasPeores} de ${lat.anadidoLanzador.n} rondas`);
  if (r.caudal) fila('caudal al menos el de nginx', r.caudal.razonNginx.min >= 1, `razón mínima ${fmt(r.caudal.razonNginx.min, 2)}`);
  if (r.cuerpo) fila('cuerpo de 100 MiB: cerca de una copia', r.cuerpo.memLanzador.max <= 1.1 * r.cuerpo.mib,
    `crecimiento máximo ${fmt(r.cuerpo.memLanzador.max, 1)} MiB`);
  if (r.estaticos) {
    const peor = Math.min(...r.estaticos.map((e) => e.razon.min));
    fila('estáticos dentro de ×2 de nginx', peor >= 0.5, `razón mínima ${fmt(peor, 2)}`);
  }
  if (r.huella) {
    const crec = (r.huella.tras[1] - r.huella.tras[0]) / 1024;
    fila('sin crecimiento de memoria con las peticiones', crec <= 1, `${fmt(crec, 1)} MiB en la segunda tanda`);
  }
  if (r.concurrencia) fila('200 chats a la vez íntegros y en orden', r.concurrencia.lanzador.buenos === FLUJOS,
    `${r.concurrencia.lanzador.buenos}/${FLUJOS} en la peor ronda`);
  if (!filas.length) return [];
  return ['## Objetivos (en todas las rondas)', '', '| Objetivo | Estado | Dato |', '|---|---|---|', ...filas, ''];
}

// ---------- principal ----------
async function principal() {
  const maquina = infoMaquina();
  const motor = lanzar(MOTOR, [String(PUERTO_MOTOR)]);
  const raiz = path.join(trabajo, 'estaticos');
  await primeraRespuesta(PUERTO_MOTOR, '/api/version', ahora(), motor);

  // Los archivos de nginx: web/ y la página montada, tal como la sirve el lanzador.
  const r = {};
  {
    const l = arrancarLanzadorBanco();
    await primeraRespuesta(PUERTO_LANZADOR, '/app/info', ahora(), l);
    cpSync(path.join(RAIZ, 'web'), raiz, { recursive: true });
    execFileSync('curl', ['-sf', '-o', path.join(raiz, 'index.html'), `http://127.0.0.1:${PUERTO_LANZADOR}/`]);
    execFileSync('chmod', ['-R', 'a+rX', trabajo]);
    await parar(l);
  }
  if (toca('arranque')) {
    log('· arranque');
    r.arranque = await medirArranque();
  }

  const lanzador = arrancarLanzadorBanco();
  await primeraRespuesta(PUERTO_LANZADOR, '/app/info', ahora(), lanzador);
  const nginx = await arrancarNginx(path.join(trabajo, 'nginx'), PUERTO_NGINX, raiz);
  await primeraRespuesta(PUERTO_NGINX, '/', ahora(), nginx);
  procesos.lanzador = lanzador;
  procesos.nginx = nginx;
  // Como la página: un latido cada 20 s, o el vigilante cierra el lanzador a los 90 s.
  const latir = () => peticion(PUERTO_LANZADOR, { metodo: 'GET', ruta: '/app/latido', cuerpo: '' }).catch(() => {});
  const latido = setInterval(latir, 20000);
  latir();
  // Mismos bytes por los dos caminos.
  for (const ruta of ['/', '/marca.css']) {
    const a = execFileSync('curl', ['-sf', `http://127.0.0.1:${PUERTO_LANZADOR}${ruta}`]);
    const b = execFileSync('curl', ['-sf', `http://127.0.0.1:${PUERTO_NGINX}${ruta}`]);
    if (!a.equals(b)) throw new Error(`${ruta} no es igual por el lanzador y por nginx`);
  }

  if (toca('huella')) {
    log('· huella');
    r.huella = await medirHuella(lanzador, nginx);
  }
  if (toca('latencia')) {
    log('· latencia');
    r.latencia = await medirLatencia();
  }
  if (toca('caudal')) {
    log('· caudal');
    r.caudal = await medirCaudal();
  }
  if (toca('cuerpo')) {
    log('· cuerpo');
    r.cuerpo = await medirCuerpo();
  }
  if (toca('estaticos')) {
    log('· estaticos');
    r.estaticos = await medirEstaticos();
  }
  if (toca('concurrencia')) {
    log('· concurrencia');
    r.concurrencia = await medirConcurrencia();
  }
  clearInterval(latido);
  if (lanzador.exitCode !== null || lanzador.signalCode !== null) throw new Error('el lanzador terminó durante el banco');

  const texto = informe(maquina, r);
  if (INFORME) writeFileSync(INFORME, texto + '\n');
  if (INFORME) writeFileSync(INFORME.replace(/\.md$/, '') + '.json', JSON.stringify({ maquina, rondas: R, r }, null, 1));
  console.log(texto);
}

try {
  await principal();
} finally {
  const fines = [...hijos].map((p) => p.fin);
  limpiar();
  await Promise.race([Promise.all(fines), esperar(5000)]);
  rmSync(trabajo, { recursive: true, force: true });
}
