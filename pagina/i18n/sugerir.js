// Si el usuario escribe en el otro idioma, se le ofrece una vez cambiar la interfaz.

const K_SUGERIDO = 'brisel_idioma_sugerido';
const ES = ['el', 'la', 'los', 'las', 'que', 'de', 'del', 'y', 'en', 'un', 'una', 'por', 'para', 'con', 'no', 'es', 'qué',
  'cómo', 'me', 'mi', 'tu', 'este', 'esta', 'hola', 'gracias', 'puedes', 'quiero', 'necesito'];
const EN = ['the', 'and', 'is', 'are', 'you', 'your', 'what', 'how', 'can', 'please', 'with', 'for', 'this', 'that', 'i', 'my',
  'me', 'hello', 'thanks', 'want', 'need', 'write', 'could'];
const DURA_MS = 12000;

// Palabras enteras: el borde es un cambio entre [A-Za-z0-9_] y lo demás, como \b. Por eso "qué",
// que acaba en letra acentuada, solo cuenta si le sigue directamente una letra ASCII, cifra o _.
function contar(texto, lista) {
  let n = 0;
  for (const p of lista) {
    const m = texto.match(new RegExp('\\b' + p + '\\b', 'gi'));
    if (m) n += m.length;
  }
  return n;
}

// El idioma que conviene proponer, o null.
export function idiomaPropuesto(texto, actual) {
  const t = String(texto || '');
  if (t.trim().split(/\s+/).length < 3) return null;
  const es = contar(t, ES) + (/[ñ¿¡áéíóú]/i.test(t) ? 2 : 0);
  const en = contar(t, EN);
  if (actual === 'es' && en >= 3 && en > 2 * es) return 'en';
  if (actual === 'en' && es >= 3 && es > 2 * en) return 'es';
  return null;
}

export function sugerirIdioma(texto, actual, cambiar) {
  try {
    if (localStorage.getItem(K_SUGERIDO)) return;
    const otro = idiomaPropuesto(texto, actual);
    if (!otro) return;
    localStorage.setItem(K_SUGERIDO, '1');
    const ingles = otro === 'en';
    const pildora = document.createElement('div');
    pildora.className = 'aviso sugerirIdioma';
    pildora.setAttribute('role', 'status');
    pildora.setAttribute('data-sin-traducir', '');
    const frase = document.createElement('span');
    frase.textContent = ingles ? 'It looks like you write in English. Switch Brisel to English?'
      : 'Parece que escribes en español. ¿Poner Brisel en español?';
    const si = document.createElement('button');
    si.type = 'button';
    si.textContent = ingles ? 'Switch' : 'Cambiar';
    si.addEventListener('click', () => cambiar(otro));
    const no = document.createElement('button');
    no.type = 'button';
    no.textContent = 'No';
    no.addEventListener('click', () => pildora.remove());
    pildora.append(frase, si, no);
    document.body.appendChild(pildora);
    setTimeout(() => pildora.remove(), DURA_MS);
  } catch { /* sin almacenamiento o sin página: no se ofrece */ }
}
