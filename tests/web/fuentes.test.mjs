// Las fuentes guardadas en web/fuentes/ son las publicadas (mismo tamaño, WOFF2) y OFL.txt
// lleva el copyright de las tres familias con un único texto de la licencia.
// scripts/fuentes.sh las vuelve a traer de npm.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { RAIZ } from '../comun/lanzador.mjs';

const CARPETA = path.join(RAIZ, 'web/fuentes');

test('las siete fuentes WOFF2 tienen el tamaño publicado', () => {
  const tamaños = {
    'sora-latin-wght-normal.woff2': 33652,
    'sora-latin-ext-wght-normal.woff2': 15548,
    'source-serif-4-latin-wght-normal.woff2': 50936,
    'source-serif-4-latin-ext-wght-normal.woff2': 42212,
    'source-serif-4-latin-wght-italic.woff2': 51576,
    'jetbrains-mono-latin-wght-normal.woff2': 40404,
    'jetbrains-mono-latin-ext-wght-normal.woff2': 15196,
  };
  assert.deepEqual(readdirSync(CARPETA).sort(), [...Object.keys(tamaños), 'OFL.txt'].sort());
  for (const [nombre, bytes] of Object.entries(tamaños)) {
    const datos = readFileSync(path.join(CARPETA, nombre));
    assert.equal(datos.length, bytes, nombre);
    assert.equal(datos.subarray(0, 4).toString('latin1'), 'wOF2', nombre);
    assert.equal(datos.readUInt32BE(8), bytes, `${nombre}: largo en la cabecera`);
  }
});

test('OFL.txt: tres líneas de copyright y una sola licencia', () => {
  const texto = readFileSync(path.join(CARPETA, 'OFL.txt'), 'utf8');
  const lineas = texto.split('\n');
  assert.match(lineas[0], /Sora Project Authors/);
  assert.match(lineas[2], /JetBrains Mono Project Authors/);
  assert.equal(lineas[3], '');
  assert.equal(texto.match(/SIL OPEN FONT LICENSE Version 1\.1/g).length, 1);
  assert.match(texto, /TERMINATION\n/);
});
