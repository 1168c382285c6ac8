// Leer una respuesta en voz alta con la síntesis de voz del navegador.
import { elegirVoz, prepararLectura } from './texto.js';

// El botón «Escuchar» de la respuesta que se está leyendo, o null.
let hablando = null;

function etiqueta(btn, texto) {
  const span = btn.querySelector('span');
  (span || btn).textContent = texto;
}

// Un segundo clic en el mismo botón para; en otro, cambia de respuesta.
export function escuchar(texto, btn) {
  const sintesis = window.speechSynthesis;
  if (!sintesis || !btn) return;
  sintesis.cancel();
  if (hablando === btn) {
    hablando = null;
    etiqueta(btn, 'Escuchar');
    return;
  }
  for (const b of document.querySelectorAll('[data-accion="escuchar"]')) etiqueta(b, 'Escuchar');
  const { idioma, texto: limpio } = prepararLectura(texto);
  const frase = new SpeechSynthesisUtterance(limpio);
  frase.lang = idioma;
  const voz = elegirVoz(sintesis.getVoices(), idioma);
  if (voz) frase.voice = voz;
  // Al cancelar, la frase anterior también acaba: solo cuenta si su botón sigue siendo el actual.
  const fin = () => {
    if (hablando !== btn) return;
    hablando = null;
    etiqueta(btn, 'Escuchar');
  };
  frase.onend = fin;
  frase.onerror = fin;
  hablando = btn;
  etiqueta(btn, 'Detener');
  sintesis.speak(frase);
}
