// Entrada de la página de chat: carga lo guardado, conecta los controles y arranca.
import { conectarAdjuntos } from './adjuntos/arrastre.js';
import { conectarHilo } from './hilo/compositor.js';
import { arrancar } from './inicio/arrancar.js';
import { conectarModos } from './inicio/modos.js';
import { conectarModelos } from './modelos/dialogo.js';
import { MQ_OSCURO, aj, aplicarTema, cargarAjustes, ponerAj } from './nucleo/ajustes.js';
import { actual, cargarConvs, convs, ponerActual, ponerConvs } from './nucleo/conversaciones.js';

// Arranque: el único archivo que actúa al cargar. Los demás solo definen.

// Antes de dibujar nada: ajustes, tema y conversaciones.
ponerAj(cargarAjustes());
aplicarTema();
ponerConvs(cargarConvs());
ponerActual(null);
// Con el tema en "auto", la página y la barra del navegador siguen al sistema al momento.
if (window.matchMedia) {
  const mq = window.matchMedia(MQ_OSCURO);
  if (mq.addEventListener) mq.addEventListener('change', aplicarTema);
  else if (mq.addListener) mq.addListener(aplicarTema);
}
// Diálogos: [data-cerrar] cierra el suyo; un clic en el fondo (el propio dialog) también.
// Solo cuenta si la pulsación empezó en el fondo: arrastrar una selección hasta fuera no cierra.
let pulsadoEn = null;
document.addEventListener('pointerdown', (e) => { pulsadoEn = e.target; }, true);
document.addEventListener('click', (e) => {
  const objetivo = e.target;
  if (!(objetivo instanceof Element)) return;
  if (objetivo.tagName === 'DIALOG') {
    if (objetivo.open && pulsadoEn === objetivo) objetivo.close();
    return;
  }
  const cerrar = objetivo.closest('[data-cerrar]');
  const dialogo = cerrar && cerrar.closest('dialog');
  if (dialogo && dialogo.open) dialogo.close();
});
// Controles de cada parte. Los de partes que aún no estén en la página se saltan.
conectarModelos();
conectarModos();
// --- Hilo, compositor y adjuntos: cada parte conecta los suyos aquí ---
conectarHilo();
conectarAdjuntos();
// --- Fin de las conexiones ---

// Motores, modo, latido, acciones de la dirección y vigilancia del motor.
arrancar();
