// Exportar la conversación (Markdown, imprimir, copiar) y los documentos de las respuestas
// (Word e imprimir): el botón de la barra con su menú y los ganchos de los bloques.
import { copiar } from './copiar.js';
import { descargar, descargarDocx, imprimirDocumento } from './descargar.js';
import { nombreMarkdown, textoConversacion } from './texto.js';
import { menuFlotante } from '../hilo/menu.js';
import { aviso } from '../nucleo/aviso.js';
import { conv } from '../nucleo/conversaciones.js';
import { $ } from '../../comun/dom.js';
import { alGancho } from '../../comun/ganchos.js';

export { textoConversacion, nombreMarkdown } from './texto.js';
export { nombreDoc } from './docx.js';
export { zipSimple } from './zip.js';
export { descargarDocx, imprimirDocumento } from './descargar.js';

const ico = (trazo) => '<svg class="ico" viewBox="0 0 24 24" aria-hidden="true">' + trazo + '</svg>';
const ICO_TEXTO = ico('<path d="M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8z"/><path d="M14 3v5h5M9 13h6M9 17h4"/>');
const ICO_IMPRIMIR = ico('<path d="M7 9V3h10v6"/><rect x="3" y="9" width="18" height="8" rx="2"/><path d="M7 14h10v7H7z"/>');
const ICO_COPIAR = ico('<rect x="9" y="9" width="12" height="12" rx="2"/><path d="M5 15H4a1 1 0 0 1-1-1V4a1 1 0 0 1 1-1h10a1 1 0 0 1 1 1v1"/>');

function guardarMarkdown(c) {
  const archivo = new Blob([textoConversacion(c)], { type: 'text/markdown;charset=utf-8' });
  descargar(archivo, nombreMarkdown(c.titulo));
}

function ponerTituloImpresion(c) {
  const titulo = $('#tituloImpresion');
  if (titulo) titulo.textContent = (c && c.titulo) || '';
}

function imprimirConversacion(c) {
  ponerTituloImpresion(c);
  window.print();
}

export function abrirMenuExportar() {
  const boton = $('#btnExportar');
  const c = conv();
  if (!boton) return;
  if (!c || !(c.mensajes || []).length) {
    aviso('No hay nada que guardar todavía');
    return;
  }
  menuFlotante(boton, [
    { texto: 'Guardar como texto (.md)', desc: 'Para abrir en cualquier editor', ico: ICO_TEXTO, accion: () => guardarMarkdown(c) },
    { texto: 'Imprimir o guardar como PDF', desc: 'Con el formato de la conversación', ico: ICO_IMPRIMIR, accion: () => imprimirConversacion(c) },
    { texto: 'Copiar toda la conversación', ico: ICO_COPIAR, accion: () => copiar(textoConversacion(c)) },
  ]);
}

export function conectarExportar() {
  alGancho('descargarDocx', descargarDocx);
  alGancho('imprimirDocumento', imprimirDocumento);
  // El título es de quien escribe: la capa de idioma no lo toca.
  const titulo = $('#tituloImpresion');
  if (titulo) titulo.setAttribute('data-sin-traducir', '');
  // También al imprimir con el atajo del navegador: el título de la conversación que se ve.
  window.addEventListener('beforeprint', () => ponerTituloImpresion(conv()));
  const boton = $('#btnExportar');
  if (!boton) return;
  boton.classList.remove('oculto');
  boton.addEventListener('click', abrirMenuExportar);
}
