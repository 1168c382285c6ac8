// Aviso configurable en lo alto de las páginas (lo manda la nube) y la etiqueta de campaña,
// que viaja por los enlaces del propio sitio durante la visita sin cookies ni almacenamiento.
(function () {
  'use strict';
  const CERRADO = 'brisel_banner_cerrado';

  // Solo enlaces web: el texto y el enlace vienen de fuera y nunca deben ejecutar nada.
  function enlaceSeguro(enlace) {
    try {
      const texto = String(enlace);
      const u = new URL(texto, location.href);
      return u.protocol === 'https:' || u.protocol === 'http:' ? texto : null;
    } catch (e) {
      return null;
    }
  }

  // b: { id, texto, tono, boton, enlace, app, rol, … }; donde: "app", "rol"…
  window.briselBanner = function (b, donde, contenedor) {
    if (!b || !b[donde] || document.getElementById('bBanner')) return;
    try {
      if (localStorage.getItem(CERRADO) === String(b.id)) return;
    } catch (e) { /* sin almacenamiento, se muestra */ }

    const en = /^en/i.test(document.documentElement.getAttribute('lang') || '');
    const caja = document.createElement('div');
    caja.id = 'bBanner';
    caja.className = 'bbanner bb-' + (b.tono || 'lima');
    caja.setAttribute('role', 'region');
    caja.setAttribute('aria-label', en ? 'Notice' : 'Aviso');
    caja.setAttribute('data-sin-traducir', '');

    const p = document.createElement('p');
    p.textContent = b.texto == null ? '' : String(b.texto);
    caja.appendChild(p);

    const destino = b.boton && b.enlace ? enlaceSeguro(b.enlace) : null;
    if (destino) {
      const a = document.createElement('a');
      a.className = 'bb-btn';
      a.href = destino;
      a.textContent = String(b.boton);
      caja.appendChild(a);
    }

    const x = document.createElement('button');
    x.type = 'button';
    x.className = 'bb-x';
    x.setAttribute('aria-label', en ? 'Close notice' : 'Cerrar aviso');
    x.textContent = '✕';
    x.addEventListener('click', function () {
      try {
        localStorage.setItem(CERRADO, String(b.id));
      } catch (e) { /* se cierra igual */ }
      caja.remove();
    });
    caja.appendChild(x);

    (contenedor || document.body).prepend(caja);
  };

  // Etiqueta de campaña: ?utm_source= o ?f=, añadida como f= a los enlaces del mismo sitio.
  try {
    const q = new URLSearchParams(location.search);
    const etiqueta = (q.get('utm_source') || q.get('f') || '').toLowerCase();
    if (!/^[a-z0-9][a-z0-9._-]{0,29}$/.test(etiqueta)) return;
    let activa = true;
    document.addEventListener('click', function (ev) {
      if (!activa) return;
      try {
        const a = ev.target && ev.target.closest ? ev.target.closest('a[href]') : null;
        if (!a) return;
        const u = new URL(a.getAttribute('href'), location.href);
        if (u.origin !== location.origin) return;
        const ruta = u.pathname;
        // La nube no necesita la etiqueta, salvo en entrar y crear cuenta.
        const entrar = ruta === '/nube/entrar' || ruta.startsWith('/nube/entrar/');
        if ((ruta.startsWith('/nube/') && !entrar) || ruta.startsWith('/descargas/')) return;
        if (u.searchParams.has('f') || u.searchParams.has('utm_source')) return;
        // Se añade a mano para no recodificar la consulta que ya traía el enlace.
        const consulta = u.search.length > 1 ? u.search + '&f=' + etiqueta : '?f=' + etiqueta;
        a.setAttribute('href', ruta + consulta + u.hash);
      } catch (e) {
        activa = false;
      }
    }, true);
  } catch (e) { /* sin etiqueta */ }
})();
