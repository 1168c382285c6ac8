// Banco de la página del chat con respuestas largas: lanzador real (--sin-navegador), motor
// falso y Chromium sin cabeza. Lo arranca bench/correr.sh --solo pagina dentro de su propia red
// aislada (solo el bucle local), con BRISEL_BINARIO apuntando al lanzador que se mide:
//   node bench/pagina.mjs [--rapido] [--tamanos 30,100,300] [--modos flujo,golpe] [--idiomas es,en] [--limite 240] [--informe salida.md]
//                         [--partes vivo,visores,carga,lista,memoria]
// Partes (todas por omisión): «vivo», las respuestas largas (lo de abajo); «visores», el visor de
// Markdown frente a markdown-it y marked (bench/pagina-markdown.mjs, en Node); «carga», «lista» y
// «memoria», en bench/pagina-uso.mjs.
// Cada tamaño (KB) se manda de dos formas: al ritmo del motor (líneas de 40 caracteres cada
// 8 ms) y de golpe (todas las líneas sin pausa). Cada pasada empieza con lanzador, motor y
// navegador nuevos: una pasada que se corta no deja nada a medias para la siguiente.
import { writeFileSync } from 'node:fs';
import os from 'node:os';
import { execFileSync } from 'node:child_process';
import { escenario, abrirChat, enviarTexto, sembrar } from '../tests/navegador/comun-chat.mjs';
import { BINARIO, esperar } from '../tests/comun/lanzador.mjs';
import { markdownLargo, lineasMotor } from '../tests/comun/respuesta-larga.mjs';
import { instrumentar } from './pagina-instrumento.mjs';
import { grabarTraza, analizarTraza } from './pagina-traza.mjs';
import { compararVisores, informeVisores } from './pagina-markdown.mjs';
import { medirCarga, medirListas, medirMemoria, informeUso } from './pagina-uso.mjs';

const args = process.argv.slice(2);
const opcion = (n, omision) => { const i = args.indexOf(n); return i >= 0 ? args[i + 1] : omision; };
const RAPIDO = args.includes('--rapido'); // tamaños mínimos, para comprobar el banco
const TAMANOS = (opcion('--tamanos') ?? (RAPIDO ? '3,10' : '30,100,300')).split(',').map(Number);
// Tope de cada pasada, del envío al estado final: la página lenta no cuelga el banco.
const LIMITE_S = Number(opcion('--limite', RAPIDO ? 60 : 240));
const INFORME = opcion('--informe');
const ENTRE_MS = 8;
const ANCHO = 40;
const CADA_TECLA_MS = 250; // unas cuatro pulsaciones por segundo, como quien escribe
const TECLAS = 'hola que tal ';
const MIN_REPINTADOS = 10;
const MODOS = [['flujo', 'al ritmo del motor', ENTRE_MS], ['golpe', 'de golpe', 0]]
  .filter(([m]) => (opcion('--modos') ?? 'flujo,golpe').split(',').includes(m));
// En inglés la capa de idioma vigila la página mientras llega la respuesta: lo que cuesta de más.
const IDIOMAS = (opcion('--idiomas') ?? 'es').split(',').filter((l) => l === 'es' || l === 'en');
const PARTES = (opcion('--partes') ?? 'vivo,visores,carga,lista,memoria').split(',');

const log = (...a) => console.error(...a);
const fmt = (x, d = 0) => (x === undefined || x === null || Number.isNaN(x) ? '—' : x.toFixed(d));
const mediana = (xs) => { const s = [...xs].sort((a, b) => a - b); const n = s.length; return n ? (n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2) : undefined; };

// Pulsa teclas en el cuadro de escribir hasta que `seguir()` diga que no. Cada pulsación se
// apunta desde aquí: si el hilo principal no la atiende, press no vuelve y queda pendiente.
function teclear(pagina, seguir) {
  const pulsaciones = [];
  const hecho = (async () => {
    for (let k = 0; seguir(); k++) {
      const p = { desde: Date.now(), hasta: null };
      pulsaciones.push(p);
      try { await pagina.keyboard.press(TECLAS[k % TECLAS.length]); } catch { return; }
      p.hasta = Date.now();
      await esperar(CADA_TECLA_MS);
    }
  })();
  return { pulsaciones, hecho };
}

// Evalúa en la página sin esperar más de `ms`: con el hilo principal ocupado no contesta.
async function evaluarCon(pagina, fn, arg, ms) {
  let reloj;
  const tope = new Promise((r) => { reloj = setTimeout(() => r({ agotado: true }), ms); });
  try { return await Promise.race([pagina.evaluate(fn, arg).then((valor) => ({ valor })), tope]); }
  catch (err) { return { error: err.message }; }
  finally { clearTimeout(reloj); }
}

// Con Ctrl+C o un kill, el lanzador y el navegador de la pasada en curso se van con el banco.
let enCurso = null;
for (const s of ['SIGINT', 'SIGTERM']) process.on(s, async () => { await enCurso?.cerrar(); process.exit(130); });

async function pasada(kb, [modo, , entre], idioma) {
  const texto = markdownLargo(kb * 1024);
  const lineas = lineasMotor(texto, { ancho: ANCHO });
  const r = { kb, modo, idioma, lineas: lineas.length };
  // La hora de la última línea: el motor falso pasa cada línea por JSON.stringify (que llama a
  // toJSON) justo antes de escribirla.
  const ultima = lineas.at(-1);
  lineas[lineas.length - 1] = { toJSON: () => { r.motorFin ??= Date.now(); return ultima; } };
  const e = await escenario({ motor: {}, nube: false });
  enCurso = e;
  try {
    const { pagina } = await abrirChat(e, { antes: async (p) => {
      await sembrar()(p);
      await p.addInitScript((l) => localStorage.setItem('brisel_idioma', l), idioma);
      await p.addInitScript(instrumentar);
    } });
    const traza = await grabarTraza(e.nav, pagina);
    await pagina.evaluate(() => window.__banco.empezar());
    e.motor.responder({ ruta: '/api/chat', lineas, entre });
    const t0 = Date.now();
    // Enviar deja el foco en #entrada, donde se sigue tecleando.
    await enviarTexto(pagina, 'Explícame con detalle cómo funciona el lanzador, con ejemplos y tablas.');

    let fin = false;
    const limite = t0 + LIMITE_S * 1000;
    const tecleo = teclear(pagina, () => !fin && Date.now() < limite);
    // El estado final lo apunta la propia página (tras pintarlo); aquí solo se espera.
    while (Date.now() < limite) {
      const v = await evaluarCon(pagina, () => window.__banco.final, null, limite - Date.now());
      if (v.valor) { fin = true; break; }
      if (v.agotado || v.error) break;
      await esperar(100);
    }
    fin = true;
    r.terminada = Date.now() < limite;
    r.segundos = (Date.now() - t0) / 1000;
    r.lanzadorVivo = e.lanzador.codigo === undefined;
    // Cortada: las teclas que el hilo principal aún no atendió cuentan hasta el corte.
    if (!r.terminada) r.teclasPendientes = tecleo.pulsaciones.filter((p) => p.hasta === null).map((p) => (Date.now() - p.desde));
    if (r.terminada) await esperar(500); // un repintado final aplazado también cuenta
    // Cortada, la página puede seguir ocupada y no contestar: entonces solo queda la traza.
    const datos = (await evaluarCon(pagina, () => window.__banco.datos(), null, 20000)).valor;
    if (r.terminada) {
      r.final = datos?.final;
      r.ecos = datos?.ecos ?? [];
      r.errorPagina = datos?.error;
      r.integra = datos?.texto === texto;
      r.retraso = r.motorFin && r.final ? r.final.pintadoReloj - r.motorFin : undefined;
    }
    r.motorSegundos = r.motorFin ? (r.motorFin - t0) / 1000 : undefined;
    Object.assign(r, await analizarTraza(traza));
    // La tarea más larga: la mayor de la traza y de las que vio la página.
    r.largas = datos?.largas?.map(Math.round);
    if (r.largas?.length) {
      const mayor = Math.max(...r.largas);
      if (!(r.tareaMax >= mayor)) Object.assign(r, { tareaMax: mayor, tareaAbierta: false });
      r.tareas50 = Math.max(r.tareas50 ?? 0, r.largas.length);
    }
    await Promise.race([tecleo.hecho, esperar(2000)]);
  } finally {
    await e.cerrar();
    enCurso = null;
  }
  return r;
}

function resumenPasada(r) {
  const ecos = [...(r.ecos ?? []), ...(r.teclasPendientes ?? [])];
  // Cortada con el hilo principal ocupado, ni la traza ni la página ven esa tarea: la tecla que
  // sigue sin atender da una cota.
  const cota = r.teclasPendientes?.length ? Math.max(...r.teclasPendientes) : 0;
  return {
    retraso: r.terminada ? (r.retraso !== undefined ? `${fmt(r.retraso)} ms` : '—') : `no terminó en ${LIMITE_S} s`,
    tarea: cota > (r.tareaMax ?? 0) ? `≥ ${fmt(cota)} ms (una tecla sin atender al cortar)`
      : r.tareaMax !== undefined ? `${fmt(r.tareaMax)} ms${r.tareaAbierta ? ' (seguía)' : ''}; la de más CPU ${fmt(r.tareaMaxCpu)} ms; ${r.tareas50} de más de 50 ms` : '—',
    eco: ecos.length ? `${fmt(Math.max(...ecos))} ms${r.teclasPendientes?.length ? ' (sin eco al cortar)' : ''} (mediana ${fmt(mediana(ecos))}, ${ecos.length} teclas)` : '— (0 teclas)',
    // Con pocos repintados (de golpe) no hay inicio ni final que comparar.
    repintado: r.repintados >= MIN_REPINTADOS ? `${fmt(r.costeInicio, 1)} / ${fmt(r.costeFinal, 1)} ms de CPU (${r.repintados} repintados)` : `— (${r.repintados ?? 0} repintados)`,
    cpu: r.cpuTotal !== undefined ? `${fmt(r.cpuTotal)} ms` : '—',
  };
}

function informe(maquina, resultados, omitidos) {
  const L = [];
  L.push(`# Banco de la página — ${new Date().toISOString().replace(/\..*/, '')} UTC${RAPIDO ? ' (pasada rápida)' : ''}`, '');
  L.push(`Máquina: ${maquina}. Lanzador: ${BINARIO}.`);
  L.push(`Respuestas de Markdown en líneas de ${ANCHO} caracteres: al ritmo del motor (una cada ${ENTRE_MS} ms) o de golpe. ` +
    `Tope por pasada: ${LIMITE_S} s. Teclas en #entrada cada ${CADA_TECLA_MS} ms mientras llega la respuesta.`, '');
  for (const idioma of PARTES.includes('vivo') ? IDIOMAS : []) for (const kb of TAMANOS) {
    L.push(`## ${kb} KB${IDIOMAS.length > 1 ? `, interfaz en ${idioma === 'en' ? 'inglés' : 'español'}` : ''}`, '');
    L.push('| Entrega | Retraso del final tras el motor | Tarea más larga | Eco de tecla más lento | Coste por repintado, inicio / final | CPU del hilo, envío a final | Íntegra, lanzador vivo |',
      '|---|---|---|---|---|---|---|');
    for (const [modo, nombre] of MODOS) {
      const r = resultados.find((x) => x.kb === kb && x.modo === modo && x.idioma === idioma);
      if (!r) { L.push(`| ${nombre} | ${omitidos[`${kb}-${modo}-${idioma}`] ?? 'no medido'} | | | | | |`); continue; }
      if (r.fallo) { L.push(`| ${nombre} | falló: ${r.fallo} | | | | | |`); continue; }
      const s = resumenPasada(r);
      const estado = `${r.terminada ? (r.integra ? 'sí' : `no${r.errorPagina ? ` («${r.errorPagina.slice(0, 60)}»)` : ''}`) : '—'}, ${r.lanzadorVivo ? 'sí' : 'no'}`;
      L.push(`| ${nombre} | ${s.retraso} | ${s.tarea} | ${s.eco} | ${s.repintado} | ${s.cpu} | ${estado} |`);
    }
    const f = resultados.find((x) => x.kb === kb && x.modo === 'flujo' && x.idioma === idioma);
    if (f && !f.fallo) L.push('', `Al ritmo del motor: ${f.lineas} líneas, el motor tardó ${fmt(f.motorSegundos, 1)} s; la página, ${fmt(f.segundos, 1)} s desde el envío.`);
    // Lo que cuesta de más recibirla a trozos que de una vez: la CPU del hilo de las dos entregas.
    const g = resultados.find((x) => x.kb === kb && x.modo === 'golpe' && x.idioma === idioma);
    if (f?.cpuTotal !== undefined && g?.cpuTotal !== undefined) {
      L.push(`Hilo principal de más al ritmo del motor frente a de golpe: ${fmt(f.cpuTotal - g.cpuTotal)} ms de CPU (${fmt(f.cpuTotal)} frente a ${fmt(g.cpuTotal)}; ` +
        `${fmt((f.cpuTotal - g.cpuTotal) / Math.max(1, f.repintados), 1)} ms por repintado).`);
    }
    L.push('');
  }
  // Lo que cuesta de más la interfaz en inglés con la misma respuesta.
  if (IDIOMAS.includes('es') && IDIOMAS.includes('en')) {
    L.push('## Inglés frente a español', '', '| Tamaño | Entrega | CPU del hilo, es → en | Diferencia |', '|---|---|---|---|');
    for (const kb of TAMANOS) for (const [modo, nombre] of MODOS) {
      const [es, en] = ['es', 'en'].map((l) => resultados.find((x) => x.kb === kb && x.modo === modo && x.idioma === l)?.cpuTotal);
      if (es === undefined || en === undefined) continue;
      L.push(`| ${kb} KB | ${nombre} | ${fmt(es)} → ${fmt(en)} ms | ${en >= es ? '+' : ''}${fmt((en / es - 1) * 100, 1)} % |`);
    }
    L.push('');
  }
  for (const extra of extras) L.push('', extra);
  return L.join('\n');
}

const extras = [];
const maquina = `${os.cpus().length} núcleos, ${os.cpus()[0]?.model ?? '?'}, Linux ${os.release()}, Node ${process.version}, ` +
  execFileSync(process.env.BRISEL_CHROMIUM || '/usr/bin/chromium', ['--version'], { stdio: ['ignore', 'pipe', 'ignore'] }).toString().trim();
const resultados = [];
const omitidos = {};
if (PARTES.includes('visores')) {
  log('· visores de Markdown');
  try { extras.push(informeVisores(compararVisores({ log, ...(RAPIDO ? { rondas: 3 } : {}) }))); }
  catch (err) { extras.push(`## Visor de Markdown\n\nfalló: ${err.message} (¿npm install --no-save --prefix bench/.pares markdown-it marked?)\n`); }
}
// Carga, lista y memoria: un fallo queda en el informe y no se lleva las demás.
for (const [parte, medir] of [['carga', () => medirCarga({ log, recargas: RAPIDO ? 1 : 5 })], ['lista', () => medirListas({ log, tamanos: RAPIDO ? [200, 2000] : [200, 2000, 20000] })],
  ['memoria', () => medirMemoria({ log, n: RAPIDO ? 5 : 50 })]]) {
  if (!PARTES.includes(parte)) continue;
  log(`· ${parte}`);
  try { extras.push(informeUso({ [parte]: await medir() })); }
  catch (err) { extras.push(`## ${parte}\n\nfalló: ${err.message.split('\n')[0]}\n`); }
  escribir();
}
for (const idioma of PARTES.includes('vivo') ? IDIOMAS : []) for (const m of MODOS) {
  let cortada = null;
  for (const kb of TAMANOS) {
    if (cortada) { omitidos[`${kb}-${m[0]}-${idioma}`] = `omitido: ${cortada} KB ya pasó del tope de ${LIMITE_S} s`; continue; }
    log(`· ${kb} KB ${m[1]} (${idioma})`);
    // Un fallo de una pasada queda en el informe y no se lleva las demás.
    const r = await pasada(kb, m, idioma).catch((err) => ({ kb, modo: m[0], idioma, fallo: err.message.split('\n')[0] }));
    log(`  ${r.fallo ?? JSON.stringify(resumenPasada(r))}`);
    resultados.push(r);
    if (r.terminada === false) cortada = kb;
    escribir();
  }
}
escribir();
console.log(informe(maquina, resultados, omitidos));

// Tras cada pasada, por si el banco se corta.
function escribir() {
  if (!INFORME) return;
  writeFileSync(INFORME, informe(maquina, resultados, omitidos) + '\n');
  writeFileSync(INFORME.replace(/\.md$/, '') + '.json', JSON.stringify(resultados, null, 1));
}
