// Pegar y soltar archivos en la página.
import { añadirArchivos } from './adjuntos.js';
import { $ } from '../../comun/dom.js';

function adjArchivosDe(dt) {
  if (!dt) return [];
  let lista = Array.from(dt.files || []);
  if (!lista.length && dt.items) {
    lista = Array.from(dt.items).filter((it) => it && it.kind === 'file').map((it) => it.getAsFile()).filter(Boolean);
  }
  return lista;
}
// Solo cuentan los arrastres que traen archivos: arrastrar texto sigue funcionando como siempre.
function adjTraeArchivos(e) {
  const tipos = e.dataTransfer && e.dataTransfer.types;
  return !!tipos && Array.from(tipos).includes('Files');
}
function adjMarcarArrastre(si) {
  const caja = $('#caja');
  if (caja) caja.classList.toggle('arrastrando', si);
}
// Entradas menos salidas de elementos durante el arrastre: en cero, ha salido de la ventana.
let adjArrastres = 0;
function alPegarAdjuntos(e) {
  const archivos = adjArchivosDe(e.clipboardData);
  if (!archivos.length) return;
  e.preventDefault();
  añadirArchivos(archivos);
}
function alEntrarArrastre(e) {
  if (!adjTraeArchivos(e)) return;
  adjArrastres++;
  adjMarcarArrastre(true);
}
function alArrastrarEncima(e) {
  if (!adjTraeArchivos(e)) return;
  e.preventDefault(); // sin esto el navegador no deja soltar
  adjMarcarArrastre(true);
}
function alSalirArrastre(e) {
  if (!adjTraeArchivos(e)) return;
  adjArrastres = Math.max(0, adjArrastres - 1);
  if (!adjArrastres || !e.relatedTarget) {
    adjArrastres = 0;
    adjMarcarArrastre(false);
  }
}
function alSoltarArchivos(e) {
  adjArrastres = 0;
  adjMarcarArrastre(false);
  const archivos = adjArchivosDe(e.dataTransfer);
  if (!archivos.length) return;
  e.preventDefault(); // que el navegador no abra el archivo en la pestaña
  añadirArchivos(archivos);
}
// Conecta el botón de adjuntar, el selector, el pegado en la entrada y soltar en la página.
export function conectarAdjuntos() {
  const boton = $('#btnAdjuntar');
  const selector = $('#archivo');
  const entrada = $('#entrada');
  if (boton && selector) boton.addEventListener('click', () => selector.click());
  if (selector) {
    selector.addEventListener('change', () => {
      const lista = Array.from(selector.files || []);
      selector.value = ''; // así se puede volver a elegir el mismo archivo
      if (lista.length) añadirArchivos(lista);
    });
  }
  if (entrada) entrada.addEventListener('paste', alPegarAdjuntos);
  document.addEventListener('dragenter', alEntrarArrastre);
  document.addEventListener('dragover', alArrastrarEncima);
  document.addEventListener('dragleave', alSalirArrastre);
  document.addEventListener('drop', alSoltarArchivos);
}
