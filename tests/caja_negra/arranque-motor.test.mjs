// Búsqueda, arranque y comprobación del motor local (/app/arrancar-motor y la comprobación
// del arranque), con el motor falso y el programa "ollama" falso de tests/falsos.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readlinkSync, symlinkSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { RAIZ, BINARIO, arrancarLanzador, carpetaDePrueba, pedir, esperar } from '../comun/lanzador.mjs';
import { arrancarMotorFalso } from '../falsos/motor.mjs';
import { saltarSiFalta } from '../comun/saltos.mjs';

const OLLAMA_FALSO = path.join(RAIZ, 'tests/falsos/ollama');
const DIR_NODE = path.dirname(process.execPath);
const RUTAS_FIJAS = ['/usr/local/bin/ollama', '/usr/bin/ollama'];
const hayMotorEnElSistema = RUTAS_FIJAS.some((r) => existsSync(r));

// Vivo o sin recoger: kill(0) solo falla cuando el proceso ya no existe en absoluto.
function existe(pid) {
  try { process.kill(pid, 0); return true; } catch (e) { return e.code === 'EPERM'; }
}

// Terminado aunque nadie lo haya recogido aún (huérfano de un lanzador ya parado).
function terminado(pid) {
  if (!existe(pid)) return true;
  try { return /^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8')); } catch { return false; }
}

// Los hijos sobreviven al lanzador: cada prueba mata los suyos para dejar libre el puerto del motor.
const hijos = new Set();
const registros = [];
async function acabarConLosHijos() {
  for (const leer of registros) leer();
  for (const pid of hijos) try { process.kill(pid, 'SIGKILL'); } catch { /* ya no está */ }
  await hastaQue(() => [...hijos].every(terminado), { ms: 10000, que: 'el fin de los hijos' });
  hijos.clear();
}
after(acabarConLosHijos);

async function hastaQue(cond, { ms = 30000, que = 'la condición' } = {}) {
  const limite = Date.now() + ms;
  while (!(await cond())) {
    if (Date.now() > limite) throw new Error(`no se cumplió ${que} en ${ms} ms`);
    await esperar(50);
  }
}

// Una carpeta con el "ollama" falso primero en PATH y un registro de sus arranques.
function preparar({ modo, retraso } = {}) {
  const carpeta = carpetaDePrueba();
  symlinkSync(OLLAMA_FALSO, path.join(carpeta.bin, 'ollama'));
  const registro = path.join(carpeta.dir, 'arranques.txt');
  const env = { PATH: `${carpeta.bin}:${DIR_NODE}:/usr/local/bin:/usr/bin:/bin`, MOTOR_FALSO_REGISTRO: registro };
  if (modo) env.MOTOR_FALSO_MODO = modo;
  if (retraso) env.MOTOR_FALSO_RETRASO = String(retraso);
  const arranques = () => {
    if (!existsSync(registro)) return [];
    return readFileSync(registro, 'utf8').split('\n').filter(Boolean).map((l) => {
      const [pid, ...args] = l.split(' ');
      hijos.add(Number(pid));
      return { pid: Number(pid), args };
    });
  };
  registros.push(arranques);
  return { carpeta, env, arranques };
}

// Con GET, como la página: la ruta no admite otro método.
const arrancarMotor = (puerto) => pedir(puerto, { ruta: '/app/arrancar-motor', ms: 120000 });
const sondas = (motor) => motor.peticiones.filter((p) => p.ruta === '/api/version').length;

test('con el motor ya en marcha: {"ok":true} tras una sola sonda y nada se inicia', async () => {
  const motor = await arrancarMotorFalso();
  const { carpeta, env, arranques } = preparar();
  const l = await arrancarLanzador({ carpeta, env });
  try {
    await motor.esperarPeticion('/api/version'); // la comprobación del arranque
    const antes = sondas(motor);
    const r = await arrancarMotor(l.puerto);
    assert.equal(r.estado, 200);
    assert.equal(r.texto, '{"ok":true}\n');
    assert.equal(r.cabeceras['content-type'], 'text/plain; charset=utf-8');
    assert.equal(sondas(motor), antes + 1);

    // Con el 200 y las cabeceras basta: el cuerpo de la sonda ni se espera.
    motor.responder({ ruta: '/api/version', json: { version: '0.9.0' }, colgar: true });
    assert.equal((await arrancarMotor(l.puerto)).texto, '{"ok":true}\n');
    assert.deepEqual(arranques(), []);
  } finally {
    await l.parar();
    await motor.cerrar();
    await acabarConLosHijos();
  }
});

test('una sonda con otro estado que 200 cuenta como parado: se inicia el programa, que sin puerto termina y se recoge', async () => {
  const motor = await arrancarMotorFalso();
  motor.responder({ ruta: '/api/version', estado: 500, json: { error: 'cargando' } });
  const { carpeta, env, arranques } = preparar();
  const l = await arrancarLanzador({ carpeta, env });
  try {
    await hastaQue(() => arranques().length === 1, { que: 'el arranque de "ollama serve"' });
    const [hijo] = arranques();
    assert.deepEqual(hijo.args, ['serve']);
    // El puerto ya es del motor falso: el hijo termina y el lanzador lo recoge (no queda zombi).
    await hastaQue(() => !existe(hijo.pid), { que: 'la recogida del hijo' });
    assert.equal((await arrancarMotor(l.puerto)).texto, '{"ok":true}\n');
    assert.equal(arranques().length, 1);
  } finally {
    await l.parar();
    await motor.cerrar();
    await acabarConLosHijos();
  }
});

test('sin programa en ningún sitio: {"ok":false} sin esperar y ollamaInstalado false',
  { skip: hayMotorEnElSistema && 'hay un motor instalado en una ruta fija de esta máquina' }, async () => {
    const carpeta = carpetaDePrueba();
    const l = await arrancarLanzador({ carpeta, env: { PATH: `${carpeta.bin}:/usr/bin:/bin` } });
    try {
      const info = JSON.parse((await pedir(l.puerto, { ruta: '/app/info' })).texto);
      assert.equal(info.ollamaInstalado, false);
      const inicio = Date.now();
      const r = await arrancarMotor(l.puerto);
      assert.equal(r.texto, '{"ok":false}\n');
      // Una sola sonda rechazada, sin los 30 intentos que siguen a un arranque.
      assert.ok(Date.now() - inicio < 10000, `tardó ${Date.now() - inicio} ms`);
    } finally {
      await l.parar();
    }
  });

test('un "ollama" en la carpeta de trabajo no se busca por un elemento vacío o relativo de PATH',
  { skip: hayMotorEnElSistema && 'hay un motor instalado en una ruta fija de esta máquina' }, async () => {
    for (const elementos of [['BIN', '/usr/bin', '/bin', ''], ['', 'BIN', '/usr/bin'], ['BIN', '', '/bin'], ['.', '/usr/bin'], ['sub', '/bin']]) {
      const carpeta = carpetaDePrueba();
      const trabajo = path.join(carpeta.dir, 'trabajo');
      const marca = path.join(carpeta.dir, 'iniciado');
      for (const dir of [trabajo, path.join(trabajo, 'sub')]) {
        mkdirSync(dir, { recursive: true });
        writeFileSync(path.join(dir, 'ollama'), `#!/bin/sh\ntouch "${marca}"\n`, { mode: 0o755 });
      }
      const PATH = elementos.map((e) => (e === 'BIN' ? carpeta.bin : e)).join(':');
      const l = await arrancarLanzador({ carpeta, cwd: trabajo, env: { PATH } });
      try {
        assert.equal(JSON.parse((await pedir(l.puerto, { ruta: '/app/info' })).texto).ollamaInstalado, false, PATH);
        assert.equal((await arrancarMotor(l.puerto)).texto, '{"ok":false}\n', PATH);
        assert.equal(existsSync(marca), false, `se inició el "ollama" de la carpeta de trabajo con PATH=${PATH}`);
      } finally {
        await l.parar();
      }
    }
  });

test('programa en PATH: se inicia con "serve" al arrancar, sin E/S, con el entorno y la carpeta del lanzador, y sobrevive al lanzador', async () => {
  const { carpeta, env, arranques } = preparar();
  const l = await arrancarLanzador({ carpeta, env });
  try {
    await hastaQue(() => arranques().length === 1, { que: 'el arranque de "ollama serve"' });
    const [hijo] = arranques(); // escribió el registro: recibió el entorno del lanzador
    assert.deepEqual(hijo.args, ['serve']);
    if (existsSync('/proc/self/fd')) {
      for (const fd of [0, 1, 2]) assert.equal(readlinkSync(`/proc/${hijo.pid}/fd/${fd}`), '/dev/null');
      assert.equal(readlinkSync(`/proc/${hijo.pid}/cwd`), process.cwd());
    }
    await hastaQue(async () => (await pedir(l.puerto, { ruta: '/api/version' })).estado === 200, { que: 'la respuesta del motor' });
    assert.equal((await arrancarMotor(l.puerto)).texto, '{"ok":true}\n');
    assert.equal(arranques().length, 1);
    const info = JSON.parse((await pedir(l.puerto, { ruta: '/app/info' })).texto);
    assert.equal(info.ollamaInstalado, true);

    await l.parar();
    assert.ok(existe(hijo.pid), 'el motor debe seguir en marcha sin el lanzador');
  } finally {
    await l.parar();
    await acabarConLosHijos();
  }
});

test('un programa que nunca contesta: {"ok":false} tras unos 15 s y el hijo sigue en marcha', async () => {
  const { carpeta, env, arranques } = preparar({ modo: 'mudo' });
  const l = await arrancarLanzador({ carpeta, env });
  try {
    await hastaQue(() => arranques().length === 1, { que: 'el arranque del inicio' });
    const inicio = Date.now();
    const r = await arrancarMotor(l.puerto);
    assert.equal(r.texto, '{"ok":false}\n');
    // 30 sondas con 500 ms entre una y otra.
    assert.ok(Date.now() - inicio >= 14000, `tardó solo ${Date.now() - inicio} ms`);
    const suyos = arranques();
    assert.equal(suyos.length, 2); // el del inicio y el de esta petición
    for (const h of suyos) assert.ok(existe(h.pid), `el hijo ${h.pid} debe seguir en marcha`);
  } finally {
    await l.parar();
    await acabarConLosHijos();
  }
});

test('dos peticiones a la vez: las dos contestan cuando el motor contesta y solo un hijo se queda con el puerto', async () => {
  const { carpeta, env, arranques } = preparar({ retraso: 2000 });
  const l = await arrancarLanzador({ carpeta, env });
  try {
    const [a, b] = await Promise.all([arrancarMotor(l.puerto), arrancarMotor(l.puerto)]);
    assert.equal(a.texto, '{"ok":true}\n');
    assert.equal(b.texto, '{"ok":true}\n');
    assert.ok(arranques().length >= 2);
    await hastaQue(() => arranques().filter((h) => existe(h.pid)).length === 1, { que: 'el fin de los hijos sobrantes' });
  } finally {
    await l.parar();
    await acabarConLosHijos();
  }
});

// Para poner un archivo en una ruta fija sin tocar el sistema: un tmpfs sobre /usr/local/bin
// en un espacio de montajes propio del lanzador.
const puedeMontar = spawnSync('unshare', ['-m', 'true']).status === 0;

test('un archivo sin permiso de ejecución en una ruta fija cuenta como instalado, pero iniciarlo falla',
  { skip: saltarSiFalta(!puedeMontar, 'sin permiso para crear un espacio de montajes (unshare -m)') }, async () => {
    const carpeta = carpetaDePrueba();
    const guion = 'mount -t tmpfs tmpfs /usr/local/bin && : > /usr/local/bin/ollama && chmod 644 /usr/local/bin/ollama && exec "$0" --sin-navegador';
    const proc = spawn('unshare', ['-m', 'sh', '-c', guion, BINARIO], {
      env: { PATH: `${carpeta.bin}:/usr/bin:/bin`, HOME: path.join(carpeta.dir, 'home') },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let salida = '';
    proc.stdout.on('data', (d) => (salida += d));
    proc.stderr.on('data', (d) => (salida += d));
    try {
      await hastaQue(() => /funcionando en http:\/\/127\.0\.0\.1:(\d+)/.test(salida), { ms: 10000, que: `el cartel (${salida})` });
      const puerto = Number(/127\.0\.0\.1:(\d+)/.exec(salida)[1]);
      const info = JSON.parse((await pedir(puerto, { ruta: '/app/info' })).texto);
      assert.equal(info.ollamaInstalado, true);
      const inicio = Date.now();
      assert.equal((await arrancarMotor(puerto)).texto, '{"ok":false}\n');
      assert.ok(Date.now() - inicio < 10000, `tardó ${Date.now() - inicio} ms`);
    } finally {
      proc.kill('SIGKILL');
    }
  });
