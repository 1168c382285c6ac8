// La web de otro que pega el widget: una página con el guion de la nube y su clave pública, y
// esa clave admite el origen de esta web.
import http from 'node:http';

export async function sitioConWidget(nube, { idioma = 'es', titulo = 'Tienda', cuerpo = '' } = {}) {
  const clave = nube.datos.dev.claves[0];
  const servidor = http.createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    res.end(`<!doctype html><html lang="${idioma}"><meta charset="utf-8"><title>${titulo}</title><main><h1>${titulo}</h1>${cuerpo}</main>
<script src="${nube.url}/widget.js" data-clave="${clave.publica}" async></script>`);
  });
  await new Promise((ok) => servidor.listen(0, '127.0.0.1', ok));
  const origen = `127.0.0.1:${servidor.address().port}`;
  clave.dominios = origen;
  return { url: `http://${origen}/`, cerrar: () => new Promise((ok) => servidor.close(ok)) };
}
