// La versión web de la página: la nube falsa sirve el árbol web bajo "/app/" en su propio puerto,
// como la nube de verdad, con "/nube/" en el mismo origen. "/app/info" no existe (es del lanzador),
// así la página sabe que no corre en el escritorio.
import { existsSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const RAIZ = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const BINARIO = process.env.BRISEL_BINARIO || path.join(RAIZ, 'build/brisel');

// Dónde está cada cosa: los archivos de web/ y el index.html que monta la compilación (a su
// lado, los guiones que empaqueta aparte).
export const WEB_POR_OMISION = {
  raiz: path.join(RAIZ, 'web'),
  index: path.join(path.dirname(BINARIO), 'launcher/arbol/index.html'),
};

const TIPOS = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.woff2': 'font/woff2', '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
};
const NO_ESTA = { estado: 404, tipo: 'text/plain; charset=utf-8', cuerpo: '404 page not found\n' };

export function servirApp(p, web) {
  if (p.metodo !== 'GET' && p.metodo !== 'HEAD') return { estado: 405, tipo: 'text/plain; charset=utf-8', cuerpo: 'Método no permitido\n' };
  const { raiz, index } = web || WEB_POR_OMISION;
  const rel = p.ruta.slice('/app/'.length);
  if (p.ruta === '/app') return { redirigir: '/app/', estado: 301 };
  if (rel === '' || rel === 'index.html') {
    if (!existsSync(index)) return { ...NO_ESTA, cuerpo: 'index.html sin compilar: falta ' + index + '\n' };
    return { tipo: TIPOS['.html'], cuerpo: readFileSync(index), cabeceras: { 'Cache-Control': 'no-cache' } };
  }
  // Los guiones y páginas que la compilación monta aparte (i18n.js, desarrolladores.html…) salen de donde los deja; chat.js
  // no: va dentro de index.html.
  const generado = path.join(path.dirname(index), rel);
  if (/^[\w-]+\.(js|html|css)$/.test(rel) && rel !== 'chat.js' && existsSync(generado)) return { tipo: TIPOS[path.extname(rel)], cuerpo: readFileSync(generado) };
  // Solo archivos de dentro de la raíz: nada de ".." ni rutas absolutas.
  const archivo = path.resolve(raiz, rel);
  if (!archivo.startsWith(raiz + path.sep) || !existsSync(archivo) || !statSync(archivo).isFile()) return NO_ESTA;
  return { tipo: TIPOS[path.extname(archivo)] || 'application/octet-stream', cuerpo: readFileSync(archivo) };
}
