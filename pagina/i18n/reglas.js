// Textos con partes variables (cifras, nombres, títulos), en orden: la primera regla que casa da
// la traducción. Casi todas cubren el texto entero; las que solo miran el principio o el final
// cambian solo esa parte.
import { D } from './diccionario.js';

const N = '(\\d+(?:[.,]\\d+)*)';
// "1.500" → "1,500"; "2,5" → "2.5".
const miles = (n) => n.replace(/\./g, ',');
const decimal = (n) => n.replace(',', '.');
// Todas las comas decimales de un texto con cifras ("1,2 GB · 3,4 MB/s").
const punto = (t) => t.replace(/(\d),(\d)/g, '$1.$2');
const plural = (n, uno, varios) => (n === '1' ? uno : varios);
const MESES = {
  enero: 'January', febrero: 'February', marzo: 'March', abril: 'April', mayo: 'May', junio: 'June', julio: 'July',
  agosto: 'August', septiembre: 'September', octubre: 'October', noviembre: 'November', diciembre: 'December',
};
const MODELOS = { Mini: 'Mini', Ligero: 'Light', Estándar: 'Standard', Avanzado: 'Advanced', Plus: 'Plus', Visión: 'Vision', Pro: 'Pro', Clásico: 'Classic' };
const SALUDOS = { 'Buenos días': 'Good morning', 'Buenas tardes': 'Good afternoon', 'Buenas noches': 'Good evening' };
const GRATIS = ' your chats are saved (including the one you have open) and you\'ll get ';
const mas = (x) => (x === 'más' ? 'more' : x);
// Un trozo de dentro: por el diccionario si está, o el nombre de un modelo.
function dentro(x) {
  if (D.has(x)) return D.get(x);
  const m = /^Brisel (Mini|Ligero|Estándar|Avanzado|Plus|Visión|Pro|Clásico)$/.exec(x);
  return m ? 'Brisel ' + MODELOS[m[1]] : x;
}
const mes = (m) => (Object.hasOwn(MESES, m) ? MESES[m] : m);
const fecha = (x) => x.replace(/^(\d{1,2}) de ([a-z]+)(?: de (\d{4}))?$/, (t, d, m, a) => d + ' ' + mes(m) + (a ? ' ' + a : ''));
const BORRA_CUENTA = 'Your account, saved chats, extra messages and developer keys are deleted. Invoices are kept because the law requires it.';
const PROCESA = (n) => 'Brisel Cloud processes your messages on its servers and keeps them encrypted and without your name for ' + n + ' days for security.';

// [patrón, sustitución con los trozos capturados]
export const R = [
  [new RegExp('^Compra mínima: ' + N + ' mensajes \\((.+?)\\)\\.(?: Con (.+?) cada respuesta gasta ' + N + '\\.)? IVA incluido\\. Recibirás la factura por correo\\.$'),
    (n, x, modelo, g) => 'Minimum purchase: ' + miles(n) + ' messages (' + x + ').'
      + (modelo ? ' With ' + dentro(modelo).replace('Nube', 'Cloud') + ' each answer uses ' + miles(g) + '.' : '')
      + ' VAT included. You\'ll get the invoice by email.'],
  [new RegExp('^' + N + ' mensajes · ' + N + ' céntimos cada uno$'), (n, c) => miles(n) + ' messages · ' + decimal(c) + ' cents each'],
  [new RegExp('^Mínimo ' + N + ' mensajes$'), (n) => 'Minimum ' + miles(n) + ' messages'],
  [new RegExp('^Máximo ' + N + ' mensajes$'), (n) => 'Maximum ' + miles(n) + ' messages'],
  [/^La nube no la ha aceptado \(código (.+)\)\.$/, (n) => 'The cloud didn\'t accept it (code ' + n + ').'],
  [/^Pagar (.+)$/, (x) => 'Pay ' + x],
  [/^Elegir (.+) anual$/, (x) => 'Choose ' + x + ' yearly'],
  [/^Elegir (Plus|Pro|[A-Z][A-Za-z0-9_ ]{0,20})$/, (x) => 'Choose ' + x],
  [new RegExp('^' + N + ' (.+) al año$'), (n, x) => n + ' ' + x + ' a year'],
  // El precio anual de un plan, escrito ya en el idioma de la interfaz: "€99.00" o "99,00 €".
  [/^(€?\d[\d.,]*(?:\s€)?) al año$/, (x) => x + ' a year'],
  [/^Recarga mínima: (.+)\. Pago seguro con Stripe y factura por correo\. El saldo no caduca\.$/,
    (x) => 'Minimum top-up: ' + x + '. Secure payment with Stripe and invoice by email. Your balance never expires.'],
  [new RegExp('^' + N + ' respuestas · (.+)$'), (n, x) => miles(n) + ' answers · ' + x],
  [/^¿Borrar «(.+)»\? La clave dejará de funcionar para siempre\.$/, (x) => 'Delete “' + x + '”? The key will stop working for good.'],
  [/^¿Borrar «(.+)»\? El widget desaparecerá de tu web para siempre\.$/, (x) => 'Delete “' + x + '”? The widget will disappear from your website for good.'],
  [/^La recarga mínima es de (.+) y la máxima de 2\.000 €\.$/, (x) => 'The minimum top-up is ' + x + ' and the maximum is €2,000.'],
  [/^Entra gratis con tu cuenta Astrel: tus conversaciones se guardan \(también la que tienes abierta\) y tendrás (.+) mensajes al día con Brisel Nube y búsqueda en internet\.$/,
    (x) => 'Sign in free with your Astrel account:' + GRATIS + mas(x) + ' messages a day with Brisel Cloud and web search.'],
  [new RegExp('^' + N + ' conversaciones guardadas en tu cuenta$'), (n) => n + ' chats saved to your account'],
  [new RegExp('^🎁 ' + N + ' mensajes extra$'), (n) => '🎁 ' + miles(n) + ' extra messages'],
  [/^Plan (.+) de regalo hasta el (.+)$/, (x, f) => 'Gift ' + x + ' plan until ' + fecha(f)],
  [new RegExp('^Sigues gratis, con ' + N + ' mensajes al día en lugar de ' + N + '\\. Con un plan de pago no hay anuncios\\.$'),
    (a, b) => 'You stay free, with ' + a + ' messages a day instead of ' + b + '. Paid plans have no ads.'],
  [new RegExp('^Puedes quitarlos con un plan de pago, o seguir gratis sin anuncios con ' + N + ' mensajes al día en lugar de ' + N + '\\.$'),
    (a, b) => 'You can remove them with a paid plan, or stay free without ads with ' + a + ' messages a day instead of ' + b + '.'],
  [new RegExp('^Comparte tu enlace\\. Quien cree su cuenta con él recibe ' + N + ' mensajes extra de regalo, y tú ' + N + ' por cada persona que se una\\.$'),
    (a, b) => 'Share your link. Anyone who signs up with it gets ' + a + ' extra messages as a gift, and you get ' + b + ' for each person who joins.'],
  [/^Ya se ha unido 1 persona gracias a ti\.$/, () => '1 person has joined thanks to you.'],
  [new RegExp('^Ya se han unido ' + N + ' personas gracias a ti\\.$'), (n) => n + ' people have joined thanks to you.'],
  [new RegExp('^Te han invitado: crea tu cuenta gratis y recibe ' + N + ' mensajes extra$'), (n) => 'You\'ve been invited: create your free account and get ' + n + ' extra messages'],
  [new RegExp('^¡Listo! Tienes ' + N + ' mensajes extra$'), (n) => 'Done! You have ' + miles(n) + ' extra messages'],
  [/^Rectificativa (.+)$/, (x) => 'Credit note ' + x],
  [new RegExp('^Te quedan ' + N + ' mensajes? de prueba en Brisel Nube\\.$'), (n) => 'You have ' + n + plural(n, ' trial message', ' trial messages') + ' left on Brisel Cloud.'],
  [new RegExp('^Quedan ' + N + ' mensajes? de prueba ·'), (n) => n + plural(n, ' trial message', ' trial messages') + ' left ·'],
  [new RegExp('Cifrado ' + N + ' días$'), (n) => 'Encrypted, ' + n + ' days'],
  [/^Has usado los mensajes de prueba ·/, () => 'You\'ve used your trial messages ·'],
  [/Sin guardar tus mensajes$/, () => 'Your messages aren\'t stored'],
  [new RegExp('^Prueba sin cuenta: te quedan ' + N + ' mensajes?\\.'), (n) => 'Trial without an account: ' + n + plural(n, ' message', ' messages') + ' left.'],
  [new RegExp('^Brisel Nube procesa tus mensajes en sus servidores y los guarda cifrados y sin tu nombre ' + N + ' días por seguridad\\.$'), PROCESA],
  [new RegExp('Brisel Nube procesa tus mensajes en sus servidores y los guarda cifrados y sin tu nombre ' + N + ' días por seguridad\\.'), PROCESA],
  [/^Has usado los mensajes de prueba\./, () => 'You\'ve used your trial messages.'],
  [new RegExp('^Hoy has usado ' + N + ' de ' + N + ' mensajes de Brisel Nube(\\.?)'), (a, b, p) => 'Today you\'ve used ' + a + ' of ' + b + ' Brisel Cloud messages' + p],
  [new RegExp('^Hoy has usado ' + N + ' mensajes de Brisel Nube(\\.?)'), (a, p) => 'Today you\'ve used ' + a + ' Brisel Cloud messages' + p],
  [new RegExp('^Este mes, ' + N + ' de ' + N + '(\\.?)$'), (a, b, p) => 'This month, ' + a + ' of ' + b + p],
  [new RegExp('^Preparando el modelo en tu equipo… ' + N + ' s \\(la primera respuesta tarda más: se está cargando en memoria\\)$'),
    (n) => 'Preparing the model on your computer… ' + n + ' s (the first answer takes longer: it\'s loading into memory)'],
  [new RegExp('^Preparando el modelo en tu equipo… ' + N + ' s$'), (n) => 'Preparing the model on your computer… ' + n + ' s'],
  [new RegExp('^Razonando antes de responder… ' + N + ' s$'), (n) => 'Reasoning before answering… ' + n + ' s'],
  [new RegExp('^Cargando el modelo… ' + N + ' %$'), (n) => 'Loading the model… ' + n + ' %'],
  [new RegExp('^(.+): ' + N + ' % · (.+?) de (.+?)( · .+)?$'),
    (x, n, a, b, cola) => dentro(x) + ': ' + n + ' % · ' + punto(a) + ' of ' + punto(b)
      + (cola ? punto(cola).replace(' · quedan ', ' · ').replace(/(\d+) (min|s)$/, '$1 $2 left') : '')],
  [new RegExp('^(.+): ' + N + ' % · Comprobando la descarga…$'), (x, n) => x + ': ' + n + ' % · Checking the download…'],
  [/^Ahora usas (.+)$/, (x) => 'Now using ' + dentro(x)],
  [/^A partir de ahora: (.+)$/, (x) => 'From now on: ' + dentro(x)],
  [/^Asistente «(.+)» creado$/, (x) => 'Assistant “' + x + '” created'],
  [/^¿Borrar el asistente «(.+)»\? Las conversaciones que lo usaban seguirán con el asistente General\.$/,
    (x) => 'Delete the assistant “' + x + '”? Chats that used it will carry on with the General assistant.'],
  [/^Editar «(.+)»$/, (x) => 'Edit “' + x + '”'],
  [/^¿Borrar «(.+)»\? No se puede deshacer\.$/, (x) => 'Delete “' + x + '”? This can\'t be undone.'],
  [/^Descargar Brisel (.+)$/, (x) => 'Download ' + dentro('Brisel ' + x)],
  [/^Descargar la app para (.+)$/, (x) => 'Download the app for ' + x],
  [new RegExp('^' + N + ' mensajes al día \\(plan (.+)\\)$'), (n, x) => miles(n) + ' messages a day (' + dentro(x) + ' plan)'],
  // Las ventajas de los planes, tal como las da la nube.
  [new RegExp('^' + N + ' mensajes al día$'), (n) => miles(n) + ' messages a day'],
  [/^Todo lo de (.+)$/, (x) => 'Everything in ' + dentro(x)],
  [new RegExp('^' + N + ' mensajes al día sin cuenta; más con una cuenta gratis$'), (n) => miles(n) + ' messages a day without an account; more with a free account'],
  [/^Viaja cifrado; se guarda solo mientras responde$/, () => 'Travels encrypted; kept only while it answers'],
  [new RegExp('^Viaja cifrado; se guarda cifrado y sin tu nombre ' + N + ' días por seguridad$'),
    (n) => 'Travels encrypted; kept encrypted and without your name for ' + n + ' days for security'],
  [/^Word, Excel, PowerPoint y texto(; fotos con Estándar o Visión)?$/, (f) => 'Word, Excel, PowerPoint and text' + (f ? '; photos with Standard or Vision' : '')],
  [/^Brisel (Mini|Ligero|Estándar|Avanzado|Plus|Visión|Pro|Clásico)$/, (m) => 'Brisel ' + MODELOS[m]],
  [/^Hoja «(.+)»$/, (x) => 'Sheet “' + x + '”'],
  [new RegExp('^(Termina|Se renueva) el ' + N + ' de (\\S+)\\.$'), (q, n, m) => (q === 'Termina' ? 'Ends on ' : 'Renews on ') + n + ' ' + mes(m) + '.'],
  [new RegExp('^Hoy has usado ' + N + ' mensajes(\\.?)$'), (n, p) => 'Today you\'ve used ' + n + ' messages' + p],
  [/^Brisel IA · versión (web|escritorio) · (.+)$/, (v, x) => 'Brisel AI · ' + (v === 'web' ? 'web' : 'desktop') + ' version · ' + x],
  [/^app de escritorio para (.+)$/, (x) => 'desktop app for ' + x],
  [/^«(.+)»$/, (x) => '“' + dentro(x) + '”'],
  [new RegExp('^(.+) · ' + N + ' (GB|MB)$'), (x, n, u) => dentro(x) + ' · ' + decimal(n) + ' ' + u],
  [new RegExp('^' + N + ' GB$'), (n) => decimal(n) + ' GB'],
  [new RegExp('^' + N + ' GB de RAM$'), (n) => decimal(n) + ' GB of RAM'],
  [/^Documento «(.+)»$/, (x) => 'Document “' + x + '”'],
  [/^(.+): escribe a (.+)…$/, (x, y) => dentro(x) + ': message ' + y + '…'],
  [/^Escribe a (.+)…$/, (x) => 'Message ' + x + '…'],
  [new RegExp('^' + N + ' palabras/s aprox\\.$'), (n) => n + ' words/s'],
  [/^No se pudo descargar: (.+)$/, (x) => 'Couldn\'t download: ' + dentro(x)],
  [/^Entra gratis con Google o con tu cuenta Astrel: tus conversaciones se guardan \(también la que tienes abierta\) y tendrás (.+) mensajes al día con Brisel Nube y búsqueda en internet\.$/,
    (x) => 'Sign in free with Google or your Astrel account:' + GRATIS + mas(x) + ' messages a day with Brisel Cloud and web search.'],
  [/^Se borran tu cuenta, tus conversaciones guardadas, tus mensajes extra y tus claves de desarrollador\. Las facturas se conservan porque la ley obliga\.\s*(Tu cuenta de Astrel ID no se toca\.)?\s*No se puede deshacer\.$/,
    (astrel) => BORRA_CUENTA + (astrel ? ' Your Astrel ID account isn\'t touched.' : '') + ' This can\'t be undone.'],
  [/^(Buenos días|Buenas tardes|Buenas noches), (.+)\.$/, (s, x) => SALUDOS[s] + ', ' + x + '.'],
  [/^Brisel recordará: (.+)$/, (x) => 'Brisel will remember: ' + x.replace(' · Ha olvidado: ', ' · Forgot: ')],
  [/^Ha olvidado: (.+)$/, (x) => 'Forgot: ' + x],
  [/^Algo ha fallado: (.+)$/, (x) => 'Something went wrong: ' + dentro(x)],
  [/^¡Listo! Ya tienes el plan (.+)$/, (x) => 'Done! You now have the ' + x + ' plan'],
];

// Textos de la página con partes variables que las reglas de arriba no cubren; van después.
const ARCHIVO = [
  [/^«(.+)» es largo: Brisel leerá solo el principio\.$/, (x) => '“' + x + '” is long: Brisel will only read the beginning.'],
  [/^«(.+)» ocupa más de 12 MB\. Prueba con un PDF más pequeño\.$/, (x) => '“' + x + '” is over 12 MB. Try a smaller PDF.'],
  [/^«(.+)» es demasiado grande\.$/, (x) => '“' + x + '” is too big.'],
  [/^«(.+)» no tiene texto que leer\.$/, (x) => '“' + x + '” has no text to read.'],
  [/^No puedo leer «(.+)»\. Prueba con PDF, Word, Excel, PowerPoint, texto o una imagen\.$/,
    (x) => 'I can\'t read “' + x + '”. Try a PDF, Word, Excel, PowerPoint, text file or an image.'],
  [/^No se pudo leer «(.+)»\. Si es un archivo antiguo \(\.doc, \.xls\), guárdalo como \.docx o \.xlsx\.$/,
    (x) => 'Couldn\'t read “' + x + '”. If it\'s an old file (.doc, .xls), save it as .docx or .xlsx.'],
  [/^No se pudo abrir «(.+)»\.$/, (x) => 'Couldn\'t open “' + x + '”.'],
];
export const R_PAGINA = [
  ...ARCHIVO,
  [new RegExp('^' + N + ' de ' + N + ' mensajes hoy$'), (a, b) => a + ' of ' + b + ' messages today'],
  [new RegExp('^' + N + ' mensajes hoy$'), (a) => a + ' messages today'],
  // El uso del día con límite mensual: lo de después («Este mes, …») lo traduce su propia regla.
  [new RegExp('^Hoy has usado ' + N + ' mensajes\\.(?= )'), (n) => 'Today you\'ve used ' + n + ' messages.'],
  [/^¡Conectada! Hola, (.+)$/, (x) => 'Connected! Hi, ' + x],
  [new RegExp('^' + N + ' / ' + N + ' activos$'), (a, b) => a + ' / ' + b + ' active'],
  [/^¿Borrar (.+) de este equipo\? Liberarás (.+)\.$/, (x, t) => 'Delete ' + dentro(x) + ' from this computer? You\'ll free up '
    + (t === 'espacio' ? 'space' : t.replace(/(\d),(\d)/, '$1.$2')) + '.'],
  // Lo que informa una descarga tras «modelo: n % · », por el diccionario.
  [new RegExp('^(.+): ' + N + ' % · (.+)$'), (x, n, cola) => x + ': ' + n + ' % · ' + (D.get(cola) ?? cola.replace(/^Descargando… /, 'Downloading… '))],
  [new RegExp('^(.+) · ' + N + ' palabras/s aprox\\.$'), (x, n) => dentro(x) + ' · ' + n + ' words/s'],
];

// Trozos que se cambian cuando ni el diccionario ni las reglas dan nada.
export const F = [['Brisel Nube', 'Brisel Cloud'], [' palabras/s aprox.', ' words/s']];

// La primera regla de `listas` que casa con el texto ya recortado: su traducción y dónde está lo
// que cubre, o undefined.
export function porReglas(t, listas = [R, R_PAGINA]) {
  for (const lista of listas) {
    for (const [patron, sustituir] of lista) {
      const m = patron.exec(t);
      if (m) return { inicio: m.index, fin: m.index + m[0].length, traduccion: sustituir(...m.slice(1)) };
    }
  }
  return undefined;
}
