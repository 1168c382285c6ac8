// Carga archivos de pagina/guion/ en un contexto de Node para probar su lógica sin navegador.
// Los archivos solo definen; las declaraciones de nivel superior (function, const, let)
// quedan al alcance de `en(ctx, 'expresión')`.
import vm from 'node:vm';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { RAIZ } from '../comun/lanzador.mjs';

export function cargar(archivos, globales = {}) {
  const ctx = vm.createContext({ console, setTimeout, clearTimeout, TextEncoder, TextDecoder, URL, ...globales });
  ctx.window = ctx;
  ctx.globalThis = ctx;
  for (const a of archivos) {
    const ruta = path.join(RAIZ, 'pagina/guion', a);
    vm.runInContext(readFileSync(ruta, 'utf8'), ctx, { filename: ruta });
  }
  return ctx;
}

export const en = (ctx, expresion) => vm.runInContext(expresion, ctx);
