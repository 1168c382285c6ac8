// El idioma de la página del juego: no carga la capa de idioma del chat, lleva su propio
// diccionario de los textos fijos del marcado y los textos del guion van en parejas.
import { L } from '../texto.js';

export const CLAVE_IDIOMA = 'brisel_idioma';

// El idioma de la página: el de la dirección (y se guarda), el guardado, o el del navegador.
export function elegirIdioma({ buscar = '', almacen, navegador = 'es' } = {}) {
  const q = new URLSearchParams(buscar).get('lang');
  try {
    if (q === 'es' || q === 'en') {
      almacen?.setItem(CLAVE_IDIOMA, q);
      return q;
    }
    const guardado = almacen?.getItem(CLAVE_IDIOMA);
    if (guardado === 'es' || guardado === 'en') return guardado;
  } catch {
    return 'es';
  }
  return /^(es|ca|gl|eu)/i.test(navegador || '') ? 'es' : 'en';
}

export const TITULO = { es: 'Brisel Rol · Juego de rol de texto con IA, infinito y gratis', en: 'Brisel RPG · Infinite AI text role-playing game, free' };
export const SUBTITULO = {
  es: '<b>Un universo infinito. Escribe lo que quieras.</b> Un juego de rol de texto como los clásicos de los 80, con un máster que entiende cualquier cosa que le digas.',
  en: '<b>An infinite universe. Type anything.</b> A text role-playing game like the 80s classics, with a game master that understands whatever you tell it.',
};
// El lanzador del escritorio se cerró: el turno no se puede reintentar desde esta página.
export const LANZADOR_CERRADO = {
  es: 'Brisel se ha cerrado y el máster ya no puede contestar. Este turno no se puede reintentar: abre Brisel de nuevo para seguir jugando.',
  en: 'Brisel has closed and the game master can no longer answer. This turn cannot be retried: start Brisel again to keep playing.',
};
export const LORE = {
  es: 'AURA, la inteligencia que sostenía el mundo, se rompió en pedazos. Cada uno es ahora un Fragmento con sus propias reglas, unidos por el Nexo y por Umbrales que solo algunos saben cruzar. Tú eres un Errante: despiertas junto a un Umbral sin saber por qué.',
  en: 'AURA, the intelligence that held the world together, shattered. Each shard is now a Fragment with its own rules, joined by the Nexus and by Thresholds only a few know how to cross. You are a Wanderer: you wake up next to a Threshold without knowing why.',
};

// Los textos fijos de rol.html y su inglés.
export const EN = {
  'Saltar al contenido': 'Skip to content',
  'Iniciar sesión': 'Sign in',
  'Crear cuenta': 'Sign up',
  'Partida: guardar, ayuda, mis leyendas': 'Game: save, help, my legends',
  'Menú de la partida': 'Game menu',
  'Ficha': 'Sheet',
  'Código de la partida': 'Game code',
  'Historia': 'Story',
  'Nube': 'Cloud',
  'Privado': 'Private',
  'Brisel Nube: el máster más potente': 'Brisel Cloud: the most powerful game master',
  'Modo Privado: el máster funciona en tu equipo, gratis y sin límites': 'Private mode: the game master runs on your computer, free and unlimited',
  'Crear una leyenda': 'Create a legend',
  'Cargar partida': 'Load game',
  'Puedes jugar sin cuenta, pero la partida no se guarda.': "You can play without an account, but your game won't be saved.",
  'Crea una cuenta gratis': 'Create a free account',
  'para conservar tus leyendas.': 'to keep your legends.',
  'Toca un Fragmento para empezar allí': 'Tap a Fragment to start there',
  '🎲 Dados de verdad': '🎲 Real dice',
  'Cada acción con riesgo tira un d20 al azar. Ni el máster puede hacer trampas.': 'Every risky action rolls a random d20. Not even the game master can cheat.',
  '∞ Historia sin final': '∞ A story with no end',
  'Cinco Fragmentos conectados, o un mundo inventado por ti. Al cerrar una trama, empieza otra.': 'Five connected Fragments, or a world you invent. When one plot closes, another begins.',
  '⚡ Lo básico, gratis': '⚡ The basics are free',
  'Inventario, diario, mapa, descansar o guardar no gastan turnos. Y en modo Privado, nada.': "Inventory, journal, map, resting or saving don't use turns. And in Private mode, nothing does.",
  '← Volver': '← Back',
  '¿En qué Fragmento empiezas?': 'Which Fragment do you start in?',
  'Es solo el principio: en el Nexo puedes cruzar a los demás Fragmentos cuando encuentres un Umbral.': "It's only the beginning: in the Nexus you can cross to other Fragments when you find a Threshold.",
  '← Elegir otro Fragmento': '← Choose another Fragment',
  'Describe tu mundo': 'Describe your world',
  'Ej.: Una Venecia submarina en 2300 donde las mareas las controla una IA que se cree diosa.': 'E.g.: An underwater Venice in 2300 where the tides are run by an AI that thinks it is a goddess.',
  'Nombre': 'Name',
  'Ej.: Vera Kade': 'E.g.: Vera Kade',
  'Clase': 'Class',
  '…o inventa la tuya': '…or invent your own',
  'Ej.: Cartógrafa de sueños': 'E.g.: Dream cartographer',
  'Empezar la aventura': 'Start the adventure',
  '¿Qué haces?': 'What do you do?',
  'Enviar acción': 'Send action',
  'Sin cuenta, esta partida no se guarda:': "Without an account this game isn't saved:",
  'si cierras la pestaña, se pierde.': "if you close the tab, it's gone.",
  'y la guardamos.': "and we'll save it for you.",
  'Las acciones con ⚡ (inventario, diario, mapa, descansar, guardar…) no gastan turnos.': "Actions with ⚡ (inventory, journal, map, rest, save…) don't use turns.",
  'Partida': 'Game',
  'Compartir la aventura': 'Share the adventure',
  'Guardar o copiar la partida': 'Save or copy the game',
  'Ayuda y comandos': 'Help and commands',
  'Mis leyendas': 'My legends',
  'Nueva leyenda': 'New legend',
  'Cerrar': 'Close',
  'Guardar partida': 'Save game',
  'Tu partida se guarda sola en este dispositivo. Para seguir en otro, copia este código o descarga el archivo y cárgalo allí.': 'Your game saves itself on this device. To continue on another one, copy this code or download the file and load it there.',
  'Descargar archivo': 'Download file',
  'Copiar código': 'Copy code',
  'Pega el código de tu partida o elige el archivo que descargaste.': 'Paste your game code or choose the file you downloaded.',
  'Elegir archivo': 'Choose file',
  'Cargar': 'Load',
  'Guarda tu leyenda': 'Save your legend',
  'Para guardar partidas necesitas una cuenta de Brisel (es gratis). Tu partida no se pierde: al volver, la guardamos justo donde la dejaste.': "To save games you need a Brisel account (it's free). Your game won't be lost: when you come back, we'll save it right where you left it.",
  'Seguir sin guardar': 'Keep playing without saving',
  'Ya tengo cuenta': 'I already have one',
  'Crear cuenta gratis': 'Create a free account',
  'Comparte tu aventura': 'Share your adventure',
  'Crea un enlace con lo que ha pasado hasta ahora para que tus amigos lo lean (y se animen a jugar). Cualquiera con el enlace podrá verlo.': 'Create a link with what has happened so far so your friends can read it (and be tempted to play). Anyone with the link can see it.',
  'Copiar': 'Copy',
  'Enlace': 'Link',
  'Crear enlace': 'Create link',
  'Gratis': 'Free',
};

let IDI = 'es';
export const idi = () => IDI;
export function ponerIdioma(i) {
  IDI = i === 'en' ? 'en' : 'es';
}
export function T(s) {
  return IDI === 'en' && Object.hasOwn(EN, s) ? EN[s] : s;
}
export const LL = (es, en) => L(es, en, IDI);

const SALTAR = new Set(['PRE', 'SCRIPT', 'STYLE']);
const ATRIBUTOS = ['placeholder', 'aria-label', 'title'];

// Pone en inglés los textos fijos del marcado, una vez al cargar.
export function aplicarEN(raiz) {
  const doc = raiz.ownerDocument || raiz;
  const paseo = doc.createTreeWalker(raiz, 4);
  const nodos = [];
  while (paseo.nextNode()) nodos.push(paseo.currentNode);
  for (const n of nodos) {
    const padre = n.parentElement;
    if (!padre || SALTAR.has(padre.tagName) || padre.closest('#subtitulo, #lore, pre')) continue;
    const t = n.nodeValue.trim();
    if (t && Object.hasOwn(EN, t)) n.nodeValue = n.nodeValue.replace(t, EN[t]);
  }
  for (const el of raiz.querySelectorAll('*')) {
    for (const a of ATRIBUTOS) {
      const v = el.getAttribute(a);
      if (v && Object.hasOwn(EN, v)) el.setAttribute(a, EN[v]);
    }
  }
}
