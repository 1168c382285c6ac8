// Adjuntos del mensaje en preparación: lectura, chips y PDF guardados.
import { aBase64, reducirImagen } from './imagen.js';
import { ADJ_EXT_TEXTO, ADJ_MAX_OFFICE, ADJ_MAX_PDF, ADJ_MAX_TEXTO, MAX_TXT } from './limites.js';
import { adjEsOffice, textoOffice } from './office.js';
import { aj } from '../nucleo/ajustes.js';
import { aviso } from '../nucleo/aviso.js';
import { convs } from '../nucleo/conversaciones.js';
import { M, adjuntos, nubeOK } from '../nucleo/estado.js';
import { actualizarEnviar } from '../turno/turno.js';
import { $ } from '../../comun/dom.js';
import { esc } from '../../comun/escapar.js';
import { idb } from '../../comun/idb.js';
import { nuevaId } from '../../comun/ids.js';

// ¿Lee imágenes el modelo en uso? En Nube manda el modelo elegido; en privado, el motor.
function adjLeeImagenes() {
  if (!M) return false;
  if (M.tipo === 'nube') {
    const f = Array.isArray(M.catalogo) && M.catalogo.find((e) => e && e.id === aj.modeloNube);
    return !!(f && f.imagenes);
  }
  return !!M.imagenes;
}
// Corta al máximo sin partir un carácter fuera del plano básico.
function adjRecortar(texto, nombre) {
  if (texto.length <= MAX_TXT) return texto;
  aviso('«' + nombre + '» es largo: Brisel leerá solo el principio.');
  const corte = /[\uD800-\uDBFF]/.test(texto[MAX_TXT - 1]) ? MAX_TXT - 1 : MAX_TXT;
  return texto.slice(0, corte);
}
async function adjLeerArchivo(archivo) {
  const nombre = String(archivo.name || '');
  const minus = nombre.toLowerCase();
  const tipo = String(archivo.type || '');
  const tam = Number(archivo.size) || 0;

  if (tipo.startsWith('image/')) {
    if (!adjLeeImagenes()) {
      aviso(M && M.tipo === 'navegador'
        ? 'El modo Privado del navegador no lee imágenes. Usa Brisel Nube o la app.'
        : 'Este modelo no lee imágenes.');
      return;
    }
    const datos = await reducirImagen(archivo);
    adjuntos.push({ tipo: 'img', nombre, datos });
    return;
  }

  if (tipo === 'application/pdf' || minus.endsWith('.pdf')) {
    if (!(M && M.tipo === 'nube')) {
      aviso(nubeOK
        ? 'Los PDF se leen con Brisel Nube: cambia a Nube arriba, o copia y pega el texto.'
        : 'Para leer un PDF, copia y pega su texto.');
      return;
    }
    if (tam > ADJ_MAX_PDF) {
      aviso('«' + nombre + '» ocupa más de 12 MB. Prueba con un PDF más pequeño.');
      return;
    }
    const id = 'pdf-' + nuevaId();
    await idb.poner(id, await aBase64(archivo));
    adjuntos.push({ tipo: 'pdf', nombre, id });
    return;
  }

  if (adjEsOffice(minus)) {
    if (tam > ADJ_MAX_OFFICE) {
      aviso('«' + nombre + '» es demasiado grande.');
      return;
    }
    const texto = await textoOffice(archivo);
    if (!texto.trim()) {
      aviso('«' + nombre + '» no tiene texto que leer.');
      return;
    }
    adjuntos.push({ tipo: 'txt', nombre, datos: adjRecortar(texto, nombre) });
    return;
  }

  if (tam < ADJ_MAX_TEXTO && (tipo.startsWith('text/') || ADJ_EXT_TEXTO.some((e) => minus.endsWith(e)))) {
    const texto = new TextDecoder().decode(await archivo.arrayBuffer());
    adjuntos.push({ tipo: 'txt', nombre, datos: adjRecortar(texto, nombre) });
    return;
  }

  aviso('No puedo leer «' + nombre + '». Prueba con PDF, Word, Excel, PowerPoint, texto o una imagen.');
}
// Lee cada archivo, uno tras otro, en un adjunto pendiente, o lo rechaza con un aviso.
// Un archivo que falla no impide leer los demás.
export async function añadirArchivos(lista) {
  for (const archivo of Array.from(lista || [])) {
    if (!archivo) continue;
    try {
      await adjLeerArchivo(archivo);
    } catch {
      const nombre = String(archivo.name || '');
      aviso(adjEsOffice(nombre)
        ? 'No se pudo leer «' + nombre + '». Si es un archivo antiguo (.doc, .xls), guárdalo como .docx o .xlsx.'
        : 'No se pudo abrir «' + nombre + '».');
    }
  }
  pintarAdjuntos();
}
export function pintarAdjuntos() {
  const zona = $('#adjuntos');
  if (zona) {
    zona.innerHTML = adjuntos.map((a, i) => {
      const icono = a.tipo === 'img'
        ? '<img class="miniatura" src="data:image/jpeg;base64,' + esc(a.datos) + '" alt="">'
        : a.tipo === 'pdf'
          ? '<b class="etiquetaPdf">PDF</b>'
          : '<span class="icoDoc" aria-hidden="true">📄</span>';
      return '<span class="adjunto">' + icono
        + '<span class="nombreAdjunto" title="' + esc(a.nombre) + '">' + esc(a.nombre) + '</span>'
        + '<button type="button" class="quitarAdjunto" aria-label="Quitar" data-i="' + i + '">✕</button></span>';
    }).join('');
    for (const b of zona.querySelectorAll('.quitarAdjunto')) {
      b.addEventListener('click', () => quitarAdjunto(Number(b.dataset.i)));
    }
  }
  actualizarEnviar();
}
// Un PDF quitado antes de enviarlo no lo usa ningún mensaje: se borra del almacén para no
// dejarlo huérfano. Si algún mensaje lo tiene (se volvió a adjuntar al editar), se queda.
function quitarAdjunto(i) {
  const [a] = adjuntos.splice(i, 1);
  if (a && a.tipo === 'pdf' && a.id && !adjPdfEnUso(a.id)) {
    Promise.resolve().then(() => idb.borrar(a.id)).catch(() => {});
  }
  pintarAdjuntos();
}
function adjPdfEnUso(id) {
  const enMensajes = (Array.isArray(convs) ? convs : []).some((c) => c && Array.isArray(c.mensajes)
    && c.mensajes.some((m) => m && Array.isArray(m.pdfs) && m.pdfs.includes(id)));
  return enMensajes || adjuntos.some((a) => a && a.id === id);
}
// Borra del almacén los PDF de todos los mensajes de `c`; los fallos no importan.
export function borrarAdjuntos(c) {
  const ids = [];
  for (const m of (c && Array.isArray(c.mensajes) ? c.mensajes : [])) {
    if (m && Array.isArray(m.pdfs)) for (const id of m.pdfs) if (typeof id === 'string') ids.push(id);
  }
  return Promise.all(ids.map((id) => Promise.resolve().then(() => idb.borrar(id)).catch(() => {})))
    .then(() => undefined);
}
