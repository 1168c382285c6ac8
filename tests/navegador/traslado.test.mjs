// Las conversaciones que estaban en localStorage pasan a IndexedDB al arrancar sin perder un
// mensaje: una historia de miles con algunas respuestas de 300 KB y una cola de subida pendiente,
// también con la mitad ya copiada por un traslado anterior, o con el traslado cortado a medias y
// la página recargada.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, abrirChat, arrancada, conversaciones } from './comun-chat.mjs';

const N = 3000;
const GRANDES = 4;
const TAM = 300 * 1024;
const PEND = 'brisel_sync_ana@ejemplo.es_pend';
const COLA = { cola: ['c1', 'c2'], borrar: ['vieja'], apartadas: [] };

let e;
before(async () => { e = await escenario({ motor: {}, nube: false }); });
after(async () => { await e?.cerrar(); });

// Dentro de la página, antes de que cargue (solo la primera vez de la pestaña): la historia en
// las claves de siempre; `mitad`: la primera mitad ya en IndexedDB; `cortarEn`: el traslado se
// cancela en esa escritura.
function sembrarHistoria({ N, GRANDES, TAM, PEND, COLA, mitad, cortarEn }) {
  if (sessionStorage.getItem('__sembrado')) return;
  sessionStorage.setItem('__sembrado', '1');
  localStorage.clear();
  indexedDB.deleteDatabase('brisel');
  const convs = [];
  for (let i = 0; i < N; i++) {
    const texto = i < GRANDES ? `Respuesta larga ${i} `.padEnd(TAM, 'x') : `Respuesta ${i}`;
    convs.push({ id: `c${i}`, titulo: `Conversación ${i}`, fecha: 1700000000000 - i * 1000, asistente: 'general',
      mensajes: [{ role: 'user', content: `Pregunta ${i}`, visible: `Pregunta ${i}` }, { role: 'assistant', texto, content: texto, modo: 'privado' }] });
  }
  localStorage.setItem('brisel_convs', JSON.stringify(convs));
  localStorage.setItem('brisel_convs_v', 'v1');
  localStorage.setItem(PEND, JSON.stringify(COLA));
  if (mitad) {
    const pet = indexedDB.open('brisel', 2);
    pet.onupgradeneeded = () => { pet.result.createObjectStore('adjuntos'); pet.result.createObjectStore('convs'); };
    pet.onsuccess = () => {
      const tx = pet.result.transaction('convs', 'readwrite');
      // Como las deja el traslado: la respuesta una vez, sin `content` cuando es igual a `texto`.
      for (const c of convs.slice(0, N / 2)) {
        const mensajes = c.mensajes.map(({ content, ...m }) => (m.role === 'assistant' ? m : { ...m, content }));
        tx.objectStore('convs').put({ conv: { ...c, mensajes }, sello: 0 }, c.id);
      }
      tx.oncomplete = () => pet.result.close();
    };
  }
  if (cortarEn) {
    const poner = IDBObjectStore.prototype.put;
    let n = 0;
    IDBObjectStore.prototype.put = function (...args) {
      if (this.name !== 'convs' || ++n < cortarEn) return poner.apply(this, args);
      // La pestaña se cierra aquí: nada de este traslado llega a escribirse.
      if (n === cortarEn) this.transaction.abort();
      return {};
    };
  }
}

const claves = (p) => p.evaluate((pend) => [localStorage.getItem('brisel_convs'), localStorage.getItem('brisel_convs_v'), localStorage.getItem(pend)], PEND);

// Todas, con sus dos mensajes y las respuestas largas enteras.
async function sinPerderNada(p) {
  const convs = await conversaciones(p);
  assert.equal(convs.length, N);
  assert.deepEqual(new Set(convs.map((c) => c.id)), new Set(Array.from({ length: N }, (_, i) => `c${i}`)));
  for (const c of convs) {
    const i = Number(c.id.slice(1));
    const texto = i < GRANDES ? `Respuesta larga ${i} `.padEnd(TAM, 'x') : `Respuesta ${i}`;
    assert.deepEqual(c.mensajes.map((m) => m.content), [`Pregunta ${i}`, texto]);
    assert.equal(c.mensajes[1].texto, texto);
  }
  await p.waitForSelector('#lista .conv:has-text("Conversación 0")');
}

test('traslado a IndexedDB: dos pestañas que arrancan a la vez lo hacen una vez, sin perder nada', async () => {
  // Se siembra desde una página del mismo origen que no es la aplicación.
  const semilla = await e.nav.newPage();
  await semilla.addInitScript(sembrarHistoria, { N, GRANDES, TAM, PEND, COLA });
  await semilla.goto(e.url + '/no-existe');
  const [a, b] = await Promise.all([abrirChat(e), abrirChat(e)]);
  try {
    for (const x of [a, b]) {
      await sinPerderNada(x.pagina);
      assert.deepEqual(x.propios(), []);
    }
    assert.deepEqual(await claves(a.pagina), [null, null, JSON.stringify(COLA)]);
  } finally {
    for (const p of [semilla, a.pagina, b.pagina]) await p.close();
  }
});

const CASOS = [
  { que: 'la historia entera' },
  { que: 'con la mitad ya copiada por un traslado anterior', mitad: true },
  { que: 'con el traslado cortado a medias y la página recargada', cortarEn: N / 2 },
];
for (const caso of CASOS) {
  test(`traslado a IndexedDB: ${caso.que}`, async () => {
    const { pagina, propios } = await abrirChat(e, {
      antes: (p) => p.addInitScript(sembrarHistoria, { N, GRANDES, TAM, PEND, COLA, mitad: caso.mitad, cortarEn: caso.cortarEn }),
    });
    try {
      if (caso.cortarEn) {
        // Cortado: lo de antes sigue entero donde estaba y se ve; la recarga lo traslada.
        const [antes] = await claves(pagina);
        assert.equal(JSON.parse(antes).length, N);
        await pagina.waitForSelector('#lista .conv:has-text("Conversación 0")');
        await pagina.reload();
        await arrancada(pagina);
      }
      await sinPerderNada(pagina);
      assert.deepEqual(await claves(pagina), [null, null, JSON.stringify(COLA)]);
      // Cada respuesta se guarda una vez.
      const largo = await pagina.evaluate(() => new Promise((ok) => {
        const pet = indexedDB.open('brisel');
        pet.onsuccess = () => {
          const g = pet.result.transaction('convs').objectStore('convs').get('c0');
          g.onsuccess = () => { pet.result.close(); ok(JSON.stringify(g.result).length); };
        };
      }));
      assert.ok(largo < TAM * 1.5, `la respuesta de 300 KB ocupa ${largo} caracteres`);
      assert.deepEqual(propios(), []);
    } finally {
      await pagina.close();
    }
  });
}
