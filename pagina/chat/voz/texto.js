// Reglas de la voz sin navegador: qué se lee en voz alta, en qué idioma y con qué voz, y cómo
// queda la entrada mientras se dicta.
import { sinCitas } from '../markdown/fuentes.js';

// Un bloque de código leído carácter a carácter no sirve a nadie: se anuncia y se salta, en el
// idioma de la voz que lo lee.
const BLOQUE_CODIGO = { es: ' (bloque de código) ', en: ' (code block) ' };
const VALLA = /```[\s\S]*?```/g;
const MARCAS = /[#*_>`|]/g;
const ENLACE = /\[([^\]]*)\]\([^)]*\)/g;
const LETRAS_ES = /[ñáéíóú¿¡]/i;
const PALABRAS_EN = /\b(?:the|and|is|you)\b/i;

// El texto de una respuesta tal como se lee: sin citas, sin código y sin las marcas de Markdown.
export function limpiarParaLeer(texto, bloque = BLOQUE_CODIGO.es) {
  return sinCitas(texto)
    .replace(VALLA, bloque)
    .replace(MARCAS, '')
    .replace(ENLACE, '$1');
}

// El idioma sale del propio texto, no de la interfaz: una respuesta en inglés se lee con voz
// inglesa aunque la página esté en español. Ante la duda, español.
export function idiomaLectura(texto) {
  const t = String(texto ?? '');
  if (LETRAS_ES.test(t) || !PALABRAS_EN.test(t)) return 'es-ES';
  return 'en-US';
}

// Qué se dice y en qué idioma. El idioma se decide sin los bloques de código: ni el aviso del
// bloque (con su acento) ni el código (con sus «is» y «and») deben cambiarlo.
export function prepararLectura(texto) {
  const idioma = idiomaLectura(limpiarParaLeer(texto, ' '));
  return { idioma, texto: limpiarParaLeer(texto, BLOQUE_CODIGO[idioma.slice(0, 2)]) };
}

// La voz instalada del idioma exacto; si no, una de la misma lengua; si no, ninguna (la del
// navegador).
export function elegirVoz(voces, codigo) {
  const lista = Array.from(voces || []);
  const lengua = codigo.slice(0, 2).toLowerCase();
  return lista.find((v) => v.lang === codigo)
    || lista.find((v) => String(v.lang || '').slice(0, 2).toLowerCase() === lengua)
    || null;
}

// Lo que había en la entrada al empezar a dictar: tras ello va exactamente un espacio.
export function baseDictado(valor) {
  const t = String(valor ?? '').replace(/\s+$/, '');
  return t ? t + ' ' : '';
}

// La primera alternativa de cada resultado recibido, provisionales incluidos, una tras otra.
export function textoDictado(base, resultados) {
  let dicho = '';
  for (let i = 0; i < (resultados ? resultados.length : 0); i++) {
    const alternativa = resultados[i] && resultados[i][0];
    if (alternativa) dicho += alternativa.transcript || '';
  }
  return base + dicho;
}
