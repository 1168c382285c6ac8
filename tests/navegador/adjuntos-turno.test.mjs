// Adjuntos de punta a punta en la página del chat: lanzador real, motor y nube falsos y Chromium.
// Los archivos entran como los mete el usuario (selector, pegar en la entrada, soltar en la
// página) y se mira lo que llega de verdad al motor (/api/chat) y a la nube (/nube/chat).
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import path from 'node:path';
import { RAIZ } from '../comun/lanzador.mjs';
import { escenario, abrirChat, enviarTexto, finTurno, sembrar, hastaQue, arrancada, estadoMotor, convVista, conversaciones, fichas, clavesPdf, leerPdf } from './comun-chat.mjs';
import { TEXTO_DOCX } from '../fijos/textos.mjs';
import { cargarModulos } from './modulos-en-pagina.mjs';

// Uno lee imágenes y el otro no: el motor falso rechaza el chat con imágenes del segundo.
const MODELOS = [
  { name: 'llama3.2:3b', size: 2019393189, razona: false, imagenes: false },
  { name: 'gemma3:4b', size: 3338801804, razona: false, imagenes: true },
];

const AVISO_PDF_NUBE = 'Los PDF se leen con Brisel Nube: cambia a Nube arriba, o copia y pega el texto.';
const AVISO_PDF_SIN_NUBE = 'Para leer un PDF, copia y pega su texto.';
const AVISO_IMG_MODELO = 'Este modelo no lee imágenes.';
const ERROR_IMG_MOTOR = 'Este modelo no entiende imágenes. Elige Brisel Estándar o Visión.';

const DOCX = readFileSync(path.join(RAIZ, 'tests/fijos/texto.docx'));
const TIPO_DOCX = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';
const PNG = readFileSync(path.join(RAIZ, 'web/iconos/apple-180.png'));

let e;
before(async () => { e = await escenario({ motor: { modelos: MODELOS }, nube: {} }); });
after(async () => { await e?.cerrar(); });
beforeEach(() => {
  e.motor.limpiar();
  e.motor.modelos = MODELOS.map((m) => ({ ...m }));
  e.nube.peticiones.length = 0;
  for (const n of ['chat', 'titulo', 'info']) e.nube.olvidar(n);
  // El título de la nube no viene al caso: se queda el local.
  e.nube.fijar('titulo', { estado: 500, cuerpo: { error: 'sin títulos' } });
});

const chatsMotor = () => e.motor.peticiones.filter((p) => p.ruta === '/api/chat');
const chatsNube = () => e.nube.cuerpos('chat');

// Apunta cada aviso que se dibuja, aunque solo dure 3,2 s.
function apuntarAvisos(pagina) {
  return pagina.addInitScript(() => {
    window.__avisos = [];
    new MutationObserver((cambios) => {
      for (const c of cambios) for (const n of c.addedNodes) if (n.classList?.contains('aviso')) window.__avisos.push(n.textContent);
    }).observe(document, { subtree: true, childList: true });
  });
}

// El perfil del navegador dura todo el archivo: cada prueba empieza con el almacén de PDF vacío
// (la página que abre la base después espera a que se borre).
function vaciarPdfs(pagina) {
  return pagina.addInitScript(() => {
    if (sessionStorage.getItem('__pdfsVacios')) return;
    sessionStorage.setItem('__pdfsVacios', '1');
    indexedDB.deleteDatabase('brisel');
  });
}

// Abre el chat con estos ajustes, los almacenes vacíos y los avisos apuntados.
function abrir(ajustes) {
  return abrirChat(e, { antes: async (p) => { await sembrar({ ajustes })(p); await vaciarPdfs(p); await apuntarAvisos(p); } });
}

const avisos = (pagina) => pagina.evaluate(() => window.__avisos);

// Las claves del almacén de PDF de la página.
const claves = clavesPdf;

// Suelta un archivo sobre la página como lo haría el usuario al arrastrarlo desde el escritorio.
function soltar(pagina, buffer, nombre, tipo) {
  return pagina.evaluate(({ b64, nombre, tipo }) => {
    const bin = atob(b64);
    const bytes = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
    const dt = new DataTransfer();
    dt.items.add(new File([bytes], nombre, { type: tipo }));
    const sobre = document.getElementById('hilo');
    for (const t of ['dragenter', 'dragover', 'drop']) sobre.dispatchEvent(new DragEvent(t, { dataTransfer: dt, bubbles: true, cancelable: true }));
  }, { b64: buffer.toString('base64'), nombre, tipo });
}

// Pega una imagen en la entrada, como tras copiarla en otro programa.
function pegarImagen(pagina, buffer, nombre, tipo) {
  return pagina.evaluate(({ b64, nombre, tipo }) => {
    const bin = atob(b64);
    const bytes = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
    const dt = new DataTransfer();
    dt.items.add(new File([bytes], nombre, { type: tipo }));
    const entrada = document.getElementById('entrada');
    entrada.focus();
    return entrada.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
  }, { b64: buffer.toString('base64'), nombre, tipo });
}

test('un PDF en Privado se rechaza: con la nube disponible, con la pista de Nube; sin ella, copiar el texto', async () => {
  const casos = [
    { que: 'nube disponible', nube: true, aviso: AVISO_PDF_NUBE },
    { que: 'nube no disponible', nube: false, aviso: AVISO_PDF_SIN_NUBE },
  ];
  for (const caso of casos) {
    if (!caso.nube) e.nube.fijar('info', { cuerpo: { disponible: false } });
    const { pagina, propios } = await abrir({ modo: 'privado', modelo: 'llama3.2:3b' });
    try {
      // El motor local en uso; con la nube disponible, el selector de modo se ve.
      assert.deepEqual([(await estadoMotor(pagina)).motor, await pagina.isVisible('#modos')], ['escritorio', caso.nube], caso.que);
      await pagina.setInputFiles('#archivo', { name: 'contrato.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.7 contrato') });
      await hastaQue(async () => (await avisos(pagina)).length, { que: 'el aviso del PDF' });
      assert.deepEqual(await avisos(pagina), [caso.aviso], caso.que);
      assert.equal(await pagina.textContent('.aviso'), caso.aviso);
      assert.deepEqual([await fichas(pagina), await pagina.isDisabled('#enviar')], [[], true], 'nada pendiente: no hay qué enviar');
      assert.deepEqual(await claves(pagina), [], 'el PDF no se guarda');
      assert.deepEqual(propios(), []);
    } finally {
      await pagina.close();
      e.nube.olvidar('info');
    }
  }
});

test('en Nube el PDF llega entero a la nube en `docs`, en base64, con su nombre solo en el mensaje guardado', async () => {
  const { pagina, propios } = await abrir({ modo: 'nube', modeloNube: 'brisel-estandar' });
  try {
    e.nube.fijar('chat', { lineas: [{ texto: 'Es un informe de ventas.' }, { id: 'r-pdf' }] });
    // Binario, con todos los valores de byte y más largo que un trozo de 32768 bytes; el nombre
    // acaba en .PDF y el tipo no dice nada.
    const pdf = Buffer.concat([Buffer.from('%PDF-1.7\n%\xe2\xe3\xcf\xd3\n', 'latin1'), randomBytes(100000)]);
    await pagina.setInputFiles('#archivo', { name: 'Informe anual.PDF', mimeType: 'application/octet-stream', buffer: pdf });
    await pagina.waitForSelector('#adjuntos .adjunto .etiquetaPdf');
    assert.deepEqual(await pagina.locator('#adjuntos .nombreAdjunto').allTextContents(), ['Informe anual.PDF']);
    const [id] = await claves(pagina);
    assert.match(id, /^pdf-/);

    // Sin texto: «Resume este documento.», y el título es el nombre del PDF.
    await pagina.press('#entrada', 'Enter');
    await finTurno(pagina);
    const pedidos = chatsNube();
    assert.equal(pedidos.length, 1);
    const u = pedidos[0].mensajes.at(-1);
    assert.deepEqual(Object.keys(u).sort(), ['content', 'docs', 'role']);
    assert.equal(u.content, 'Resume este documento.');
    assert.equal(u.docs.length, 1);
    assert.doesNotMatch(u.docs[0], /^data:/);
    assert.equal(u.docs[0], pdf.toString('base64'), 'los bytes del PDF, en base64 estándar con relleno');

    const guardada = await convVista(pagina);
    const r = await pagina.evaluate(() => ({
      burbuja: document.querySelector('.msg.yo .burbuja').innerText,
      respuesta: document.querySelector('.msg.ia .respuesta').textContent.trim(),
    }));
    Object.assign(r, { mensaje: guardada.mensajes[0], titulo: guardada.titulo });
    assert.deepEqual(r.mensaje, { role: 'user', content: 'Resume este documento.', visible: '', archivos: ['Informe anual.PDF'], pdfs: [id] });
    assert.equal(r.titulo, 'Informe anual.PDF');
    assert.equal(r.burbuja, '📄 Informe anual.PDF', 'sin texto escrito, la burbuja enseña solo el documento');
    assert.equal(r.respuesta, 'Es un informe de ventas.');
    assert.equal(await leerPdf(pagina, id), pdf.toString('base64'), 'se queda en el almacén');
    assert.deepEqual(propios(), []);
  } finally {
    e.nube.olvidar('chat');
    await pagina.close();
  }
});

test('una imagen con un modelo que no lee imágenes: en Nube se rechaza al adjuntarla; en Privado el motor la rechaza con el mensaje de imágenes', async () => {
  // Nube: el modelo elegido no tiene `imagenes`.
  let { pagina, propios } = await abrir({ modo: 'nube', modeloNube: 'brisel-avanzado' });
  try {
    await pagina.setInputFiles('#archivo', { name: 'foto.png', mimeType: 'image/png', buffer: PNG });
    await hastaQue(async () => (await avisos(pagina)).length, { que: 'el aviso de la imagen' });
    assert.deepEqual(await avisos(pagina), [AVISO_IMG_MODELO]);
    assert.deepEqual([await fichas(pagina), await pagina.isDisabled('#enviar')], [[], true]);
    assert.equal(chatsNube().length, 0);
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }

  // Privado: el motor del escritorio recibe imágenes y el modelo local que no las lee contesta
  // con un error, que se muestra traducido en lugar de la respuesta.
  ({ pagina, propios } = await abrir({ modo: 'privado', modelo: 'llama3.2:3b' }));
  try {
    await pegarImagen(pagina, PNG, 'captura.png', 'image/png');
    await pagina.waitForSelector('#adjuntos .adjunto img.miniatura');
    await enviarTexto(pagina, '¿Qué sale en la foto?');
    await finTurno(pagina);
    const ultimo = chatsMotor().at(-1).json;
    assert.equal(ultimo.model, 'llama3.2:3b');
    assert.equal(ultimo.messages.at(-1).images.length, 1);
    assert.equal(await pagina.textContent('.msg.ia .error'), ERROR_IMG_MOTOR);
    assert.equal(await pagina.locator('.msg.ia [data-accion="otra"]').count(), 1);
    assert.deepEqual(await avisos(pagina), []);
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('un .docx soltado en la página y «resume» llegan al motor como un solo contenido, el documento delante', async () => {
  const { pagina, propios } = await abrir({ modo: 'privado', modelo: 'llama3.2:3b' });
  try {
    await soltar(pagina, DOCX, 'texto.docx', TIPO_DOCX);
    await pagina.waitForSelector('#adjuntos .adjunto .icoDoc');
    assert.deepEqual(await pagina.locator('#adjuntos .nombreAdjunto').allTextContents(), ['texto.docx']);
    await enviarTexto(pagina, 'resume');
    await finTurno(pagina);

    const chats = chatsMotor();
    assert.equal(chats.length, 1);
    const { messages } = chats[0].json;
    assert.deepEqual(messages.map((m) => m.role), ['system', 'user']);
    assert.deepEqual(messages[1], { role: 'user', content: 'Documento «texto.docx»:\n"""\n' + TEXTO_DOCX + '\n"""\n\nresume' });

    const guardada = await convVista(pagina);
    const r = await pagina.evaluate(() => ({
      burbuja: document.querySelector('.msg.yo .burbuja').innerText,
      // Sin texto ni adjuntos pendientes no hay qué enviar.
      pendientes: [document.querySelectorAll('#adjuntos .adjunto').length, document.getElementById('enviar').disabled],
      arrastrando: document.querySelectorAll('.arrastrando').length,
    }));
    Object.assign(r, { mensaje: guardada.mensajes[0], titulo: guardada.titulo });
    assert.equal(r.burbuja, '📄 texto.docx\nresume', 'la burbuja enseña el nombre y lo escrito, no el documento');
    assert.deepEqual([r.mensaje.visible, r.mensaje.archivos, r.mensaje.images, r.mensaje.pdfs], ['resume', ['texto.docx'], undefined, undefined]);
    assert.equal(r.titulo, 'resume');
    assert.deepEqual(r.pendientes, [0, true]);
    assert.equal(r.arrastrando, 0, 'soltar quita la marca de arrastre');
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('una imagen pegada en Privado con un modelo que lee imágenes llega al motor en `images` y se ve en el hilo', async () => {
  const { pagina, propios } = await abrir({ modo: 'privado', modelo: 'gemma3:4b' });
  try {
    const tomado = await pegarImagen(pagina, PNG, 'image.png', 'image/png');
    assert.equal(tomado, false, 'el pegado con archivos no sigue su curso normal');
    await pagina.waitForSelector('#adjuntos .adjunto img.miniatura');
    assert.equal(await pagina.inputValue('#entrada'), '');
    await pagina.press('#entrada', 'Enter');
    await finTurno(pagina);

    const chats = chatsMotor();
    assert.equal(chats.length, 1);
    const u = chats[0].json.messages.at(-1);
    assert.deepEqual(Object.keys(u).sort(), ['content', 'images', 'role']);
    assert.equal(u.content, 'Describe esta imagen.');
    assert.equal(u.images.length, 1);
    assert.doesNotMatch(u.images[0], /^data:/);
    const jpeg = Buffer.from(u.images[0], 'base64');
    assert.deepEqual([...jpeg.subarray(0, 3)], [0xff, 0xd8, 0xff], 'JPEG');
    assert.equal(jpeg.toString('base64'), u.images[0], 'base64 estándar');

    // El hilo enseña la miniatura con esos mismos datos, y el navegador la puede dibujar.
    const foto = await pagina.evaluate(async () => {
      const img = document.querySelector('.msg.yo .burbuja img.fotoMsg');
      await img.decode();
      return { src: img.getAttribute('src'), alt: img.alt, an: img.naturalWidth, al: img.naturalHeight };
    });
    foto.titulo = (await convVista(pagina)).titulo;
    assert.equal(foto.src, 'data:image/jpeg;base64,' + u.images[0]);
    assert.deepEqual([foto.alt, foto.an, foto.al, foto.titulo], ['Imagen adjunta', 180, 180, 'Imagen']);
    assert.ok((await pagina.textContent('.msg.ia .respuesta')).includes('Hola, soy gemma3:4b.'));
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('borrar una conversación con un PDF lo quita del almacén; los de las demás se quedan', async () => {
  // La lista de conversaciones aún no tiene botón de borrar: se sigue el camino que seguirá él
  // (quitarla de las guardadas y borrar sus adjuntos con el de la página).
  const { pagina, propios } = await abrir({ modo: 'nube', modeloNube: 'brisel-estandar' });
  try {
    e.nube.fijar('chat', { lineas: [{ texto: 'Leído.' }, { id: 'r-leido' }] });
    const ids = [];
    for (const nombre of ['primero.pdf', 'segundo.pdf']) {
      await pagina.keyboard.press('Control+k');
      await pagina.setInputFiles('#archivo', { name: nombre, mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4 ' + nombre) });
      await pagina.waitForFunction(() => document.querySelectorAll('#adjuntos .adjunto').length === 1);
      await enviarTexto(pagina, 'lee ' + nombre);
      await finTurno(pagina);
      ids.push((await convVista(pagina)).mensajes[0].pdfs[0]);
    }
    assert.deepEqual((await claves(pagina)).sort(), [...ids].sort());

    // Aún no hay lista de conversaciones para borrar una: se quita del almacén y se le borran los
    // PDF con el módulo de adjuntos cargado aparte (sin otras conversaciones en memoria).
    await cargarModulos(pagina, { borrarAdjuntos: 'chat/adjuntos/adjuntos.js' });
    const c = (await conversaciones(pagina)).find((x) => x.mensajes.some((m) => (m.pdfs || []).includes(ids[0])));
    await pagina.evaluate(async (c) => {
      await new Promise((ok) => {
        const pet = indexedDB.open('brisel');
        pet.onsuccess = () => {
          const tx = pet.result.transaction('convs', 'readwrite');
          tx.objectStore('convs').delete(c.id);
          tx.oncomplete = () => { pet.result.close(); ok(); };
        };
      });
      await modulos.borrarAdjuntos(c);
    }, c);
    assert.deepEqual(await claves(pagina), [ids[1]]);
    await pagina.reload();
    await arrancada(pagina);
    assert.deepEqual(await claves(pagina), [ids[1]], 'tras recargar');
    assert.deepEqual((await conversaciones(pagina)).map((c) => c.titulo), ['lee segundo.pdf']);
    assert.deepEqual(propios(), []);
  } finally {
    e.nube.olvidar('chat');
    await pagina.close();
  }
});
