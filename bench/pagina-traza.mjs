// Traza de Chromium (CDP) del banco de la página: las tareas del hilo principal de la página y
// las marcas que pone el instrumento (envío, cada repintado de la respuesta, estado final).
// Con BRISEL_TRAZA_DETALLE=archivo.json, además el detalle de cada tarea (guion, estilo, maquetación,
// pintado, funciones) y la traza entera guardada en ese archivo, para abrirla en las DevTools.
import { writeFileSync } from 'node:fs';

const DETALLE = process.env.BRISEL_TRAZA_DETALLE;
const CATEGORIAS = ['toplevel', 'blink.user_timing', ...(DETALLE ? ['devtools.timeline'] : [])];
const TAREA = 'ThreadControllerImpl::RunTask';
const FRACCION = 0.1; // inicio y final: la primera y la última décima de los repintados

export async function grabarTraza(contexto, pagina) {
  const cdp = await contexto.newCDPSession(pagina);
  const eventos = [];
  cdp.on('Tracing.dataCollected', (d) => { for (const e of d.value) eventos.push(e); });
  const completa = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
  await cdp.send('Tracing.start', { transferMode: 'ReportEvents', traceConfig: { includedCategories: CATEGORIAS, excludedCategories: ['*'] } });
  return { cdp, eventos, completa };
}

// Termina la traza (sin esperar más de `ms`: con el hilo principal parado puede no cerrarse) y
// calcula, en ms: la tarea más larga del hilo principal entre el envío y el estado final (de
// reloj), y el coste de cada repintado: la CPU del hilo principal entre él y el anterior (todo lo
// que hizo la página por él: leer líneas, Markdown, DOM, estilo, maquetar y pintar), media de la
// primera y de la última décima. La CPU del hilo y no el reloj: la máquina es compartida.
export async function analizarTraza({ cdp, eventos, completa }, ms = DETALLE ? 180000 : 30000) {
  let reloj;
  const tope = new Promise((r) => { reloj = setTimeout(() => r(false), ms); });
  const ok = await Promise.race([cdp.send('Tracing.end').then(() => completa).then(() => true), tope]).catch(() => false);
  clearTimeout(reloj);
  if (!ok && !eventos.length) return {};
  if (DETALLE) writeFileSync(DETALLE, JSON.stringify({ traceEvents: eventos }));
  const envio = eventos.find((e) => e.name === 'brisel-envio');
  if (!envio) return {};
  const delHilo = eventos.filter((e) => e.pid === envio.pid && e.tid === envio.tid);
  // Sin Math.max(...): cientos de miles de eventos no caben como argumentos.
  const finTraza = eventos.reduce((m, e) => (e.ts ? Math.max(m, e.ts + (e.dur ?? 0)) : m), 0);
  const marcaFinal = delHilo.find((e) => e.name === 'brisel-final');
  const desde = envio.ts;
  const hasta = marcaFinal ? marcaFinal.ts : finTraza;

  // Tareas como intervalos [inicio, fin]; una abierta al acabar la traza llega hasta su final.
  const tareas = [];
  const abiertas = [];
  for (const e of [...delHilo].sort((a, b) => a.ts - b.ts)) {
    if (e.name !== TAREA) continue;
    if (e.ph === 'X') tareas.push([e.ts, e.ts + e.dur, false, e.tdur]);
    else if (e.ph === 'B') abiertas.push(e.ts);
    else if (e.ph === 'E' && abiertas.length) tareas.push([abiertas.pop(), e.ts, false]);
  }
  for (const t of abiertas) tareas.push([t, finTraza, true]);
  const union = unir(tareas);
  const enVentana = tareas.filter(([a, b]) => b > desde && a < hasta);
  const mayor = enVentana.reduce((m, t) => (t[1] - t[0] > m[1] - m[0] ? t : m), [0, 0, false]);
  // También por CPU: en una máquina cargada una tarea puede durar mucho más de lo que trabaja.
  const mayorCpu = enVentana.reduce((m, t) => Math.max(m, t[3] ?? 0), 0);

  const marcas = delHilo.filter((e) => e.name === 'brisel-repintado' && e.ts <= hasta);
  const costes = [];
  const relojes = [];
  for (let k = 1; k < marcas.length; k++) {
    costes.push((marcas[k].tts - marcas[k - 1].tts) / 1000);
    relojes.push(ocupado(union, marcas[k - 1].ts, marcas[k].ts) / 1000);
  }
  const n = Math.max(1, Math.round(costes.length * FRACCION));
  const media = (xs) => (xs.length ? xs.reduce((s, x) => s + x, 0) / xs.length : undefined);
  return {
    tareaMax: (mayor[1] - mayor[0]) / 1000,
    tareaAbierta: mayor[2],
    tareaMaxCpu: mayorCpu / 1000,
    tareas50: enVentana.filter(([a, b]) => b - a > 50000).length,
    // CPU del hilo principal del envío al dibujo final.
    cpuTotal: marcaFinal && envio.tts != null && marcaFinal.tts != null ? (marcaFinal.tts - envio.tts) / 1000 : undefined,
    repintados: marcas.length,
    costeInicio: media(costes.slice(0, n)),
    costeFinal: costes.length > n ? media(costes.slice(-n)) : undefined,
    costes: costes.map((x) => Math.round(x * 10) / 10),
    relojes: relojes.map((x) => Math.round(x * 10) / 10),
    trazaCompleta: ok,
  };
}

// Intervalos ordenados y fundidos; el tercer campo dice si alguno seguía abierto.
function unir(intervalos) {
  const s = [...intervalos].sort((a, b) => a[0] - b[0]);
  const out = [];
  for (const [a, b, abierta] of s) {
    const u = out.at(-1);
    if (u && a <= u[1]) { u[1] = Math.max(u[1], b); u[2] ||= abierta; } else out.push([a, b, abierta]);
  }
  return out;
}

// µs de hilo principal ocupado entre a y b.
function ocupado(union, a, b) {
  let t = 0;
  for (const [x, y] of union) if (y > a && x < b) t += Math.min(y, b) - Math.max(x, a);
  return t;
}
