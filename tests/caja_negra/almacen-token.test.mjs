// Dónde guarda el lanzador el token del dispositivo: en el Secret Service cuando hay uno (aquí un
// bus de sesión propio con gnome-keyring, con su HOME aparte) y si no en el archivo cuenta.json.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync, statSync, chmodSync, rmSync, symlinkSync, lstatSync,
  readlinkSync, chownSync, readdirSync } from 'node:fs';
import { arrancarLanzador, carpetaDePrueba, pedir, esperar } from '../comun/lanzador.mjs';
import { arrancarNubeFalsa } from '../falsos/nube.mjs';
import { saltarSiFalta } from '../comun/saltos.mjs';

async function esperarQue(cond, ms = 15000) {
  const limite = Date.now() + ms;
  while (!(await cond())) {
    if (Date.now() > limite) throw new Error('no llegó a cumplirse');
    await esperar(20);
  }
}

// Un bus de sesión propio con gnome-keyring desbloqueado; se para matando el proceso que lo sostiene.
async function arrancarLlavero(carpeta) {
  const home = path.join(carpeta.dir, 'home');
  const run = path.join(carpeta.dir, 'run');
  mkdirSync(run, { mode: 0o700 });
  const env = {
    PATH: '/usr/bin:/bin', HOME: home, XDG_RUNTIME_DIR: run,
    XDG_CONFIG_HOME: path.join(home, '.config'), XDG_DATA_HOME: path.join(home, '.local', 'share'),
  };
  const guion = 'echo pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; ' +
    'echo "BUS=$DBUS_SESSION_BUS_ADDRESS PID=$$"; exec sleep 100000';
  const proc = spawn('dbus-run-session', ['--', 'sh', '-c', guion], { env, stdio: ['ignore', 'pipe', 'ignore'] });
  let salida = '';
  await new Promise((ok, mal) => {
    proc.stdout.on('data', (d) => { salida += d; if (salida.includes('\n')) ok(); });
    proc.on('exit', () => mal(new Error('dbus-run-session terminó antes de tiempo')));
  });
  const [, bus, pid] = /BUS=(\S+) PID=(\d+)/.exec(salida);
  const fin = new Promise((ok) => proc.on('exit', ok));
  const llavero = {
    env: { ...env, DBUS_SESSION_BUS_ADDRESS: bus },
    // secret-tool con el mismo bus: la entrada del lanzador, o null si no está.
    leer: () => {
      const r = spawnSync('secret-tool', ['lookup', 'service', 'Brisel', 'account', 'cuenta'], { env: llavero.env, encoding: 'utf8' });
      return r.status === 0 ? r.stdout : null;
    },
    entradas: () => {
      const r = spawnSync('secret-tool', ['search', '--all', 'service', 'Brisel', 'account', 'cuenta'], { env: llavero.env, encoding: 'utf8' });
      return (r.stdout + r.stderr).split('\n').filter((l) => l.startsWith('[/')).length;
    },
    guardar: (token) => {
      const r = spawnSync('secret-tool', ['store', '--label=Brisel', 'service', 'Brisel', 'account', 'cuenta'], { env: llavero.env, input: token });
      assert.equal(r.status, 0);
    },
    parar: async () => { process.kill(Number(pid), 'SIGTERM'); await fin; },
  };
  return llavero;
}

// Vincula de principio a fin con la nube falsa y devuelve el token que esta entregó.
async function vincularDelTodo(lanzador, nube) {
  const r = await pedir(lanzador.puerto, { metodo: 'POST', ruta: '/app/cuenta/vincular', cuerpo: '' });
  assert.match(r.texto, /^\{"codigo":/);
  const token = nube.confirmar();
  await esperarQue(async () =>
    (await pedir(lanzador.puerto, { ruta: '/app/cuenta/estado' })).texto === '{"conectada":true,"estado":"ok"}\n');
  return token;
}

// El token que lleva ahora una petición reenviada a la nube, o undefined.
async function tokenEnviado(lanzador, nube) {
  await pedir(lanzador.puerto, { ruta: '/nube/info' });
  return /^Bearer (.*)$/.exec(nube.peticiones.at(-1).cabeceras.authorization || '')?.[1];
}

const salir = async (lanzador) => {
  const r = await pedir(lanzador.puerto, { metodo: 'POST', ruta: '/app/cuenta/salir', cuerpo: '' });
  assert.equal(r.estado, 204);
};

function escribirArchivoToken(archivo, token, modo = 0o600) {
  mkdirSync(path.dirname(archivo), { recursive: true, mode: 0o700 });
  writeFileSync(archivo, JSON.stringify({ token }), { mode: modo });
  chmodSync(archivo, modo);
}

describe('con Secret Service', () => {
  let nube, llavero, lanzador, archivo;
  before(async () => {
    nube = await arrancarNubeFalsa();
    const carpeta = carpetaDePrueba();
    llavero = await arrancarLlavero(carpeta);
    lanzador = await arrancarLanzador({ carpeta, env: { ...llavero.env, PATH: `${carpeta.bin}:/usr/bin:/bin`, BRISEL_WEB_NUBE: nube.url } });
    archivo = path.join(carpeta.dir, 'home', '.config', 'Brisel', 'cuenta.json');
  });
  after(async () => {
    await lanzador?.parar();
    await llavero?.parar();
    await nube?.cerrar();
  });

  test('el token va al llavero, en lugar de la entrada que hubiera, y no se escribe ningún archivo', async () => {
    llavero.guardar('tok-rancio');
    const token = await vincularDelTodo(lanzador, nube);
    assert.equal(llavero.leer(), token);
    assert.equal(llavero.entradas(), 1);
    assert.ok(!existsSync(archivo));
    assert.ok(!existsSync(path.dirname(archivo)));
    assert.equal(await tokenEnviado(lanzador, nube), token);

    await salir(lanzador);
    assert.ok(nube.revocados.includes(token));
    assert.equal(llavero.leer(), null);
    assert.equal(await tokenEnviado(lanzador, nube), undefined);
  });

  test('el archivo de una instalación anterior vale mientras el llavero no tenga entrada; salir borra los dos', async () => {
    escribirArchivoToken(archivo, 'tok-viejo');
    assert.equal(await tokenEnviado(lanzador, nube), 'tok-viejo');

    llavero.guardar('tok-llavero');
    assert.equal(await tokenEnviado(lanzador, nube), 'tok-llavero');

    // Muchas peticiones a la vez leen el llavero cada una por su cuenta.
    const antes = nube.peticiones.length;
    await Promise.all(Array.from({ length: 24 }, () => pedir(lanzador.puerto, { ruta: '/nube/info' })));
    const enviadas = nube.peticiones.slice(antes).map((p) => p.cabeceras.authorization);
    assert.deepEqual(enviadas, Array(24).fill('Bearer tok-llavero'));

    await salir(lanzador);
    assert.equal(nube.peticiones.at(-1).nombre, 'dispositivo/revocar');
    assert.equal(nube.peticiones.at(-1).cabeceras.authorization, 'Bearer tok-llavero');
    assert.equal(llavero.leer(), null);
    assert.ok(!existsSync(archivo));
  });

  test('si el bus de sesión desaparece, el lanzador sigue y pasa al archivo', async () => {
    await llavero.parar();
    llavero = null;
    escribirArchivoToken(archivo, 'tok-sin-bus');
    assert.equal(await tokenEnviado(lanzador, nube), 'tok-sin-bus');
    await esperar(300);
    assert.equal(lanzador.codigo, undefined);
    // Ni GLib ni libsecret escriben nada en la consola, y menos un token.
    assert.equal(lanzador.errores, '');
    assert.doesNotMatch(lanzador.salida, /tok-/);
  });
});

describe('sin Secret Service', () => {
  let nube, lanzador, archivo;
  before(async () => {
    nube = await arrancarNubeFalsa();
    const carpeta = carpetaDePrueba();
    archivo = path.join(carpeta.dir, 'home', '.config', 'Brisel', 'cuenta.json');
    escribirArchivoToken(archivo, 'tok-anterior');
    // Sin DBUS_SESSION_BUS_ADDRESS ni XDG_RUNTIME_DIR: no hay bus que preguntar.
    lanzador = await arrancarLanzador({ carpeta, env: { BRISEL_WEB_NUBE: nube.url } });
  });
  after(async () => {
    await lanzador?.parar();
    await nube?.cerrar();
  });

  test('un token guardado antes de arrancar se usa, aunque el estado de esta ejecución sea "nada"', async () => {
    assert.equal(await tokenEnviado(lanzador, nube), 'tok-anterior');
    assert.equal((await pedir(lanzador.puerto, { ruta: '/app/cuenta/estado' })).texto, '{"conectada":false,"estado":"nada"}\n');
  });

  test('guardar deja el archivo en 0600 aunque el anterior estuviera abierto a otros', async () => {
    chmodSync(archivo, 0o644);
    const token = await vincularDelTodo(lanzador, nube);
    assert.equal(readFileSync(archivo, 'utf8'), `{"token":"${token}"}`);
    assert.equal(statSync(archivo).mode & 0o777, 0o600);
    assert.equal(await tokenEnviado(lanzador, nube), token);
  });

  test('un archivo en una carpeta en la que otros pueden escribir no se tiene en cuenta', async () => {
    const carpeta = path.dirname(archivo);
    chmodSync(carpeta, 0o777);
    try {
      assert.equal(await tokenEnviado(lanzador, nube), undefined);
    } finally {
      chmodSync(carpeta, 0o700);
    }
    assert.notEqual(await tokenEnviado(lanzador, nube), undefined);
  });

  test('salir borra el archivo', async () => {
    await salir(lanzador);
    assert.ok(!existsSync(archivo));
    assert.equal(await tokenEnviado(lanzador, nube), undefined);
  });
});

describe('sin HOME', () => {
  let nube, lanzador, carpeta;
  before(async () => {
    nube = await arrancarNubeFalsa();
    carpeta = carpetaDePrueba();
    lanzador = await arrancarLanzador({ carpeta, env: { BRISEL_WEB_NUBE: nube.url, HOME: '', XDG_CONFIG_HOME: '' } });
  });
  after(async () => {
    await lanzador?.parar();
    await nube?.cerrar();
    rmSync(path.join(carpeta.dir, 'Brisel'), { recursive: true, force: true });
  });

  test('el archivo va a la carpeta de TMPDIR', async () => {
    const token = await vincularDelTodo(lanzador, nube);
    const archivo = path.join(carpeta.dir, 'Brisel', 'cuenta.json');
    assert.equal(readFileSync(archivo, 'utf8'), `{"token":"${token}"}`);
    assert.equal(statSync(archivo).mode & 0o777, 0o600);
    assert.equal(statSync(path.dirname(archivo)).mode & 0o777, 0o700);
    await salir(lanzador);
    assert.ok(!existsSync(archivo));
  });
});

describe('un token de una instalación anterior, sin Secret Service', () => {
  let nube, lanzador, archivo;
  before(async () => {
    nube = await arrancarNubeFalsa();
    const carpeta = carpetaDePrueba();
    archivo = path.join(carpeta.dir, 'home', '.config', 'Brisel', 'cuenta.json');
    escribirArchivoToken(archivo, 'tok-de-antes');
    lanzador = await arrancarLanzador({ carpeta, env: { BRISEL_WEB_NUBE: nube.url } });
  });
  after(async () => {
    await lanzador?.parar();
    await nube?.cerrar();
  });

  test('va en cada petición reenviada y al desvincular se revoca ese mismo token y se borra el archivo', async () => {
    assert.equal(await tokenEnviado(lanzador, nube), 'tok-de-antes');
    await pedir(lanzador.puerto, { metodo: 'POST', ruta: '/nube/chat', cuerpo: '{}' });
    assert.equal(nube.peticiones.at(-1).cabeceras.authorization, 'Bearer tok-de-antes');
    await salir(lanzador);
    const revocar = nube.peticiones.filter((p) => p.nombre === 'dispositivo/revocar');
    assert.equal(revocar.length, 1);
    assert.equal(revocar[0].cabeceras.authorization, 'Bearer tok-de-antes');
    assert.deepEqual(nube.revocados, ['tok-de-antes']);
    assert.ok(!existsSync(archivo));
    assert.equal(await tokenEnviado(lanzador, nube), undefined);
  });
});

// Lo que ocupa el sitio del archivo o de su carpeta y no es del usuario: ni se lee ni se escribe
// a través de ello. Guardar falla y la vinculación acaba en "error".
describe('archivo del token en un sitio ajeno', () => {
  let nube, lanzador, carpeta, archivo;
  before(async () => {
    nube = await arrancarNubeFalsa();
    carpeta = carpetaDePrueba();
    archivo = path.join(carpeta.dir, 'home', '.config', 'Brisel', 'cuenta.json');
    lanzador = await arrancarLanzador({ carpeta, env: { BRISEL_WEB_NUBE: nube.url } });
  });
  after(async () => {
    await lanzador?.parar();
    await nube?.cerrar();
  });

  // Vincula y confirma; espera al sondeo que recibe el token y devuelve el estado de después.
  async function vincularYConfirmar() {
    const r = await pedir(lanzador.puerto, { metodo: 'POST', ruta: '/app/cuenta/vincular', cuerpo: '' });
    assert.match(r.texto, /^\{"codigo":/);
    const token = nube.confirmar();
    const desde = nube.peticiones.length;
    const { codigo } = nube.codigos.at(-1);
    await nube.esperarPeticion((p) => p.nombre === 'dispositivo/estado' && p.consulta.get('c') === codigo, { desde });
    await esperar(300);
    return { token, estado: (await pedir(lanzador.puerto, { ruta: '/app/cuenta/estado' })).texto };
  }

  test('un enlace simbólico en el sitio del archivo: no se lee ni se escribe a través de él', async () => {
    const ajeno = path.join(carpeta.dir, 'ajeno.json');
    writeFileSync(ajeno, '{"token":"tok-ajeno"}', { mode: 0o600 });
    mkdirSync(path.dirname(archivo), { recursive: true, mode: 0o700 });
    const inexistente = path.join(carpeta.dir, 'no-existe.json');
    for (const destino of [ajeno, inexistente]) {
      symlinkSync(destino, archivo);
      try {
        assert.equal(await tokenEnviado(lanzador, nube), undefined, destino);
        const { token, estado } = await vincularYConfirmar();
        assert.equal(estado, '{"conectada":false,"estado":"error","motivo":"No se pudo guardar la conexión en este equipo. Inténtalo de nuevo."}\n', destino);
        // Nadie guarda el token emitido: no se deja válido en la nube.
        await esperarQue(() => nube.revocados.includes(token));
        assert.ok(lstatSync(archivo).isSymbolicLink(), destino);
        assert.equal(readlinkSync(archivo), destino);
        assert.equal(await tokenEnviado(lanzador, nube), undefined, destino);
      } finally {
        rmSync(archivo, { force: true });
      }
    }
    assert.equal(readFileSync(ajeno, 'utf8'), '{"token":"tok-ajeno"}');
    assert.ok(!existsSync(inexistente));
  });

  test('la carpeta Brisel es un enlace a otra carpeta nuestra: no se lee ni se guarda a través de él, y el token se revoca', async () => {
    const dir = path.dirname(archivo);
    const otra = path.join(carpeta.dir, 'otra');
    rmSync(dir, { recursive: true, force: true });
    mkdirSync(otra, { mode: 0o700 });
    writeFileSync(path.join(otra, 'cuenta.json'), '{"token":"tok-de-otra"}', { mode: 0o600 });
    symlinkSync(otra, dir);
    try {
      assert.equal(await tokenEnviado(lanzador, nube), undefined);
      const { token, estado } = await vincularYConfirmar();
      assert.equal(estado, '{"conectada":false,"estado":"error","motivo":"No se pudo guardar la conexión en este equipo. Inténtalo de nuevo."}\n');
      await esperarQue(() => nube.revocados.includes(token));
      assert.deepEqual(readdirSync(otra), ['cuenta.json']);
      assert.equal(readFileSync(path.join(otra, 'cuenta.json'), 'utf8'), '{"token":"tok-de-otra"}');
      // Salir tampoco borra a través del enlace.
      await salir(lanzador);
      assert.ok(existsSync(path.join(otra, 'cuenta.json')));
    } finally {
      rmSync(dir, { force: true });
    }
  });

  test('una carpeta Brisel de otro usuario: no se lee lo que tenga ni se guarda en ella', { skip: saltarSiFalta(process.getuid?.() !== 0, 'hace falta ser root para dársela a nobody') }, async () => {
    const dir = path.dirname(archivo);
    rmSync(dir, { recursive: true, force: true });
    mkdirSync(dir, { mode: 0o700 });
    writeFileSync(archivo, '{"token":"tok-de-nobody"}', { mode: 0o600 });
    const nobody = Number(spawnSync('id', ['-u', 'nobody'], { encoding: 'utf8' }).stdout.trim());
    chownSync(archivo, nobody, nobody);
    chownSync(dir, nobody, nobody);
    try {
      assert.equal(await tokenEnviado(lanzador, nube), undefined);
      const { token, estado } = await vincularYConfirmar();
      assert.equal(estado, '{"conectada":false,"estado":"error","motivo":"No se pudo guardar la conexión en este equipo. Inténtalo de nuevo."}\n');
      await esperarQue(() => nube.revocados.includes(token));
      assert.equal(readFileSync(archivo, 'utf8'), '{"token":"tok-de-nobody"}');
      assert.deepEqual(readdirSync(dir), ['cuenta.json']);
      assert.equal(statSync(dir).uid, nobody);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
    // Sin la carpeta ajena, la misma vinculación guarda como siempre.
    const { token, estado } = await vincularYConfirmar();
    assert.equal(estado, '{"conectada":true,"estado":"ok"}\n');
    assert.equal(readFileSync(archivo, 'utf8'), `{"token":"${token}"}`);
    assert.equal(statSync(dir).mode & 0o777, 0o700);
  });
});
