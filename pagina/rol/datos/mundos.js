// El universo del juego: el Nexo con sus cinco Fragmentos, en el orden en que se listan, y el
// Mundo libre, que el máster crea a partir de una frase del jugador.
import { congelar } from '../texto.js';
import { CLASES } from './clases.js';
import { INTROS } from './intros.js';

const l = (es, en) => ({ es, en });

function mundo(id, nombre, genero, energia, color, lema, lugar, mision, generica, sug) {
  return { id, nombre, genero, energia, color, lema, lugar, mision, generica: { arma: generica }, clases: CLASES[id], intro: INTROS[id], sug };
}

export const ROL = congelar({
  fragmentos: [
    mundo('neon', 'Neón', l('Cyberpunk', 'Cyberpunk'), l('Batería', 'Battery'), '#ff4fd8',
      l('Megaciudad bajo lluvia ácida. Corporaciones, implantes, drones y una IA compañera en tu cabeza.',
        'A megacity under acid rain. Corporations, implants, drones and an AI companion in your head.'),
      l('Callejón de Kowloon-9', 'Kowloon-9 Alley'),
      l('Descubre quién te robó el chip', 'Find out who stole your chip'),
      { n: l('Pistola de saldo', 'Bargain pistol'), min: 3, max: 7 },
      { es: ['Seguir el rastro al norte', 'Entrar en El Pez Cromado', 'Preguntar a ECO'], en: ['Follow the trail north', 'Enter The Chrome Fish', 'Ask ECO'] }),
    mundo('valdenegro', 'Valdenegro', l('Tecnomagia', 'Technomagic'), l('Maná', 'Mana'), '#f2b84b',
      l('Reinos oscuros sobre ruinas tecnológicas. Magia, dragones y autómatas adorados como dioses.',
        'Dark kingdoms over technological ruins. Magic, dragons and automatons worshipped as gods.'),
      l('Puerta de Cuervonegro', 'Ravenblack Gate'),
      l('Averigua por qué ha despertado el Coloso de bronce', 'Find out why the Bronze Colossus has awakened'),
      { n: l('Espada mellada', 'Notched sword'), min: 3, max: 7 },
      { es: ['Ir hacia las colinas', 'Visitar el templo', 'Hablar con la vieja'], en: ['Head to the hills', 'Visit the temple', 'Talk to the old woman'] }),
    mundo('paramo', 'El Páramo', l('Postapocalíptico', 'Post-apocalyptic'), l('Energía', 'Power'), '#e8894a',
      l('80 años después de la rebelión de una IA militar. Chatarra, mutantes y robots que aún obedecen.',
        '80 years after a military AI rebelled. Scrap, mutants and robots that still obey.'),
      l('Chatarrópolis', 'Scrapolis'),
      l('Encuentra el origen de la señal que despierta a los robots', 'Find the source of the signal waking the robots'),
      { n: l('Tubería afilada', 'Sharpened pipe'), min: 3, max: 7 },
      { es: ['Subir a la torre de radio', 'Ir al desguace', 'Aceptar el encargo'], en: ['Climb the radio tower', 'Go to the scrapyard', 'Accept the job'] }),
    mundo('orbita', 'Órbita-7', l('Ciencia ficción', 'Sci-fi'), l('Escudos', 'Shields'), '#5ac8fa',
      l('Estación minera al borde del vacío. Su IA, MADRE, se comporta de forma extraña.',
        'A mining station at the edge of the void. Its AI, MOTHER, is acting strangely.'),
      l('Anillo de atraque B', 'Docking Ring B'),
      l('Descubre qué oculta MADRE en el Sector 9', 'Discover what MOTHER is hiding in Sector 9'),
      { n: l('Llave de impacto', 'Impact wrench'), min: 3, max: 7 },
      { es: ['Tomar el ascensor', 'Hablar con el minero', 'Mirar el conducto'], en: ['Take the lift', 'Talk to the miner', 'Check the duct'] }),
    mundo('bruma', 'Villa Bruma', l('Terror tecnológico', 'Tech horror'), l('Cordura', 'Sanity'), '#9aa7ff',
      l('Un pueblo aislado donde un experimento de IA salió mal. Pantallas que susurran y niebla que se come la realidad.',
        'An isolated town where an AI experiment went wrong. Whispering screens and fog that eats reality.'),
      l('Gasolinera de la entrada', 'Gas station at the town entrance'),
      l('Encuentra a tu hermana desaparecida', 'Find your missing sister'),
      { n: l('Linterna pesada', 'Heavy flashlight'), min: 2, max: 6 },
      { es: ['Hablar con el dependiente', 'Ir a la calle mayor', 'Acercarse al laboratorio'], en: ['Talk to the clerk', 'Go to the main street', 'Approach the lab'] }),
  ],
  libre: {
    id: 'libre',
    nombre: l('Mundo libre', 'Free world'),
    genero: l('Lo inventas tú', 'You invent it'),
    color: '#8fdc5a',
    lema: l('Describe cualquier mundo en una frase y el máster lo crea para ti.',
      'Describe any world in one sentence and the game master builds it for you.'),
  },
});
