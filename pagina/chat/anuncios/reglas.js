// Reglas de los anuncios y los empujones sin DOM: qué dirección vale, qué se enseña, cuándo toca
// cada texto y cada tarjeta. Aparte para poder probarlas sin navegador y con un reloj falso.

export const EMPUJE_PRIMERO = 1200; // ms desde que empieza la respuesta de la nube
export const EMPUJE_CADA = 5000;    // ms entre un texto y el siguiente

// Solo https, o http a este mismo equipo (la nube de pruebas).
export function urlAnuncio(u) {
  return typeof u === 'string' && (u.startsWith('https://') || /^http:\/\/(localhost|127\.0\.0\.1)[:/]/.test(u));
}

// "Anunciante · dominio", sin repetir el dominio si es igual al nombre.
export function lineaAnunciante(a) {
  const nombre = typeof a.anunciante === 'string' ? a.anunciante.trim() : '';
  const dominio = typeof a.dominio === 'string' ? a.dominio.trim() : '';
  return [nombre, dominio && dominio !== nombre ? dominio : ''].filter(Boolean).join(' · ');
}

// Quién puede quitar los anuncios a cambio de menos mensajes.
export function puedeQuitar(u) {
  return !!(u && u.puedeQuitarAnuncios);
}
export function textoQuitar(u) {
  if (puedeQuitar(u)) {
    return 'Puedes quitarlos con un plan de pago, o seguir gratis sin anuncios con ' + (Number(u.limiteSinAnuncios) || 0)
      + ' mensajes al día en lugar de ' + (Number(u.limiteConAnuncios) || 0) + '.';
  }
  return u ? 'Puedes quitarlos con un plan de pago.' : 'Con un plan de pago no hay anuncios.';
}

// La configuración de empujones del registro de info, o null si están apagados.
export function configEmpujes(info) {
  const a = info && info.avisos;
  const textos = a && Array.isArray(a.textos) ? a.textos.filter((t) => typeof t === 'string' && t.trim()) : [];
  if (!textos.length) return null;
  const cada = Math.floor(Number(a.cada));
  return { textos, cada: cada >= 1 ? cada : 0, tipo: a.tipo === 'cuenta' ? 'cuenta' : 'planes' };
}

// La cuenta de respuestas de la pestaña tras una más (1 si lo guardado no se lee).
export function contarRespuesta(guardado) {
  const n = Math.floor(Number(guardado));
  return (Number.isFinite(n) && n > 0 ? n : 0) + 1;
}
// ¿Lleva tarjeta la respuesta número `n`? Cada `cada` respuestas (nunca sin `cada`).
export function tocaTarjeta(n, cada) {
  return cada >= 1 && n >= 1 && n % cada === 0;
}

// Los empujones de la nota, con el reloj que se le dé ({ poner(fn, ms), quitar(id) }): el primero
// a los 1,2 s y luego uno cada 5 s, en rueda. `siguiente()` da el texto que toca; `pintar(t)`
// lo pone y `restaurar()` devuelve la nota a lo de siempre.
export function crearEmpujes(reloj, { siguiente, pintar, restaurar }) {
  let id = null;
  let puestos = false;
  const parar = () => {
    reloj.quitar(id);
    id = null;
    if (puestos) {
      puestos = false;
      restaurar();
    }
  };
  const paso = (espera) => {
    id = reloj.poner(() => {
      const t = siguiente();
      if (t == null) return;
      puestos = true;
      pintar(t);
      paso(EMPUJE_CADA);
    }, espera);
  };
  return {
    empezar() {
      reloj.quitar(id);
      paso(EMPUJE_PRIMERO);
    },
    parar,
  };
}
