// Banco del almacén de conversaciones: la historia en IndexedDB con 20 000 conversaciones (100 de
// ellas con una respuesta de 300 KB) frente a una de 200, con el lanzador real, el motor falso y
// Chromium. Mide, lado a lado y como razón, abrir la página (de la navegación a que termina el
// arranque) y guardar un mensaje (de pulsar Enter a que el turno acaba con la conversación
// guardada; el motor falso contesta al instante). Uso, dentro de su propia red:
//   unshare -n bash -c 'ip link set lo up && node bench/pagina-almacen.mjs [--rondas 5]'
import { escenario, abrirChat, arrancada, enviarTexto, finTurno, sembrar } from '../tests/navegador/comun-chat.mjs';

const args = process.argv.slice(2);
const RONDAS = Number(args[args.indexOf('--rondas') + 1]) || 5;
const TAM = 300 * 1024;
const HISTORIAS = [[200, 1], [20000, 100]]; // [conversaciones, con respuesta de 300 KB]
const mediana = (xs) => { const s = [...xs].sort((a, b) => a - b); const n = s.length; return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2; };

// Dentro de la página: la historia ya en IndexedDB, como la deja la página.
function sembrarIdb({ n, grandes, TAM }) {
  return new Promise((ok, mal) => {
    const pet = indexedDB.open('brisel', 2);
    pet.onupgradeneeded = () => { pet.result.createObjectStore('adjuntos'); pet.result.createObjectStore('convs'); };
    pet.onerror = () => mal(pet.error);
    pet.onsuccess = () => {
      const tx = pet.result.transaction('convs', 'readwrite');
      const grande = 'Respuesta larga '.padEnd(TAM, 'x');
      for (let i = 0; i < n; i++) {
        const texto = i % Math.ceil(n / grandes) === 0 ? grande : `Respuesta ${i}`;
        tx.objectStore('convs').put({ sello: 1, conv: { id: `c${i}`, titulo: `Conversación ${i}`, fecha: 1700000000000 - i * 1000, asistente: 'general',
          mensajes: [{ role: 'user', content: `Pregunta ${i}`, visible: `Pregunta ${i}` }, { role: 'assistant', texto, modo: 'privado' }] } }, `c${i}`);
      }
      tx.oncomplete = () => { pet.result.close(); ok(); };
      tx.onerror = () => mal(tx.error);
    };
  });
}

const e = await escenario({ motor: {}, nube: false });
const filas = [];
try {
  for (const [n, grandes] of HISTORIAS) {
    const { pagina } = await abrirChat(e, { antes: sembrar({}) });
    await pagina.evaluate(sembrarIdb, { n, grandes, TAM });
    const abrir = [];
    const guardar = [];
    for (let r = 0; r < RONDAS; r++) {
      const t0 = Date.now();
      // Abre la conversación con la respuesta de 300 KB: guardar un mensaje la escribe entera.
      await pagina.goto(e.url + '/?c=c0');
      await arrancada(pagina, 120000);
      abrir.push(Date.now() - t0);
      const t1 = Date.now();
      await enviarTexto(pagina, `Otra pregunta ${r}`);
      await finTurno(pagina, 120000);
      guardar.push(Date.now() - t1);
    }
    filas.push({ n, grandes, abrir: mediana(abrir), guardar: mediana(guardar), abrirRondas: abrir, guardarRondas: guardar });
    await pagina.close();
  }
} finally {
  await e.cerrar();
}
const [base, grande] = filas;
const razon = (k) => (grande[k] / base[k]).toFixed(2);
console.log(`| Historia | Abrir la página (ms) | Guardar un mensaje (ms) |\n|---|---|---|`);
for (const f of filas) console.log(`| ${f.n} (${f.grandes} de 300 KB) | ${f.abrir} (${Math.min(...f.abrirRondas)}–${Math.max(...f.abrirRondas)}) | ${f.guardar} (${Math.min(...f.guardarRondas)}–${Math.max(...f.guardarRondas)}) |`);
console.log(`| Razón 20 000 / 200 | ${razon('abrir')} | ${razon('guardar')} |`);
