// Índice de la búsqueda de la lista: por conversación, su título y el texto mostrado de cada
// mensaje, en minúsculas y en una sola cadena. Se rehace solo la entrada de la conversación que
// cambió; una tecla en el buscador con veinte mil conversaciones no pasa a minúsculas nada.

// Separa los mensajes: una búsqueda no encuentra el final de uno pegado al principio del otro.
const SEPARADOR = '\u0000';

// Por conversación (el objeto): el título, el arreglo de mensajes y el texto de cada uno con que
// se hizo la entrada. Si otra pestaña trae la conversación de nuevo, es otro objeto y otra entrada.
const entradas = new WeakMap();

function textoMostrado(m) {
  if (!m || typeof m !== 'object') return '';
  const t = m.visible != null ? m.visible : m.content;
  return typeof t === 'string' ? t : '';
}

// ¿Sigue valiendo la entrada? Se comparan las cadenas de cada mensaje por identidad casi
// siempre: una respuesta que sigue llegando o un mensaje editado traen otra cadena.
function vale(e, c, mensajes) {
  if (e.titulo !== c.titulo || e.mensajes !== mensajes || e.fuentes.length !== mensajes.length) return false;
  for (let i = 0; i < mensajes.length; i++) if (e.fuentes[i] !== textoMostrado(mensajes[i])) return false;
  return true;
}

export function textoIndexado(c) {
  const mensajes = Array.isArray(c.mensajes) ? c.mensajes : [];
  const previa = entradas.get(c);
  if (previa && vale(previa, c, mensajes)) return previa.texto;
  const fuentes = mensajes.map(textoMostrado);
  const texto = [String(c.titulo || ''), ...fuentes].join(SEPARADOR).toLowerCase();
  entradas.set(c, { titulo: c.titulo, mensajes, fuentes, texto });
  return texto;
}

// El índice de la lista entera: el texto de cada conversación de `convs`, en su orden. Vale
// mientras nada cambie fuera del buscador: quien cambia las conversaciones repinta la lista y lo
// deja por rehacer (`indiceSucio`), y rehacerlo solo vuelve a pasar a minúsculas las que cambiaron.
// Entre tecla y tecla, buscar es recorrer un arreglo de cadenas.
let textos = [];
let deLista = null;
let sucio = true;
export function indiceSucio() { sucio = true; preparacion++; }
export function textosDe(lista) {
  if (sucio || deLista !== lista || textos.length !== lista.length) {
    textos = lista.map(textoIndexado);
    deLista = lista;
    sucio = false;
  }
  return textos;
}

// Con la página ya dibujada, el índice se prepara a tandas en tareas aparte: la primera tecla del
// buscador no paga todo el historial de una vez. Un cambio de las conversaciones deja la
// preparación en curso sin efecto (`indiceSucio`).
const TANDA_INDICE = 2000;
let preparacion = 0;
export function prepararIndice(lista) {
  if (!sucio && deLista === lista && textos.length === lista.length) return;
  const esta = ++preparacion;
  const nuevos = [];
  const seguir = () => {
    if (esta !== preparacion) return;
    const hasta = Math.min(lista.length, nuevos.length + TANDA_INDICE);
    for (let i = nuevos.length; i < hasta; i++) nuevos.push(textoIndexado(lista[i]));
    if (hasta < lista.length) return setTimeout(seguir, 0);
    textos = nuevos;
    deLista = lista;
    sucio = false;
  };
  setTimeout(seguir, 0);
}
