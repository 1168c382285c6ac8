// Los módulos de pagina/ importan todo lo que usan, usan todo lo que importan y no asignan a un
// import. esbuild no lo comprueba: un nombre sin importar lo deja como una global, que solo falla
// en el navegador al llegar a esa línea.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { readdirSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { ESLint } from 'eslint';
import globals from 'globals';
import { RAIZ } from '../comun/lanzador.mjs';

const eslint = new ESLint({
  cwd: RAIZ,
  overrideConfigFile: true,
  overrideConfig: [{
    files: ['pagina/**/*.js'],
    languageOptions: { ecmaVersion: 'latest', sourceType: 'module', globals: globals.browser },
    rules: {
      'no-undef': 'error',
      'no-import-assign': 'error',
      'no-unused-vars': ['error', { args: 'none' }],
    },
  }],
});

// Con la misma configuración que los módulos: si dejara de aplicarse a pagina/, la prueba de
// abajo pasaría sin mirar nada.
test('la comprobación ve un import que sobra, una asignación a un import y un nombre sin importar', async () => {
  const codigo = [
    "import { esc } from '../comun/escapar.js';",
    "import { aj, ponerAj } from './nucleo/ajustes.js';",
    'aj = {};',
    'markdown(aj);',
  ].join('\n');
  const [r] = await eslint.lintText(codigo, { filePath: path.join(RAIZ, 'pagina/chat/prueba.js') });
  assert.deepEqual(r.messages.map((m) => [m.line, m.ruleId]), [
    [1, 'no-unused-vars'], // esc
    [2, 'no-unused-vars'], // ponerAj
    [3, 'no-import-assign'],
    [4, 'no-undef'], // markdown
  ]);
});

test('los módulos de pagina/ no usan nada sin importarlo ni importan nada sin usarlo', async () => {
  const resultados = await eslint.lintFiles(['pagina/**/*.js']);
  const mensajes = resultados.flatMap((r) =>
    r.messages.map((m) => `${path.relative(RAIZ, r.filePath)}:${m.line} ${m.message} (${m.ruleId})`));
  assert.deepEqual(mensajes, []);
});

// Un ciclo de imports que lee algo al cargar solo funciona en un orden: cada módulo (menos la
// entrada, que actúa sobre la página) se tiene que poder cargar el primero, en un proceso limpio.
test('cada módulo se puede cargar el primero', () => {
  const modulos = readdirSync(path.join(RAIZ, 'pagina'), { recursive: true })
    .filter((f) => f.endsWith('.js') && path.basename(f) !== 'principal.js');
  const fallos = [];
  for (const m of modulos) {
    const r = spawnSync(process.execPath, ['--input-type=module', '-e', `await import(${JSON.stringify(path.join(RAIZ, 'pagina', m))});`],
      { encoding: 'utf8' });
    if (r.status !== 0) fallos.push(`${m}: ${r.stderr.split('\n').find((l) => /Error/.test(l))}`);
  }
  assert.deepEqual(fallos, []);
});
