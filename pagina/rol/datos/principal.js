// rol-datos.js: el universo del juego de rol, que la página del juego lee por su nombre.
import { ROL } from './mundos.js';

window.ROL = ROL;
