// El formulario de una clave, sin DOM: lo que se manda a la nube y lo que no vale.

export const COLOR_DEF = '#8fdc5a';
export const LIMITES = { nombre: 60, asistente: 40, saludo: 300, instrucciones: 6000 };

// Los campos del diálogo (texto tal cual) como cuerpo de "crear" o "editar", o { error }.
// Los del widget van también en las claves de API, como estén.
export function cuerpoClave(c) {
  const texto = (k) => String(c[k] ?? '').trim();
  const nombre = texto('nombre');
  if (!nombre) return { error: 'Ponle un nombre.' };
  for (const [k, max] of Object.entries(LIMITES)) if (texto(k).length > max) return { error: 'Hay un campo demasiado largo.' };
  const limite = String(c.limite_dia ?? '').trim();
  const limite_dia = limite === '' ? 0 : Number(limite);
  if (!Number.isInteger(limite_dia) || limite_dia < 0) return { error: 'El máximo de mensajes al día debe ser un número entero.' };
  const color = /^#[0-9a-f]{6}$/i.test(texto('color')) ? texto('color').toLowerCase() : COLOR_DEF;
  return {
    cuerpo: {
      accion: c.id ? 'editar' : 'crear', id: c.id || '', tipo: c.tipo === 'api' ? 'api' : 'widget', nombre,
      dominios: texto('dominios'), asistente: texto('asistente'), color, saludo: texto('saludo'),
      instrucciones: texto('instrucciones'), limite_dia,
    },
  };
}

// La clave en el código de inserción: solo la forma de una clave pública llega ahí (va en un atributo).
export function fragmento(origen, clave) {
  const publica = String(clave.publica ?? '').replace(/[^\w-]/g, '');
  const color = /^#[0-9a-f]{6}$/i.test(clave.color) ? clave.color : COLOR_DEF;
  return `<script src="${origen}/widget.js"\n        data-clave="${publica}"\n        data-color="${color}" async></script>`;
}
// La clave recién creada cuyo código se enseña: la que describe la propia respuesta al guardar
// (su `publica`, con lo que se mandó); sin ella, la primera de un panel recién recargado (la nube
// las da de la más nueva a la más vieja). Con un panel que no se pudo recargar, ninguna: su
// primera clave sería otra.
export function claveCreada(cuerpo, respuesta, panelRecargado) {
  if (typeof respuesta?.publica === 'string' && respuesta.publica) {
    return { ...cuerpo, id: typeof respuesta.id === 'string' ? respuesta.id : '', publica: respuesta.publica };
  }
  return panelRecargado?.claves?.[0] || null;
}
// En el ejemplo de la API solo va el principio de la clave secreta.
export function prefijoSecreta(secreta) {
  return String(secreta ?? '').slice(0, 12) + '…';
}
