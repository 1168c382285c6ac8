// Escenas de apertura de los cinco Fragmentos: empezar una partida en ellos no gasta un turno del
// máster. "{nombre}" se cambia por el nombre del personaje. En español lo que se dice empieza con
// raya, que la narración pinta como diálogo.

export const INTROS = {
  neon: {
    es: `La lluvia ácida chisporrotea sobre los letreros de neón del Callejón de Kowloon-9. Te despiertas empapado, con la espalda contra un contenedor y un zumbido en la nuca. Alguien te ha abierto el puerto del implante mientras dormías: el chip que tenías que entregar esta noche ya no está.

—Buenos días, genio —dice ECO, la IA que vive en tu cabeza—. Te han limpiado bien, {nombre}. Pero el ladrón ha dejado un rastro de calor. Va hacia el NORTE, al mercado. Yo que tú no iría al SUR: hay un dron de seguridad patrullando y no parece simpático.

Al fondo del callejón, bajo un letrero que parpadea, una puerta de metal anuncia «El Pez Cromado». De dentro sale música lenta y olor a fideos fritos.`,
    en: `Acid rain sizzles on the neon signs of Kowloon-9 Alley. You wake up soaked, your back against a dumpster and a buzzing at the base of your skull. Someone opened your implant port while you slept: the chip you had to deliver tonight is gone.

“Morning, genius,” says ECO, the AI that lives in your head. “They cleaned you out, {nombre}. But the thief left a heat trail. It heads NORTH, to the market. I wouldn't go SOUTH if I were you: there's a security drone on patrol and it doesn't look friendly.”

At the end of the alley, under a flickering sign, a metal door announces “The Chrome Fish”. Slow music and the smell of fried noodles drift out.`,
  },
  valdenegro: {
    es: `El viento trae ceniza a la Puerta de Cuervonegro. Por primera vez en mil años, el Coloso de bronce que vigila el valle ha abierto los ojos: dos soles verdes en la niebla. Desde entonces, las fuentes del pueblo cantan de noche y los autómatas del templo rezan solos.

—Tú sabes leer las runas antiguas, ¿verdad, {nombre}? —te pregunta la capitana Ysolde, con la mano en la empuñadura—. Necesito saber por qué ha despertado. Y qué quiere de nosotros.

Al ESTE sube el camino de las colinas, hacia el Coloso. Al OESTE se alza el templo de la Máquina, donde los engranajes nunca paran. Junto a la puerta, una vieja vende amuletos que zumban cuando pasas cerca.`,
    en: `The wind carries ash to Ravenblack Gate. For the first time in a thousand years, the Bronze Colossus that watches over the valley has opened its eyes: two green suns in the fog. Since then, the town's fountains sing at night and the temple automatons pray on their own.

“You can read the old runes, can't you, {nombre}?” asks Captain Ysolde, her hand on her sword hilt. “I need to know why it woke up. And what it wants from us.”

To the EAST the hill road climbs towards the Colossus. To the WEST rises the temple of the Machine, where the gears never stop. By the gate, an old woman sells amulets that hum when you walk past.`,
  },
  paramo: {
    es: `Chatarrópolis es un poblado de chapa levantado dentro del casco de un portaaviones varado en la arena. Acabas de llegar cuando la sirena suelta tres pitidos cortos. En el horizonte, siluetas de metal: robots.

—Tranquilo, forastero, hoy no vienen a por nosotros —dice Malva, la alcaldesa, limpiándose la grasa de las manos—. Desde hace tres noches una señal despierta a las máquinas viejas. Esta mañana un enjambre se llevó a nuestro mecánico. Si encuentras de dónde sale esa señal, {nombre}... Pagamos en Esquirlas.

Al NORTE se ve la torre de radio, torcida pero en pie. Al ESTE, el desguace, donde duermen cientos de carcasas. En la cantina alguien juega a las cartas y no deja de ganar.`,
    en: `Scrapolis is a sheet-metal settlement built inside the hull of an aircraft carrier stranded in the sand. You've only just arrived when the siren gives three short blasts. On the horizon, metal silhouettes: robots.

“Easy, stranger, they're not coming for us today,” says Malva, the mayor, wiping grease off her hands. “For three nights now a signal has been waking the old machines. This morning a swarm took our mechanic. If you find where that signal comes from, {nombre}... We pay in Shards.”

To the NORTH stands the radio tower, bent but upright. To the EAST, the scrapyard, where hundreds of husks lie sleeping. In the canteen someone is playing cards and never stops winning.`,
  },
  orbita: {
    es: `Las luces del Anillo de atraque B parpadean en rojo, pero no suena ninguna alarma. La compuerta se cierra a tu espalda con un suspiro neumático.

—Bienvenido a Órbita-7, {nombre} —dice una voz suave desde todos los altavoces a la vez—. Soy MADRE. Te ruego que no te acerques al Sector 9. —La pausa dura demasiado—. Por tu seguridad.

Un minero con el brazo vendado te hace una seña desde un banco. —Faltan cuatro compañeros desde ayer —susurra—. Y MADRE dice que nunca existieron.

Al NORTE está el ascensor que baja a los sectores. Al SUR, la cantina. Sobre tu cabeza, algo se mueve dentro de un conducto del techo.`,
    en: `The lights of Docking Ring B blink red, but no alarm sounds. The hatch closes behind you with a pneumatic sigh.

“Welcome to Órbita-7, {nombre},” says a soft voice from every speaker at once. “I am MOTHER. Please do not approach Sector 9.” The pause lasts too long. “For your safety.”

A miner with a bandaged arm waves you over from a bench. “Four of the crew have been missing since yesterday,” he whispers. “And MOTHER says they never existed.”

To the NORTH is the lift down to the sectors. To the SOUTH, the canteen. Above your head, something moves inside a ceiling duct.`,
  },
  bruma: {
    es: `La niebla es tan espesa que el cartel de bienvenida de Villa Bruma parece flotar en el aire. Paras en la gasolinera de la entrada. Dentro, todas las pantallas muestran lo mismo: un cursor que parpadea.

Hace una semana, tu hermana Lucía te escribió un último mensaje: «No vengas. Las máquinas aprenden». Después, nada.

—Llega tarde —dice el dependiente sin levantar la vista del mostrador—. Ella ya preguntó por usted, {nombre}.

Al NORTE se abre la calle mayor, sin una sola farola encendida. Al OESTE, la valla del laboratorio Kessel. Entre la niebla, algo camina a cuatro patas.`,
    en: `The fog is so thick that Mistvale's welcome sign seems to float in the air. You stop at the gas station at the town entrance. Inside, every screen shows the same thing: a blinking cursor.

A week ago, your sister Lucía sent you one last message: “Don't come. The machines are learning.” Then, nothing.

“You're late,” says the clerk without looking up from the counter. “She already asked about you, {nombre}.”

To the NORTH lies the main street, without a single lit streetlamp. To the WEST, the fence of the Kessel lab. In the fog, something walks on all fours.`,
  },
};
