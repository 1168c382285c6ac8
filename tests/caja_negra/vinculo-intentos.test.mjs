// Un solo intento de vinculación a la vez: pedir otro código termina el sondeo del anterior, solo
// el código en curso vincula y un token que no se puede guardar acaba en un error que se ve.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, mkdirSync, writeFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import { Worker } from 'node:worker_threads';
import path from 'node:path';
import { arrancarLanzador, pedir, esperar } from '../comun/lanzador.mjs';
import { arrancarNubeFalsa } from '../falsos/nube.mjs';

const ESPERA_SONDEO_MS = 2000;
let nube;
let l;

before(async () => {
  nube = await arrancarNubeFalsa();
  l = await arrancarLanzador({ env: { BRISEL_WEB_NUBE: nube.url } });
});
after(async () => {
  await l?.parar();
  await nube?.cerrar();
});

const hilos = () => Number(/^Threads:\s+(\d+)/m.exec(readFileSync(`/proc/${l.proc.pid}/status`, 'utf8'))[1]);
const vincular = async () => JSON.parse((await pedir(l.puerto, { metodo: 'POST', ruta: '/app/cuenta/vincular', cuerpo: '', ms: 20000 })).texto);
const estado = async () => JSON.parse((await pedir(l.puerto, { ruta: '/app/cuenta/estado' })).texto);
const sondeos = (pred = () => true) => nube.peticiones.filter((p) => p.nombre === 'dispositivo/estado' && pred(p));

async function hastaQue(cond, que, ms = 15000) {
  const limite = Date.now() + ms;
  while (!(await cond())) {
    if (Date.now() > limite) throw new Error(`no llegó: ${que}`);
    await esperar(20);
  }
}

test('60 intentos seguidos: queda un solo sondeo, y solo el último código vincula', async () => {
  const base = hilos();
  const codigos = [];
  for (let i = 0; i < 60; i++) codigos.push((await vincular()).codigo);
  assert.equal(new Set(codigos).size, 60);
  // Los hilos de los intentos sustituidos terminan: queda el del último y nada más.
  await hastaQue(() => hilos() <= base + 1, `hilos: ${hilos()} con ${base} antes`);
  const ultimo = codigos.at(-1);
  const desde = nube.peticiones.length;
  await hastaQue(() => sondeos((p) => p.consulta.get('c') === ultimo).length >= 2, 'dos sondeos del último código');
  assert.deepEqual([...new Set(nube.peticiones.slice(desde).filter((p) => p.nombre === 'dispositivo/estado').map((p) => p.consulta.get('c')))], [ultimo]);

  // El usuario confirma el primer código, que ya no está en pantalla: no vincula.
  nube.confirmar(codigos[0]);
  const antes = sondeos().length;
  await hastaQue(() => sondeos().length >= antes + 2, 'dos sondeos más');
  assert.deepEqual(await estado(), { conectada: false, estado: 'pendiente' });
  assert.equal(sondeos((p) => p.consulta.get('c') === codigos[0]).length <= 1, true);

  const token = nube.confirmar(ultimo);
  await hastaQue(async () => (await estado()).conectada === true, 'vinculado con el último código');
  const r = await pedir(l.puerto, { ruta: '/nube/info' });
  assert.equal(r.estado, 200);
  assert.equal(nube.peticiones.at(-1).cabeceras.authorization, `Bearer ${token}`);
});

// Muchos intentos a la vez, con todos los núcleos ocupados: siempre queda uno solo sondeando.
test('intentos simultáneos con la máquina ocupada: un solo sondeo, varias veces', async () => {
  const ocupados = os.availableParallelism();
  const bucles = Array.from({ length: ocupados }, () => new Worker('for (;;) {}', { eval: true }));
  try {
    const base = hilos();
    for (let vuelta = 0; vuelta < 4; vuelta++) {
      const codigos = (await Promise.all(Array.from({ length: 20 }, vincular))).map((j) => j.codigo);
      assert.equal(new Set(codigos).size, 20, `vuelta ${vuelta}`);
      await hastaQue(() => hilos() <= base + 1, `vuelta ${vuelta}: ${hilos()} hilos con ${base} antes`);
      const desde = nube.peticiones.length;
      await hastaQue(() => nube.peticiones.slice(desde).filter((p) => p.nombre === 'dispositivo/estado').length >= 2,
        `vuelta ${vuelta}: dos sondeos`);
      const sondeados = new Set(nube.peticiones.slice(desde).filter((p) => p.nombre === 'dispositivo/estado').map((p) => p.consulta.get('c')));
      assert.equal(sondeados.size, 1, `vuelta ${vuelta}: sondean ${[...sondeados]}`);
      assert.ok(codigos.includes([...sondeados][0]), `vuelta ${vuelta}`);
    }
  } finally {
    await Promise.all(bucles.map((b) => b.terminate()));
  }
});

test('un token que el almacén no admite: estado de error con su motivo, no "pendiente"', async () => {
  // Donde debería ir la carpeta del token hay un archivo: no se puede guardar.
  const config = path.join(l.carpeta.dir, 'home', '.config');
  const carpeta = path.join(config, 'Brisel');
  await pedir(l.puerto, { metodo: 'POST', ruta: '/app/cuenta/salir', cuerpo: '' });
  rmSync(carpeta, { recursive: true, force: true });
  mkdirSync(config, { recursive: true });
  writeFileSync(carpeta, 'no soy una carpeta');
  const { codigo } = await vincular();
  nube.confirmar(codigo);
  await hastaQue(async () => (await estado()).estado !== 'pendiente', 'el sondeo terminó', ESPERA_SONDEO_MS * 5);
  assert.deepEqual(await estado(), {
    conectada: false,
    estado: 'error',
    motivo: 'No se pudo guardar la conexión en este equipo. Inténtalo de nuevo.',
  });
});
