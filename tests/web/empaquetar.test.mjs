// El empaquetado de las páginas falla ante un import roto o un aviso de esbuild, en vez de
// dejar un guion que rompe en el navegador.
import test from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { RAIZ } from '../comun/lanzador.mjs';

function empaquetar(archivos) {
  const dir = mkdtempSync(path.join(tmpdir(), 'brisel-empaquetar-'));
  try {
    for (const [nombre, texto] of Object.entries(archivos)) writeFileSync(path.join(dir, nombre), texto);
    const salida = path.join(dir, 'salida.js');
    const r = spawnSync('cmake', ['-DESBUILD=esbuild', `-DENTRADA=${path.join(dir, 'entrada.js')}`, `-DSALIDA=${salida}`,
      '-P', path.join(RAIZ, 'cmake/empaquetar.cmake')], { encoding: 'utf8' });
    return { ok: r.status === 0, mensaje: r.stderr, guion: existsSync(salida) ? readFileSync(salida, 'utf8') : null };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test('un import bien hecho da un solo guion IIFE', () => {
  const r = empaquetar({
    'entrada.js': "import { saludo } from './a.js';\ndocument.title = saludo();\n",
    'a.js': "export function saludo() { return 'hola'; }\n",
  });
  assert.equal(r.ok, true, r.mensaje);
  assert.match(r.guion, /^\(\(\) => \{/);
  assert.doesNotMatch(r.guion, /\bimport\b|\bexport\b/);
});

test('un nombre que el módulo no exporta, o un aviso de esbuild, paran la compilación sin dejar guion', () => {
  const casos = [
    ['import inexistente', { 'entrada.js': "import { nada } from './a.js';\nnada();\n", 'a.js': 'export const algo = 1;\n' }, /No matching export/],
    ['clave repetida', { 'entrada.js': 'console.log({ a: 1, a: 2 });\n' }, /Duplicate key/],
    ['comparación con NaN', { 'entrada.js': 'console.log(Number(1) === NaN);\n' }, /NaN/],
  ];
  for (const [que, archivos, mensaje] of casos) {
    const r = empaquetar(archivos);
    assert.equal(r.ok, false, que);
    assert.match(r.mensaje, mensaje, que);
    assert.equal(r.guion, null, que);
  }
});
