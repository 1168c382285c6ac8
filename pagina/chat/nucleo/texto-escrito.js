// Lo que escribió la persona en un mensaje suyo: `visible` si lo tiene; si no, el texto de
// `content` (tal cual si es texto; de una lista de partes, sus partes de texto en líneas).
const esObjeto = (v) => !!v && typeof v === 'object' && !Array.isArray(v);

function textoDeContenido(content) {
  if (typeof content === 'string') return content;
  if (!Array.isArray(content)) return '';
  return content.filter((p) => esObjeto(p) && p.type === 'text' && typeof p.text === 'string').map((p) => p.text).join('\n');
}

export function textoEscrito(m) {
  return typeof m.visible === 'string' ? m.visible : textoDeContenido(m.content);
}
