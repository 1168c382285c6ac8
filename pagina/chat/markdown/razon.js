// Razonamiento del modelo separado de la respuesta.

// Separa el razonamiento escrito entre <think> y </think> (solo el primer par).
export function separarRazon(m) {
  let texto = String((m && (m.texto || m.content)) || '');
  let razon = String((m && m.razon) || '');
  const i = texto.indexOf('<think>');
  if (i >= 0) {
    const despues = texto.slice(i + 7);
    const j = despues.indexOf('</think>');
    razon += j < 0 ? despues : despues.slice(0, j);
    texto = texto.slice(0, i) + (j < 0 ? '' : despues.slice(j + 8));
  }
  return { texto: texto.replace(/^\s+/, ''), razon: razon.trim() };
}
