// axe-core dentro de la página: se inyecta una vez por documento y se pasa sobre un contexto
// (la página entera, o un diálogo o menú abierto). Devuelve cada fallo como una línea legible.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const FUENTE_AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// `donde`: una página o un marco de playwright; `contexto`: selector o null para todo el documento.
export async function fallosAxe(donde, contexto = null) {
  // Con transiciones a medias (tema, cajones) los colores y las posiciones aún no son los finales.
  await donde.waitForFunction(() => !document.getAnimations().some((a) => a instanceof CSSTransition && a.playState === 'running'));
  if (!(await donde.evaluate(() => typeof window.axe === 'object'))) await donde.evaluate(FUENTE_AXE);
  const fallos = await donde.evaluate(async (ctx) => {
    const r = await window.axe.run(ctx ? { include: [ctx] } : document, { resultTypes: ['violations'] });
    return r.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.slice(0, 4).map((n) => n.target.join(' ') + ' ' + (n.failureSummary || '').split('\n').slice(1, 2).join('').trim()).join(' | ')}`);
  }, contexto);
  return fallos;
}

// Los cuatro aspectos de cada estado: idioma × tema × ancho.
export const ESTADOS = ['es', 'en'].flatMap((idioma) => ['light', 'dark'].flatMap((tema) =>
  [1280, 390].map((ancho) => ({ idioma, tema, ancho }))));

// Tras el cambio, un fotograma: el navegador avisa a los oyentes de matchMedia antes de los de
// requestAnimationFrame, así lo que la página repinta por el ancho o el tema ya está hecho.
export async function ponerAspecto(pagina, { tema, ancho }) {
  await pagina.setViewportSize({ width: ancho, height: 860 });
  await pagina.emulateMedia({ colorScheme: tema, reducedMotion: 'reduce' });
  await pagina.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}
