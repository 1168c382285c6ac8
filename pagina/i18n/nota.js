// En inglés, a quien tiene el navegador en otra lengua se le dice en ella que puede escribirle así.

const NOTAS = {
  fr: 'Écrivez en français : Brisel vous répondra en français.',
  pt: 'Escreva em português: o Brisel responde em português.',
  de: 'Schreiben Sie auf Deutsch: Brisel antwortet Ihnen auf Deutsch.',
  it: 'Scrivi in italiano: Brisel ti risponderà in italiano.',
  nl: 'Schrijf in het Nederlands: Brisel antwoordt in het Nederlands.',
  pl: 'Pisz po polsku: Brisel odpowie po polsku.',
  ro: 'Scrie în română: Brisel îți va răspunde în română.',
  ar: 'اكتب بالعربية وسيرد عليك Brisel بالعربية.',
  zh: '用中文写，Brisel 会用中文回答。',
  ja: '日本語で書けば、Brisel は日本語で答えます。',
  ru: 'Пишите по-русски — Brisel ответит по-русски.',
  uk: 'Пишіть українською — Brisel відповість українською.',
  tr: 'Türkçe yazın: Brisel size Türkçe cevap verir.',
  ko: '한국어로 쓰면 Brisel이 한국어로 답합니다.',
  hi: 'हिंदी में लिखें: Brisel हिंदी में जवाब देगा।',
};

// El texto para el idioma del navegador `nav`, o '' si no hay que decir nada.
export function textoNota(nav) {
  const codigo = String(nav || '').slice(0, 2).toLowerCase();
  if (codigo.length < 2 || codigo === 'en') return '';
  if (Object.hasOwn(NOTAS, codigo)) return NOTAS[codigo];
  try {
    const nombre = new Intl.DisplayNames(['en'], { type: 'language' }).of(codigo);
    if (nombre && nombre.toLowerCase() !== codigo) return 'Write in ' + nombre + ': Brisel will answer in your language.';
  } catch { /* sin nombres de lenguas: sin nota */ }
  return '';
}

// Cada pantalla de inicio que se construya lleva la nota una vez, tras su título.
// Solo se mira dentro de lo que se añade: una respuesta que llega a trozos no obliga a recorrer la página.
export function vigilarInicios(texto) {
  const poner = (raiz) => {
    const titulos = raiz.matches('.inicio h1') ? [raiz] : raiz.querySelectorAll('.inicio h1');
    for (const h1 of titulos) {
      const padre = h1.parentElement;
      if (!padre || padre.hasAttribute('data-nota-idioma')) continue;
      padre.setAttribute('data-nota-idioma', '');
      const p = document.createElement('p');
      p.className = 'ejemplo';
      p.setAttribute('data-sin-traducir', '');
      p.textContent = '🌐 ' + texto;
      h1.after(p);
    }
  };
  new MutationObserver((cambios) => {
    for (const c of cambios) for (const n of c.addedNodes) if (n.nodeType === 1) poner(n);
  }).observe(document.documentElement, { childList: true, subtree: true });
  if (document.body) poner(document.body);
}
