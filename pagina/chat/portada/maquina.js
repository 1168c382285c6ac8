// Máquina de escribir del inicio: preguntas de ejemplo que se escriben solas en la entrada vacía.
import { asisNuevo, generando } from '../nucleo/estado.js';
import { lanzarGancho } from '../../comun/ganchos.js';
import { $ } from '../../comun/dom.js';
import { EN_ } from '../../comun/idioma.js';

export const EJEMPLOS = {
  es: [
    'Escríbeme un correo para pedir un día libre',
    '¿Qué puedo cocinar con arroz, huevos y calabacín?',
    'Explícame la hipoteca fija y la variable con un ejemplo',
    'Planea un fin de semana en Asturias con poco presupuesto',
    'Corrige: «haber si nos vemos el lunes y lo ablamos»',
    'Dame ideas de nombre para una cafetería de barrio',
    '¿Cómo le pido un aumento a mi jefe?',
    'Tradúceme al inglés un mensaje para un cliente',
    'Hazme un plan para estudiar inglés 20 minutos al día',
    '¿Qué diferencia hay entre un autónomo y una sociedad limitada?',
  ],
  en: [
    'Write an email asking for a day off',
    'What can I cook with rice, eggs and zucchini?',
    'Explain fixed vs variable mortgages with an example',
    'Plan a cheap weekend trip to Lisbon',
    'Proofread: “their going to the meeting tomorow”',
    'Give me name ideas for a neighborhood café',
    'How do I ask my boss for a raise?',
    'Translate a message for a client into Spanish',
    'Make me a plan to learn Spanish 20 minutes a day',
    'What’s the difference between an LLC and a sole proprietorship?',
  ],
};
const PRIMER_PASO = 500;
const PASO_REDUCIDO = 4000;
const LETRA = 26;
const LETRA_AZAR = 38;
const PAUSA_ENTERO = 2300;
const BORRAR_DE_UNA = 4;
const PASO_BORRAR = 16;
const PAUSA_VACIO = 380;

let maquina = null; // temporizador del paso siguiente

// Solo en la pantalla de inicio, con la entrada vacía, el asistente General y sin turno.
export function puedeEscribir() {
  const main = $('main');
  const entrada = $('#entrada');
  return !!main && main.classList.contains('vacio') && !!entrada && !entrada.value && asisNuevo === 'general' && !generando;
}
export function maquinaEnMarcha() {
  return maquina !== null && puedeEscribir();
}
function reducido() {
  return !!window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches;
}
function parar() {
  if (maquina === null) return false;
  clearTimeout(maquina);
  maquina = null;
  return true;
}

export function maquinaEscribir() {
  const estaba = parar();
  if (!puedeEscribir()) {
    // Vuelve el texto normal de la entrada.
    if (estaba) lanzarGancho('pintarAsistente');
    return;
  }
  const lista = EJEMPLOS[EN_() ? 'en' : 'es'];
  let n = Math.floor(Math.random() * lista.length);
  let letras = Array.from(lista[n]);
  let pos = 0;
  let borrando = false;
  const entrada = $('#entrada');
  const seguir = (ms) => { maquina = setTimeout(paso, ms); };
  function paso() {
    maquina = null;
    if (!puedeEscribir()) {
      lanzarGancho('pintarAsistente');
      return;
    }
    if (reducido()) {
      entrada.placeholder = lista[n] + '…';
      n = (n + 1) % lista.length;
      letras = Array.from(lista[n]);
      pos = 0;
      borrando = false;
      seguir(PASO_REDUCIDO);
    } else if (!borrando) {
      pos += 1;
      entrada.placeholder = letras.slice(0, pos).join('');
      if (pos >= letras.length) {
        borrando = true;
        seguir(PAUSA_ENTERO);
      } else {
        seguir(LETRA + Math.random() * LETRA_AZAR);
      }
    } else {
      pos = Math.max(0, pos - BORRAR_DE_UNA);
      // Un espacio y no "": con el texto vacío volvería a verse el del asistente.
      entrada.placeholder = letras.slice(0, pos).join('') || ' ';
      if (pos > 0) {
        seguir(PASO_BORRAR);
      } else {
        borrando = false;
        n = (n + 1) % lista.length;
        letras = Array.from(lista[n]);
        seguir(PAUSA_VACIO);
      }
    }
  }
  seguir(PRIMER_PASO);
}
