// Abrir y cerrar diálogos.
import { $ } from '../../comun/dom.js';
import { hayGancho, lanzarGancho } from '../../comun/ganchos.js';

// `dialogo`: el elemento o su selector.
export function abrirDialogo(dialogo) {
  const d = typeof dialogo === 'string' ? $(dialogo) : dialogo;
  if (d && !d.open && typeof d.showModal === 'function') d.showModal();
}

// La invitación a crear cuenta y los planes: sus diálogos completos cuando están en la página;
// mientras, el marco de cada diálogo.
export function invitarACuenta() {
  if (hayGancho('pedirCuenta')) lanzarGancho('pedirCuenta');
  else abrirDialogo('#dlgCrearCuenta');
}
export function ofrecerPlanes(porLimite) {
  if (hayGancho('abrirPlanes')) lanzarGancho('abrirPlanes', porLimite);
  else abrirDialogo('#dlgPlanes');
}

// [data-cerrar] cierra su diálogo; un clic en el fondo (el propio dialog) también.
// Solo cuenta si la pulsación empezó en el fondo: arrastrar una selección hasta fuera no cierra.
export function conectarDialogos() {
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
}
