// Adjuntos en Chromium, en el origen del lanzador: reducción de imágenes con canvas, lectura de
// documentos con la descompresión del navegador, fichas, pegar, soltar y el selector de archivos.
// La página es mínima: su marcado y los módulos de adjuntos (con lo que importan) cargados en ella.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { deflateRawSync } from 'node:zlib';
import path from 'node:path';
import { arrancarLanzador, RAIZ } from '../comun/lanzador.mjs';
import { abrirNavegador } from '../comun/navegador.mjs';
import { crearZip } from '../fijos/zip.mjs';
import { cargarModulos } from './modulos-en-pagina.mjs';

const ESTILOS = readFileSync(path.join(RAIZ, 'pagina/chat/estilos/50-adjuntos.css'), 'utf8');
const MODULOS = {
  añadirArchivos: 'chat/adjuntos/adjuntos.js', reducirImagen: 'chat/adjuntos/imagen.js', conectarAdjuntos: 'chat/adjuntos/arrastre.js',
  adjuntos: 'chat/nucleo/estado.js', ponerM: 'chat/nucleo/estado.js', aj: 'chat/nucleo/ajustes.js', ponerAj: 'chat/nucleo/ajustes.js', idb: 'comun/idb.js',
};
const fijo64 = (nombre) => readFileSync(path.join(RAIZ, 'tests/fijos', nombre)).toString('base64');

// Ayudas de las pruebas dentro de la página.
const AYUDAS = `
  const $ = (s) => document.querySelector(s);
  // Los avisos que ha enseñado la página, en orden; \`splice\` los da por vistos.
  const vistos = new Set();
  const avisos = { splice() {
    const nuevos = [...document.querySelectorAll('.aviso')].filter((a) => !vistos.has(a));
    nuevos.forEach((a) => vistos.add(a));
    return nuevos.map((a) => a.textContent);
  } };
  // Crea un File dentro de la página a partir de base64.
  function archivo64(b64, nombre, tipo) {
    const bin = atob(b64); const b = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) b[i] = bin.charCodeAt(i);
    return new File([b], nombre, { type: tipo || '' });
  }
  // Un PNG de an × al pintado en dos mitades (o transparente).
  function png(an, al, transparente) {
    const c = document.createElement('canvas'); c.width = an; c.height = al;
    const g = c.getContext('2d');
    if (!transparente) { g.fillStyle = '#1d6b4f'; g.fillRect(0, 0, an, al); g.fillStyle = '#f0c020'; g.fillRect(0, 0, an / 2, al); }
    return new Promise((r) => c.toBlob((b) => r(new File([b], 'foto.png', { type: 'image/png' })), 'image/png'));
  }
  // Medidas y un píxel de una imagen en base64 JPEG.
  function medir(b64) {
    return new Promise((r, f) => {
      const img = new Image();
      img.onload = () => {
        const c = document.createElement('canvas'); c.width = img.naturalWidth; c.height = img.naturalHeight;
        const g = c.getContext('2d'); g.drawImage(img, 0, 0);
        r({ an: img.naturalWidth, al: img.naturalHeight, pixel: Array.from(g.getImageData(2, 2, 1, 1).data) });
      };
      img.onerror = f;
      img.src = 'data:image/jpeg;base64,' + b64;
    });
  }
`;

const CUERPO = `<!doctype html><html lang="es"><head><meta charset="utf-8"><style>${ESTILOS}</style></head><body>
  <div id="caja" class="caja"><div id="adjuntos" class="adjuntos"></div><textarea id="entrada"></textarea>
  <button id="btnAdjuntar" type="button">Adjuntar</button><input id="archivo" type="file" multiple hidden></div></body></html>`;

let lanzador;
let navegador;

before(async () => {
  lanzador = await arrancarLanzador();
  navegador = await abrirNavegador();
});

after(async () => {
  await navegador?.close();
  await lanzador?.parar();
});

// Una pestaña en el origen del lanzador con la página mínima, el guion y el motor dado.
async function pagina(motor = { tipo: 'escritorio', imagenes: true, catalogo: [] }) {
  const p = await navegador.newPage();
  const errores = [];
  p.on('pageerror', (e) => errores.push(e));
  await p.goto(lanzador.url + '/prueba-de-adjuntos');
  await p.setContent(CUERPO);
  await p.addScriptTag({ content: AYUDAS });
  await cargarModulos(p, MODULOS);
  await p.evaluate((m) => {
    modulos.ponerM(m);
    modulos.ponerAj({ ...modulos.aj, modelo: 'm', modeloNube: 'vista' });
  }, motor);
  p.errores = errores;
  return p;
}

test('reducirImagen: 4000 × 3000 pasa a 1280 × 960; 800 × 600 se queda, en JPEG', async () => {
  const p = await pagina();
  try {
    const r = await p.evaluate(async () => {
      const out = {};
      for (const [an, al] of [[4000, 3000], [3000, 4000], [800, 600], [1280, 1], [5000, 2]]) {
        const datos = await modulos.reducirImagen(await png(an, al));
        out[an + 'x' + al] = { jpeg: datos.startsWith('/9j/'), ...(await medir(datos)) };
      }
      // Un PNG transparente sale sobre blanco, no sobre negro.
      out.transparente = await medir(await modulos.reducirImagen(await png(100, 100, true)));
      try {
        await modulos.reducirImagen(new File([new Uint8Array([1, 2, 3])], 'x.png', { type: 'image/png' }));
        out.roto = 'resuelta';
      } catch { out.roto = 'rechazada'; }
      return out;
    });
    const medidas = Object.fromEntries(Object.entries(r).filter(([k]) => /x/.test(k)).map(([k, v]) => [k, [v.an, v.al, v.jpeg]]));
    assert.deepEqual(medidas, {
      '4000x3000': [1280, 960, true],
      '3000x4000': [960, 1280, true],
      '800x600': [800, 600, true],
      '1280x1': [1280, 1, true],
      '5000x2': [1280, 1, true],
    });
    assert.ok(r.transparente.pixel.slice(0, 3).every((c) => c > 245), String(r.transparente.pixel));
    assert.equal(r.roto, 'rechazada');
    assert.deepEqual(p.errores, []);
  } finally {
    await p.close();
  }
});

test('Documentos reales y una bomba de descompresión con la descompresión de Chromium', async () => {
  const p = await pagina();
  try {
    const bomba = crearZip([{ nombre: 'word/document.xml', comprimidos: deflateRawSync(Buffer.from(
      '<w:document><w:body>' + '<w:r w:rsidR="00A1B2C3"/>'.repeat(2 * 1024 * 1024))) }]).toString('base64');
    const r = await p.evaluate(async ({ docx, xlsx, pptx, bomba }) => {
      await modulos.añadirArchivos([archivo64(docx, 'texto.docx'), archivo64(bomba, 'bomba.docx'),
        archivo64(xlsx, 'hoja.xlsx'), archivo64(pptx, 'diapositivas.pptx')]);
      return { adjuntos: modulos.adjuntos, avisos: avisos.splice(0) };
    }, { docx: fijo64('texto.docx'), xlsx: fijo64('hoja.xlsx'), pptx: fijo64('diapositivas.pptx'), bomba });
    assert.deepEqual(r.adjuntos.map((a) => [a.tipo, a.nombre, a.datos.split('\n')[0]]), [
      ['txt', 'texto.docx', 'Informe trimestral'],
      ['txt', 'hoja.xlsx', 'Hoja «Ventas»:'],
      ['txt', 'diapositivas.pptx', 'Diapositiva 1:'],
    ]);
    assert.ok(r.adjuntos[0].datos.includes('Producto\tUnidades\tPrecio\nPrimera línea\nSegunda línea'));
    // El salto dentro de una celda llega escrito como "&#10;" y se lee como salto.
    assert.ok(r.adjuntos[1].datos.includes('Hoja «Notas & ideas»:\nComprar <más> "fruta" & verdura\nLínea uno\nLínea dos ; Otra celda partida'));
    assert.ok(r.adjuntos[2].datos.includes('Primera parte segunda parte'));
    assert.deepEqual(r.avisos, ['No se pudo leer «bomba.docx». Si es un archivo antiguo (.doc, .xls), guárdalo como .docx o .xlsx.']);
  } finally {
    await p.close();
  }
});

test('Fichas: miniatura, PDF, documento, nombre escapado y "Quitar"', async () => {
  const p = await pagina({ tipo: 'nube', imagenes: true, catalogo: [{ id: 'vista', imagenes: true }] });
  try {
    await p.evaluate(async () => {
      await modulos.añadirArchivos([await png(2000, 1000), archivo64(btoa('%PDF-1.4'), 'a.pdf', 'application/pdf'),
        new File(['hola'], '<b>notas</b>.txt', { type: 'text/plain' })]);
    });
    const fichas = await p.$$eval('#adjuntos .adjunto', (l) => l.map((f) => ({
      miniatura: !!f.querySelector('img.miniatura'),
      pdf: f.querySelector('.etiquetaPdf')?.textContent ?? null,
      doc: f.querySelector('.icoDoc')?.textContent ?? null,
      nombre: f.querySelector('.nombreAdjunto').textContent,
      quitar: f.querySelector('button').getAttribute('aria-label') + ' ' + f.querySelector('button').textContent,
    })));
    assert.deepEqual(fichas, [
      { miniatura: true, pdf: null, doc: null, nombre: 'foto.png', quitar: 'Quitar ✕' },
      { miniatura: false, pdf: 'PDF', doc: null, nombre: 'a.pdf', quitar: 'Quitar ✕' },
      { miniatura: false, pdf: null, doc: '📄', nombre: '<b>notas</b>.txt', quitar: 'Quitar ✕' },
    ]);
    const pdf = await p.evaluate(() => modulos.adjuntos[1].id);
    assert.match(pdf, /^pdf-/);
    assert.equal(await p.evaluate((id) => modulos.idb.leer(id), pdf), Buffer.from('%PDF-1.4').toString('base64'));
    // Quitar el PDF: fuera de la lista y del almacén (ningún mensaje lo usa).
    await p.click('#adjuntos .adjunto:nth-child(2) button');
    await p.waitForFunction((id) => modulos.idb.leer(id).then((v) => v === undefined), pdf);
    assert.deepEqual(await p.evaluate(() => modulos.adjuntos.map((a) => a.nombre)), ['foto.png', '<b>notas</b>.txt']);
    assert.equal(await p.locator('#adjuntos .adjunto').count(), 2);
    assert.deepEqual(p.errores, []);
  } finally {
    await p.close();
  }
});

test('Pegar, arrastrar y soltar, y el selector de archivos', async () => {
  const p = await pagina({ tipo: 'navegador', imagenes: false, catalogo: [] });
  try {
    await p.evaluate(() => modulos.conectarAdjuntos());
    // Pegar una imagen con el motor del navegador: aviso y nada añadido; pegar texto no se toca.
    const pegado = await p.evaluate(async () => {
      const conImagen = new DataTransfer();
      conImagen.items.add(await png(10, 10));
      const ev = new ClipboardEvent('paste', { clipboardData: conImagen, bubbles: true, cancelable: true });
      $('#entrada').dispatchEvent(ev);
      const soloTexto = new DataTransfer();
      soloTexto.setData('text/plain', 'hola');
      const ev2 = new ClipboardEvent('paste', { clipboardData: soloTexto, bubbles: true, cancelable: true });
      $('#entrada').dispatchEvent(ev2);
      await new Promise((r) => setTimeout(r, 100));
      return { prevenido: [ev.defaultPrevented, ev2.defaultPrevented], avisos: avisos.splice(0), adjuntos: modulos.adjuntos.length };
    });
    assert.deepEqual(pegado, {
      prevenido: [true, false],
      avisos: ['El modo Privado del navegador no lee imágenes. Usa Brisel Nube o la app.'],
      adjuntos: 0,
    });

    // Arrastrar archivos marca la caja; salir de la ventana la desmarca; soltar los añade.
    const arrastre = await p.evaluate(async () => {
      const dt = new DataTransfer();
      dt.items.add(new File(['uno'], 'uno.txt', { type: 'text/plain' }));
      const lanzar = (tipo, objetivo, extra = {}) => {
        const ev = new DragEvent(tipo, { dataTransfer: dt, bubbles: true, cancelable: true, ...extra });
        objetivo.dispatchEvent(ev);
        return ev;
      };
      const marcas = [];
      lanzar('dragenter', document.body);
      const encima = lanzar('dragover', document.body);
      marcas.push($('#caja').classList.contains('arrastrando'));
      lanzar('dragleave', document.body, { relatedTarget: null });
      marcas.push($('#caja').classList.contains('arrastrando'));
      lanzar('dragenter', $('#entrada'));
      marcas.push($('#caja').classList.contains('arrastrando'));
      const soltar = lanzar('drop', $('#entrada'));
      marcas.push($('#caja').classList.contains('arrastrando'));
      await new Promise((r) => setTimeout(r, 100));
      return { marcas, prevenidos: [encima.defaultPrevented, soltar.defaultPrevented], adjuntos: modulos.adjuntos.map((a) => a.datos) };
    });
    assert.deepEqual(arrastre, { marcas: [true, false, true, false], prevenidos: [true, true], adjuntos: ['uno'] });

    // El selector: lo elegido se añade y el campo se vacía para poder elegir lo mismo otra vez.
    await p.setInputFiles('#archivo', [{ name: 'dos.csv', mimeType: 'text/csv', buffer: Buffer.from('a;b') }]);
    await p.waitForFunction(() => modulos.adjuntos.length === 2);
    assert.deepEqual(await p.evaluate(() => [modulos.adjuntos[1].nombre, $('#archivo').value]), ['dos.csv', '']);
    assert.deepEqual(await p.locator('#adjuntos .nombreAdjunto').allTextContents(), ['uno.txt', 'dos.csv']);
    assert.deepEqual(p.errores, []);
  } finally {
    await p.close();
  }
});
