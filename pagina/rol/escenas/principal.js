// rol-escenas.js: las ilustraciones de los mundos, que la página del juego lee por su nombre.
import { ESCENAS } from './dibujos.js';

window.ESCENAS = ESCENAS;
