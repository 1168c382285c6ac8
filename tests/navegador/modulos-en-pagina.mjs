// Carga módulos de pagina/ en una página abierta, para probar su interfaz contra el lanzador de
// verdad (motores, IndexedDB, Markdown, avisos). Es otra copia de los módulos, aparte de la que
// va dentro de index.html: no comparte el estado de la página, solo su origen y su DOM.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { RAIZ } from '../comun/lanzador.mjs';

const paquetes = new Map();

// `modulos`: { nombre: 'ruta bajo pagina/' }; cada nombre exportado queda en window.modulos.
export async function cargarModulos(pagina, modulos) {
  const entrada = Object.entries(modulos)
    .map(([nombre, ruta]) => `export { ${nombre} } from ${JSON.stringify(path.join(RAIZ, 'pagina', ruta))};`)
    .join('\n');
  if (!paquetes.has(entrada)) {
    paquetes.set(entrada, execFileSync('esbuild', ['--bundle', '--format=iife', '--global-name=modulos', '--log-level=warning'],
      { input: entrada, encoding: 'utf8' }));
  }
  await pagina.addScriptTag({ content: paquetes.get(entrada) });
}
