// Instalar como un programa de escritorio: CPack hace el .deb de la compilación probada, se
// desempaqueta con dpkg -x en una raíz de usar y tirar y se mira lo que deja, lo que declara y
// que el lanzador instalado arranca.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, existsSync, realpathSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { BINARIO, RAIZ, arrancarLanzador, pedir } from '../comun/lanzador.mjs';
import { saltarSiFalta } from '../comun/saltos.mjs';

const COMPILACION = path.dirname(BINARIO);
const hay = (programa) => spawnSync('sh', ['-c', `command -v ${programa}`]).status === 0;
const falta = saltarSiFalta(!hay('desktop-file-validate') || !hay('cpack'),
  'desktop-file-validate (desktop-file-utils) y cpack');

let tmp, deb, raiz;
before(() => {
  if (falta) return;
  tmp = mkdtempSync(path.join(tmpdir(), 'brisel-instalar-'));
  // El paquete y su área de trabajo van a la carpeta temporal: la compilación no se toca.
  execFileSync('cpack', ['--config', path.join(COMPILACION, 'CPackConfig.cmake'), '-B', tmp], { stdio: 'pipe' });
  const debs = readdirSync(tmp).filter((f) => f.endsWith('.deb'));
  assert.equal(debs.length, 1, `un solo paquete: ${debs}`);
  deb = path.join(tmp, debs[0]);
  raiz = path.join(tmp, 'raiz');
  execFileSync('dpkg', ['-x', deb, raiz]);
});
after(() => { if (tmp) rmSync(tmp, { recursive: true, force: true }); });

// Ancho y alto de un PNG, de su cabecera IHDR.
function ladosPng(archivo) {
  const b = readFileSync(archivo);
  assert.equal(b.subarray(1, 4).toString('latin1'), 'PNG', `${archivo} no es un PNG`);
  return [b.readUInt32BE(16), b.readUInt32BE(20)];
}

// Los tamaños de icono que tiene el árbol web (icono-N.png; el «maskable» y el de Apple no son
// iconos de escritorio).
const ladosDelArbol = () => readdirSync(path.join(RAIZ, 'web/iconos'))
  .map((f) => /^icono-(\d+)\.png$/.exec(f)?.[1]).filter(Boolean).map(Number).sort((a, b) => a - b);

// Los pares clave=valor del grupo [Desktop Entry].
function entrada(texto) {
  const campos = {};
  let grupo = null;
  for (const l of texto.split('\n')) {
    const g = /^\[(.+)\]$/.exec(l);
    if (g) { grupo = g[1]; continue; }
    const kv = /^([A-Za-z0-9-]+(?:\[[^\]]+\])?)=(.*)$/.exec(l);
    if (grupo === 'Desktop Entry' && kv) campos[kv[1]] = kv[2];
  }
  return campos;
}

test('el paquete deja el lanzador, la entrada del menú y un icono por tamaño del árbol, y nada más', { skip: falta }, () => {
  const lados = ladosDelArbol();
  assert.ok(lados.length >= 1, 'el árbol tiene iconos');
  const esperados = [
    'usr/bin/brisel',
    'usr/share/applications/brisel.desktop',
    ...lados.map((n) => `usr/share/icons/hicolor/${n}x${n}/apps/brisel.png`),
  ].sort();
  // Lista de archivos normales del paquete (sin carpetas): nada de cabeceras ni pruebas colados.
  const contenido = execFileSync('dpkg-deb', ['-c', deb], { encoding: 'utf8' }).trim().split('\n')
    .filter((l) => l.startsWith('-')).map((l) => l.split(/\s+/).at(-1).replace(/^\.\//, '')).sort();
  assert.deepEqual(contenido, esperados);

  const bin = path.join(raiz, 'usr/bin/brisel');
  assert.ok(statSync(bin).mode & 0o111, 'el lanzador es ejecutable');
  for (const n of lados) {
    const instalado = path.join(raiz, `usr/share/icons/hicolor/${n}x${n}/apps/brisel.png`);
    assert.deepEqual(ladosPng(instalado), [n, n], `el icono de ${n}x${n} tiene ese tamaño`);
    assert.deepEqual(readFileSync(instalado), readFileSync(path.join(RAIZ, `web/iconos/icono-${n}.png`)));
  }
});

test('la entrada del menú es válida, se llama Brisel, arranca el lanzador instalado y usa su icono', { skip: falta }, () => {
  const archivo = path.join(raiz, 'usr/share/applications/brisel.desktop');
  const validar = spawnSync('desktop-file-validate', [archivo], { encoding: 'utf8' });
  assert.equal(validar.status, 0, validar.stdout + validar.stderr);
  assert.equal(validar.stdout + validar.stderr, '', 'sin avisos ni sugerencias');

  const e = entrada(readFileSync(archivo, 'utf8'));
  assert.equal(e.Type, 'Application');
  assert.equal(e.Name, 'Brisel');
  assert.equal(e.Terminal, 'false');
  assert.ok(e.Categories, 'tiene categorías');
  // Exec nombra un programa que el paquete pone en el PATH (/usr/bin); Icon, el nombre de los iconos.
  const programa = e.Exec.split(/\s+/)[0];
  assert.ok(!programa.includes('/') && existsSync(path.join(raiz, 'usr/bin', programa)), `Exec=${e.Exec}`);
  assert.ok(!e.Icon.includes('/'), 'un nombre de icono del tema, no una ruta');
  for (const n of ladosDelArbol()) {
    assert.ok(existsSync(path.join(raiz, `usr/share/icons/hicolor/${n}x${n}/apps/${e.Icon}.png`)), `icono ${n}x${n}`);
  }
});

test('el paquete declara la versión del lanzador y un paquete por cada biblioteca que enlaza', { skip: falta }, () => {
  const campo = (c) => execFileSync('dpkg-deb', ['-f', deb, c], { encoding: 'utf8' }).trim();
  assert.equal(campo('Package'), 'brisel');
  assert.equal(campo('Version'), /kVersion = "([^"]+)"/.exec(readFileSync(path.join(RAIZ, 'launcher/constantes.h'), 'utf8'))[1]);
  const depende = campo('Depends').split(',').map((d) => d.trim().split(/[\s(]/)[0]);

  // Cada biblioteca que el binario enlaza directamente (NEEDED) viene de un paquete instalado:
  // ese paquete tiene que estar entre las dependencias. ldd dice dónde está cada una.
  const bin = path.join(raiz, 'usr/bin/brisel');
  const directas = [...execFileSync('objdump', ['-p', bin], { encoding: 'utf8' }).matchAll(/^\s*NEEDED\s+(\S+)$/gm)].map((m) => m[1]);
  const ldd = execFileSync('ldd', [bin], { encoding: 'utf8' });
  const donde = new Map([...ldd.matchAll(/^\s*(\S+)\s+=>\s+(\/\S+)/gm)].map((m) => [m[1], m[2]]));
  assert.ok(directas.some((b) => /^libcurl/.test(b)) && directas.some((b) => /^libsecret/.test(b)), directas.join(' '));
  // Con /usr fusionado, dpkg conoce cada biblioteca por una de sus dos rutas: se preguntan todas
  // de una vez.
  const rutas = directas.flatMap((b) => {
    const r = donde.get(b);
    assert.ok(r, `ldd no encuentra ${b}`);
    return [...new Set([r, realpathSync(r), r.replace(/^\/usr\/lib\//, '/lib/'), r.replace(/^\/lib\//, '/usr/lib/')])];
  });
  const salidaDpkg = spawnSync('dpkg', ['-S', ...rutas], { encoding: 'utf8' }).stdout;
  const paquetes = new Set();
  for (const b of directas) {
    const r = donde.get(b);
    const linea = salidaDpkg.split('\n').find((l) => l.endsWith('/' + path.basename(r)) || l.endsWith('/' + path.basename(realpathSync(r))));
    assert.ok(linea, `ningún paquete instalado tiene ${b} (${r})`);
    paquetes.add(linea.split(':')[0]);
  }
  for (const p of paquetes) assert.ok(depende.includes(p), `falta ${p} en Depends: ${campo('Depends')}`);
  for (const p of ['libcurl4', 'libsecret-1-0']) assert.ok(depende.includes(p), `Depends: ${campo('Depends')}`);
});

test('el lanzador del paquete arranca y sirve la aplicación', { skip: falta }, async () => {
  const l = await arrancarLanzador({ binario: path.join(raiz, 'usr/bin/brisel') });
  try {
    const r = await pedir(l.puerto, { ruta: '/app/info' });
    assert.equal(JSON.parse(r.texto).app, 'duziduz');
    assert.equal((await pedir(l.puerto, { ruta: '/' })).estado, 200);
  } finally {
    await l.parar();
  }
});
