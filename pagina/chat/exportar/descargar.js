// Descargas hechas en la página (Markdown y Word) e impresión de un documento suelto.
import { archivoDocx, nombreDoc } from './docx.js';

const LIBERAR_DOCX = 60000; // ms: Word puede tardar en pedir el archivo al guardarlo
const PAUSA_IMPRIMIR = 250; // ms para que el marco maquete antes de imprimir
const QUITAR_MARCO = 60000; // ms tras abrir el diálogo de impresión

// Descarga por un enlace temporal. Sin `liberarEn`, la dirección se suelta justo después del clic.
export function descargar(archivo, nombre, liberarEn = 0) {
  const url = URL.createObjectURL(archivo);
  const a = document.createElement('a');
  a.href = url;
  a.download = nombre;
  a.hidden = true;
  document.body.appendChild(a);
  a.click();
  setTimeout(() => {
    a.remove();
    URL.revokeObjectURL(url);
  }, liberarEn);
}

export function descargarDocx(texto) {
  descargar(archivoDocx(texto), nombreDoc(texto) + '.docx', LIBERAR_DOCX);
}

// La hoja del documento (ya dibujada y escapada por el visor) en una página aparte con forma de
// carta A4, impresa desde un marco invisible para no imprimir la conversación entera.
export function paginaImpresion(html) {
  return '<html lang="es"><head><meta charset="utf-8"><title>Documento</title><style>' +
    '@page{size:A4;margin:25mm}' +
    'body{margin:0;font:11.5pt/1.55 Calibri,Arial,sans-serif;color:#111}' +
    'p{margin:0 0 10pt}' +
    '</style></head><body>' + html + '</body></html>';
}

export function imprimirDocumento(html) {
  const marco = document.createElement('iframe');
  marco.className = 'marcoImpresion';
  marco.setAttribute('aria-hidden', 'true');
  marco.tabIndex = -1;
  Object.assign(marco.style, { position: 'fixed', right: '0', bottom: '0', width: '0', height: '0', border: '0', opacity: '0' });
  document.body.appendChild(marco);
  const doc = marco.contentDocument;
  doc.open();
  doc.write('<!doctype html>\n');
  doc.write(paginaImpresion(html));
  doc.close();
  setTimeout(() => {
    try {
      marco.contentWindow.focus();
      marco.contentWindow.print();
    } catch { /* sin diálogo de impresión no hay nada más que hacer */ }
    setTimeout(() => marco.remove(), QUITAR_MARCO);
  }, PAUSA_IMPRIMIR);
}
