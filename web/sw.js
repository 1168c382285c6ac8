// Service worker de la versión web: abre la app instalada sin conexión.
// Siempre va primero a la red, así que en línea nunca sirve una versión vieja;
// la caché solo responde cuando la red falla. En el escritorio no se registra.
const CACHE = 'brisel-__VERSION__';
const BASICOS = [
  '/app/',
  '/app/marca.css?v=__VERSION__',
  '/app/logo.svg',
  '/app/iconos/icono-192.png',
  '/app/fuentes/sora-latin-wght-normal.woff2',
];

self.addEventListener('install', (ev) => {
  ev.waitUntil(
    caches.open(CACHE)
      .then((c) => c.addAll(BASICOS))
      .catch(() => {})
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (ev) => {
  ev.waitUntil(
    caches.keys()
      .then((nombres) => Promise.all(nombres.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

// Clave de una página: su ruta sin consulta, así "/app/?origen=app" queda como "/app/".
// Cada página guarda la suya: otra página de /app/ no pisa la copia de la app.
const clavePagina = (url) => url.origin + url.pathname;

self.addEventListener('fetch', (ev) => {
  const pet = ev.request;
  if (pet.method !== 'GET') return;
  const url = new URL(pet.url);
  if (url.origin !== self.location.origin) return;
  if (!url.pathname.startsWith('/app/') || url.pathname.startsWith('/app/vendor/')) return;
  const navegacion = pet.mode === 'navigate';
  const clave = navegacion ? clavePagina(url) : pet;

  ev.respondWith(
    fetch(pet).then(
      (resp) => {
        if (resp.ok && resp.type === 'basic') {
          const copia = resp.clone();
          ev.waitUntil(caches.open(CACHE).then((c) => c.put(clave, copia)).catch(() => {}));
        }
        return resp;
      },
      async () => {
        const c = await caches.open(CACHE);
        return (await c.match(clave)) || (await c.match('/app/')) || Response.error();
      },
    ),
  );
});
