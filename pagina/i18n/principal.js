// i18n.js: el idioma de la interfaz (español o inglés) y, en inglés, la traducción de la página.
// Corre en la cabecera, antes que los guiones de la página: lo que publica ya existe cuando arrancan.
import { cambiarIdioma, idiomaAlCargar } from './eleccion.js';
import { textoNota, vigilarInicios } from './nota.js';
import { envolverAvisos, traducirPagina, traducirTitulo } from './pagina.js';
import { sugerirIdioma } from './sugerir.js';
import { tr } from './traducir.js';

const IDIOMA = idiomaAlCargar();
window.IDIOMA = IDIOMA;
window.cambiarIdioma = cambiarIdioma;
window.T = IDIOMA === 'en' ? tr : (s) => s;
window.sugerirIdioma = (texto) => sugerirIdioma(texto, IDIOMA, cambiarIdioma);
document.documentElement.lang = IDIOMA;

if (IDIOMA === 'en') {
  const nota = textoNota(navigator.language);
  envolverAvisos();
  const empezar = () => {
    if (nota) vigilarInicios(nota);
    traducirPagina();
    traducirTitulo();
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', empezar, { once: true });
  else empezar();
}
