// Lo que cuesta usar la página fuera de las respuestas largas: la carga (de la navegación a que
// el cuadro de escribir acepta texto, con el peso de lo que baja), la lista con 2000
// conversaciones (su primer dibujo y cada tecla del buscador) y la memoria de la pestaña tras
// abrir 50 conversaciones largas una detrás de otra. Lanzador real, motor falso y Chromium; lo
// llama bench/pagina.mjs (con --partes carga,lista,memoria).
import { readFileSync, readdirSync } from 'node:fs';
import { escenario, abrirChat, sembrar, arrancada } from '../tests/navegador/comun-chat.mjs';
import { sembrarConversaciones } from '../tests/navegador/comun-lista.mjs';
import { esperar } from '../tests/comun/lanzador.mjs';
import { markdownLargo } from '../tests/comun/respuesta-larga.mjs';

const DIA = 86400000;
const mediana = (xs) => { const s = [...xs].sort((a, b) => a - b); const n = s.length; return n ? (n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2) : undefined; };

// Guion de inicio: apunta, con la hora de la página (desde la navegación), cuándo el cuadro de
// escribir acepta texto (existe, se ve, no está desactivado ni es de solo lectura: lo comprueba
// en cada fotograma), cuándo queda pintada la lista con `filas` filas, el eco pintado de cada
// tecla del buscador y las tareas largas.
function instrumentoUso(filas) {
  const u = { entrada: null, lista: null, teclas: [], largas: [] };
  window.__uso = u;
  // Las filas de la lista: las que anuncia (la lista virtual solo tiene en el DOM las cercanas a
  // lo visible) o, en una lista que las dibuja todas, las que hay.
  const filasDeLista = () => Number(document.querySelector('#lista [aria-setsize]')?.getAttribute('aria-setsize'))
    || document.querySelectorAll('#lista .conv').length;
  const trasPintar = (f) => requestAnimationFrame(() => {
    const canal = new MessageChannel();
    canal.port1.onmessage = () => f(performance.now());
    canal.port2.postMessage(0);
  });
  try {
    new PerformanceObserver((l) => { for (const t of l.getEntries()) u.largas.push({ inicio: t.startTime, ms: t.duration }); })
      .observe({ type: 'longtask', buffered: true });
  } catch { /* sin tareas largas */ }
  const mirar = () => {
    const e = document.getElementById('entrada');
    if (!u.entrada && e && !e.disabled && !e.readOnly && e.offsetParent !== null) {
      const t = performance.now();
      trasPintar((p) => { u.entrada ??= { visto: t, pintado: p }; });
    }
    if (!u.lista && filas && filasDeLista() >= filas) {
      const t = performance.now();
      trasPintar((p) => { u.lista ??= { visto: t, pintado: p }; });
    }
    if (!u.entrada || (filas && !u.lista)) requestAnimationFrame(mirar);
  };
  requestAnimationFrame(mirar);
  let pulsada = null;
  addEventListener('keydown', (e) => { if (e.target.id === 'buscar') pulsada = e.timeStamp; }, true);
  addEventListener('input', (e) => {
    if (e.target.id !== 'buscar' || pulsada === null) return;
    const desde = pulsada;
    pulsada = null;
    const filtro = e.target.value;
    trasPintar((t) => u.teclas.push({ filtro, ms: t - desde, filas: filasDeLista(), enDom: document.querySelectorAll('#lista .conv').length }));
  }, true);
}

// La memoria de la pestaña: montón de JS y contadores del DOM tras recoger basura, y la PSS de
// los procesos de dibujo de este Chromium (descendientes de este proceso: la máquina tiene más).
async function memoria(cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('HeapProfiler.collectGarbage');
  const heap = await cdp.send('Runtime.getHeapUsage');
  const dom = await cdp.send('Memory.getDOMCounters');
  return { heapMiB: heap.usedSize / 2 ** 20, nodos: dom.nodes, documentos: dom.documents, escuchas: dom.jsEventListeners, pssMiB: pssDibujo() };
}
function pssDibujo() {
  const padres = new Map();
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try { padres.set(Number(d), Number(readFileSync(`/proc/${d}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ')[1])); } catch { /* ya no está */ }
  }
  const mios = new Set([process.pid]);
  for (let crece = true; crece;) {
    crece = false;
    for (const [pid, padre] of padres) if (!mios.has(pid) && mios.has(padre)) { mios.add(pid); crece = true; }
  }
  let kib = 0;
  for (const pid of mios) {
    try {
      if (!readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) continue;
      kib += Number(/^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))[1]);
    } catch { /* ya no está */ }
  }
  return kib / 1024;
}

// Carga: la primera con el perfil vacío (sin caché) y `recargas` más; el peso, de la primera.
export async function medirCarga({ recargas = 5, log = () => {} } = {}) {
  const e = await escenario({ motor: {}, nube: false });
  try {
    const { pagina } = await abrirChat(e, { esperarArranque: false, antes: async (p) => {
      await sembrar()(p);
      await p.addInitScript(instrumentoUso, 0);
    } });
    const veces = [];
    let peso = null;
    for (let k = 0; k <= recargas; k++) {
      if (k) await pagina.reload({ waitUntil: 'commit' });
      await pagina.waitForFunction(() => window.__uso?.entrada, null, { timeout: 30000 });
      await arrancada(pagina, 30000);
      // Que de verdad acepta texto: lo escrito queda en el cuadro.
      await pagina.fill('#entrada', '');
      await pagina.type('#entrada', 'hola');
      if ((await pagina.inputValue('#entrada')) !== 'hola') throw new Error('el cuadro de escribir no aceptó texto');
      await pagina.fill('#entrada', '');
      const v = await pagina.evaluate(() => {
        const n = performance.getEntriesByType('navigation')[0];
        const fcp = performance.getEntriesByName('first-contentful-paint')[0];
        const recursos = performance.getEntriesByType('resource').map((r) => ({ nombre: r.name, tipo: r.initiatorType, bytes: r.encodedBodySize, transferidos: r.transferSize, sinComprimir: r.decodedBodySize }));
        return { entrada: window.__uso.entrada.pintado, fcp: fcp?.startTime, dcl: n.domContentLoadedEventEnd, carga: n.loadEventEnd,
          html: { bytes: n.encodedBodySize, transferidos: n.transferSize, sinComprimir: n.decodedBodySize }, recursos,
          largas: window.__uso.largas.filter((t) => t.inicio < window.__uso.entrada.pintado).map((t) => t.ms) };
      });
      log(`  carga ${k ? 'recarga' : 'primera'}: cuadro listo a ${v.entrada.toFixed(0)} ms`);
      veces.push(v);
      if (!k) peso = { html: v.html, recursos: v.recursos };
    }
    return { primera: veces[0], recargas: veces.slice(1), peso };
  } finally {
    await e.cerrar();
  }
}

// 2000 conversaciones guardadas, repartidas por los últimos 90 días, con una pregunta y una
// respuesta cortas cada una.
export function conversacionesCortas(n) {
  const bloques = markdownLargo(n * 700).split('\n\n').filter((b) => !b.startsWith('```') && !b.startsWith('|'));
  const ahora = Date.now();
  return Array.from({ length: n }, (_, k) => {
    const respuesta = bloques[(k * 3) % bloques.length] + '\n\n' + bloques[(k * 3 + 1) % bloques.length];
    const pregunta = bloques[(k * 3 + 2) % bloques.length].slice(0, 160);
    return { id: `c${k}`, titulo: `Conversación ${k}: ${pregunta.replace(/[#>*`|-]/g, '').trim().slice(0, 40)}`, fecha: ahora - Math.floor((k * 90 * DIA) / n),
      asistente: 'general', mensajes: [{ role: 'user', content: pregunta, visible: pregunta }, { role: 'assistant', texto: respuesta, content: respuesta, modo: 'privado' }] };
  });
}

// Lo que se teclea en el buscador y lo que se borra: la primera letra aún deja casi todas; al
// borrarlo todo vuelven las 2000.
const BUSCADO = 'memoria';

// Conversaciones pequeñas para comparar la lista a 200, 2000 y 20.000 con las mismas: veinte mil
// de las cortas de arriba no caben en localStorage. Una de cada siete habla de la memoria.
export function conversacionesPequenas(n) {
  const ahora = Date.now();
  return Array.from({ length: n }, (_, k) => {
    const pregunta = k % 7 === 3 ? `¿Cómo se libera la memoria? (${k})` : `Pregunta número ${k} sobre el tiempo`;
    return { id: `c${k}`, titulo: `Conversación ${k}`, fecha: ahora - Math.floor((k * 90 * DIA) / n), asistente: 'general',
      mensajes: [{ role: 'user', content: pregunta }, { role: 'assistant', texto: 'Respuesta breve.', content: 'Respuesta breve.', modo: 'privado' }] };
  });
}

// La lista con varios tamaños de historial, cada uno en una pasada nueva: primer dibujo y teclas.
export async function medirListas({ tamanos = [200, 2000, 20000], log = () => {} } = {}) {
  const r = [];
  for (const n of tamanos) {
    log(`  lista con ${n}`);
    r.push(await medirLista({ n, log, convs: conversacionesPequenas(n) }));
  }
  return r;
}

export async function medirLista({ n = 2000, log = () => {}, convs = conversacionesCortas(n) } = {}) {
  const e = await escenario({ motor: {}, nube: false });
  try {
    const { pagina } = await abrirChat(e, { esperarArranque: false, antes: async (p) => {
      await sembrarConversaciones(convs)(p);
      await p.addInitScript(instrumentoUso, n);
    } });
    await pagina.waitForFunction(() => window.__uso?.lista && window.__uso?.entrada, null, { timeout: 60000 });
    await arrancada(pagina, 30000);
    const inicio = await pagina.evaluate(() => ({ lista: window.__uso.lista.pintado, entrada: window.__uso.entrada.pintado,
      fcp: performance.getEntriesByName('first-contentful-paint')[0]?.startTime, filas: Number(document.querySelector('#lista [aria-setsize]')?.getAttribute('aria-setsize')) || document.querySelectorAll('#lista .conv').length,
      enDom: document.querySelectorAll('#lista .conv').length,
      largas: window.__uso.largas.map((t) => t.ms) }));
    log(`  lista: ${inicio.filas} filas pintadas a ${inicio.lista.toFixed(0)} ms`);
    await pagina.click('#buscar');
    const desdeTeclas = await pagina.evaluate(() => performance.now());
    for (const c of BUSCADO) { await pagina.keyboard.press(c); await esperar(150); }
    await pagina.keyboard.press('Control+A');
    await pagina.keyboard.press('Backspace');
    await esperar(500);
    const teclas = await pagina.evaluate((d) => ({ teclas: window.__uso.teclas, largas: window.__uso.largas.filter((t) => t.inicio >= d).map((t) => t.ms) }), desdeTeclas);
    log(`  buscador: ${teclas.teclas.map((t) => `${t.filtro || '∅'} ${t.ms.toFixed(0)} ms (${t.filas})`).join(', ')}`);
    return { n, ...inicio, teclas: teclas.teclas, largasTeclas: teclas.largas };
  } finally {
    await e.cerrar();
  }
}

// 50 conversaciones largas: 20 preguntas y respuestas de Markdown de ~1,5 KB (párrafos, listas,
// código, tablas y citas) cada una.
export function conversacionesLargas(n, turnos = 20) {
  const bloques = markdownLargo(n * turnos * 1600).split('\n\n');
  let b = 0;
  const respuesta = () => { const xs = []; let largo = 0; while (largo < 1500) { const x = bloques[b++ % bloques.length]; xs.push(x); largo += x.length; } return xs.join('\n\n'); };
  const ahora = Date.now();
  return Array.from({ length: n }, (_, k) => {
    const mensajes = [];
    for (let t = 0; t < turnos; t++) {
      const pregunta = `Pregunta ${t + 1} de la conversación ${k}: ¿y ahora qué hace el lanzador?`;
      const r = respuesta();
      mensajes.push({ role: 'user', content: pregunta, visible: pregunta }, { role: 'assistant', texto: r, content: r, modo: 'privado' });
    }
    return { id: `l${k}`, titulo: `Larga ${k}`, fecha: ahora - k * 60000, asistente: 'general', mensajes };
  });
}

export async function medirMemoria({ n = 50, log = () => {} } = {}) {
  const convs = conversacionesLargas(n);
  const e = await escenario({ motor: {}, nube: false });
  try {
    const { pagina } = await abrirChat(e, { antes: sembrar({ conversaciones: convs }) });
    const guardadas = await pagina.$$eval('#lista .conv', (l) => l.length);
    if (guardadas !== n) throw new Error(`solo ${guardadas} de ${n} conversaciones en la lista (¿cupo del almacén?)`);
    const cdp = await e.nav.newCDPSession(pagina);
    const puntos = [{ abiertas: 0, ...(await memoria(cdp)) }];
    const abrir = async (c) => {
      await pagina.click(`#lista .conv[data-id="${c.id}"] .convTitulo`);
      await pagina.waitForFunction((k) => document.querySelectorAll('#hilo .msg.ia').length >= k, c.mensajes.length / 2, { timeout: 30000 });
      await pagina.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
    };
    for (let k = 0; k < n; k++) {
      await abrir(convs[k]);
      if (k === 0 || k === 9 || k === 24 || k === n - 1) {
        puntos.push({ abiertas: k + 1, ...(await memoria(cdp)) });
        log(`  memoria tras ${k + 1}: ${JSON.stringify(puntos.at(-1))}`);
      }
    }
    // La primera otra vez: lo que quede de las demás ya no lo justifica lo que se ve.
    await abrir(convs[0]);
    puntos.push({ abiertas: n + 1, otraVez: true, ...(await memoria(cdp)) });
    const bytes = JSON.stringify(convs).length;
    return { n, kbPorConv: bytes / n / 1024, puntos };
  } finally {
    await e.cerrar();
  }
}

const f = (x, d = 0) => (x === undefined || x === null || Number.isNaN(x) ? '—' : x.toFixed(d).replace('.', ','));
export function informeUso({ carga, lista, memoria: mem }) {
  const L = [];
  if (carga) {
    const r = carga.recargas;
    L.push('## Carga', '', 'De la navegación al primer fotograma con `#entrada` visible, activo y escribible (y se comprueba tecleando); ' +
      `primera carga con el perfil vacío y ${r.length} recargas (mediana, mín–máx).`, '',
      '| | Primera pintura con contenido | DOMContentLoaded | Cuadro de escribir listo | load | Tareas de más de 50 ms antes de estar listo |', '|---|---|---|---|---|---|');
    const fila = (nombre, xs) => L.push(`| ${nombre} | ${['fcp', 'dcl', 'entrada', 'carga'].map((k) => `${f(mediana(xs.map((x) => x[k])))} ms${xs.length > 1 ? ` (${f(Math.min(...xs.map((x) => x[k])))}–${f(Math.max(...xs.map((x) => x[k])))})` : ''}`).join(' | ')} | ${xs.flatMap((x) => x.largas).map((x) => f(x)).join(', ') || 'ninguna'} |`);
    fila('primera', [carga.primera]);
    if (r.length) fila('recargas', r);
    const p = carga.peso;
    const kib = (x) => f(x / 1024, 1);
    L.push('', 'Peso de la primera carga (KiB por la red / sin comprimir):', '',
      `- index.html (con el guion y los estilos dentro): ${kib(p.html.transferidos)} / ${kib(p.html.sinComprimir)}`);
    for (const x of p.recursos) L.push(`- ${x.nombre.replace(/^https?:\/\/[^/]+/, '')} (${x.tipo}): ${x.transferidos ? `${kib(x.transferidos)} / ${kib(x.sinComprimir)}` : 'no llegó o de otro origen'}`);
    const fuentes = p.recursos.filter((x) => /\.woff2?($|\?)/.test(x.nombre));
    L.push(`- total: ${kib(p.html.transferidos + p.recursos.reduce((s, x) => s + (x.transferidos || 0), 0))} KiB por la red; fuentes: ${fuentes.length} (${kib(fuentes.reduce((s, x) => s + (x.transferidos || 0), 0))} KiB)`, '');
  }
  if (lista) {
    const tablas = Array.isArray(lista) ? lista : [lista];
    const base = tablas[0];
    const teclaMax = (x) => Math.max(...x.teclas.map((t) => t.ms));
    L.push('## Lista', '', `De la navegación al fotograma con la lista pintada (con todas sus filas anunciadas); buscador: de la tecla (keydown) al fotograma pintado con la lista filtrada, tecleando «${BUSCADO}» y borrándolo todo. ` +
      `Razón: frente a ${base.n} conversaciones.`, '',
      '| Conversaciones | Lista pintada | Razón | Cuadro de escribir listo | Tecla más lenta | Razón | Tecla mediana | Filas en el DOM | Tareas de más de 50 ms (carga; teclas) |', '|---|---|---|---|---|---|---|---|---|');
    for (const x of tablas) {
      L.push(`| ${x.n} | ${f(x.lista)} ms | ${f(x.lista / base.lista, 2)} | ${f(x.entrada)} ms | ${f(teclaMax(x))} ms | ${f(teclaMax(x) / teclaMax(base), 2)} | ${f(mediana(x.teclas.map((t) => t.ms)))} ms | ${x.enDom} (de ${x.filas}) | ${x.largas.map((t) => f(t)).join(', ') || 'ninguna'}; ${x.largasTeclas.map((t) => f(t)).join(', ') || 'ninguna'} |`);
    }
    L.push('');
  }
  if (mem) {
    L.push(`## Memoria tras ${mem.n} conversaciones largas`, '',
      `${mem.n} conversaciones de 20 preguntas y respuestas (${f(mem.kbPorConv, 1)} KB de JSON cada una), abiertas una detrás de otra desde la lista; ` +
      'cada medida tras recoger basura dos veces.', '',
      '| Abiertas | Montón de JS | Nodos del DOM | Escuchas | PSS de los procesos de dibujo |', '|---|---|---|---|---|');
    for (const p of mem.puntos) L.push(`| ${p.otraVez ? `${mem.n} y la primera otra vez` : p.abiertas} | ${f(p.heapMiB, 1)} MiB | ${p.nodos} | ${p.escuchas} | ${f(p.pssMiB, 1)} MiB |`);
    const [, uno] = mem.puntos;
    const ult = mem.puntos.at(-2);
    if (uno && ult) L.push('', `De la 1.ª a la ${mem.n}.ª: montón ${ult.heapMiB >= uno.heapMiB ? '+' : ''}${f(ult.heapMiB - uno.heapMiB, 1)} MiB, nodos ${ult.nodos - uno.nodos >= 0 ? '+' : ''}${ult.nodos - uno.nodos}, PSS ${ult.pssMiB >= uno.pssMiB ? '+' : ''}${f(ult.pssMiB - uno.pssMiB, 1)} MiB.`);
    L.push('');
  }
  return L.join('\n');
}
