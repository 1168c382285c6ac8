// Arranque: cartel, una sola copia, elección de puerto, fallo sin puertos y URL de la nube.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { arrancarLanzador, carpetaDePrueba, esperarFin, esperar, ocuparPuerto, pedir, PUERTOS } from '../comun/lanzador.mjs';

const CARTEL = (puerto) =>
  `\n  Brisel 2.18.1 funcionando en http://127.0.0.1:${puerto}\n  (esta ventana se cerrará sola al cerrar la pestaña del navegador)\n\n`;

async function info(puerto) {
  return JSON.parse((await pedir(puerto, { ruta: '/app/info' })).texto);
}

async function esperarAbiertos(l, n) {
  for (let i = 0; i < 250 && l.abiertos().length < n; i++) await esperar(20);
  return l.abiertos();
}

test('el cartel sale byte a byte y el navegador se abre en la URL del lanzador', async () => {
  const l = await arrancarLanzador({ args: [] });
  try {
    assert.equal(l.puerto, 47821);
    assert.equal(l.salida, CARTEL(47821));
    assert.deepEqual(await esperarAbiertos(l, 1), ['http://127.0.0.1:47821']);
  } finally {
    await l.parar();
  }
});

test('"--sin-navegador" solo cuenta como primer argumento', async () => {
  const sin = await arrancarLanzador({ args: ['--sin-navegador', 'x'] });
  await esperar(700);
  assert.deepEqual(sin.abiertos(), []);
  await sin.parar();

  const segundo = await arrancarLanzador({ args: ['x', '--sin-navegador'] });
  try {
    assert.deepEqual(await esperarAbiertos(segundo, 1), ['http://127.0.0.1:47821']);
  } finally {
    await segundo.parar();
  }
});

test('una segunda copia abre el navegador en la primera y sale con 0 sin cartel', async () => {
  const primero = await arrancarLanzador();
  try {
    const segundo = await arrancarLanzador({ args: [], esperarCartel: false });
    assert.deepEqual(await esperarFin(segundo, 5000), { codigo: 0, senal: null });
    assert.equal(segundo.salida, '');
    // El xdg-open falso escribe su registro después de que el lanzador ya terminó.
    assert.deepEqual(await esperarAbiertos(segundo, 1), ['http://127.0.0.1:47821']);

    const tercero = await arrancarLanzador({ args: ['--sin-navegador'], esperarCartel: false });
    assert.deepEqual(await esperarFin(tercero, 5000), { codigo: 0, senal: null });
    assert.equal(tercero.salida, '');
    await esperar(500);
    assert.deepEqual(tercero.abiertos(), []);
  } finally {
    await primero.parar();
  }
});

test('puertos ocupados por otros programas se saltan al sondear y al escuchar', async () => {
  // 47821 acepta y nunca contesta (el sondeo agota sus 700 ms); 47822 contesta otra cosa.
  const mudo = await ocuparPuerto(47821);
  const ajeno = await ocuparPuerto(47822, 'HTTP/1.1 200 OK\r\nContent-Length: 15\r\n\r\n{"app":"otra"}\n');
  try {
    const l = await arrancarLanzador();
    try {
      assert.equal(l.puerto, 47823);
      assert.equal(l.salida, CARTEL(47823));
      // Una copia nueva la encuentra en el tercer puerto.
      const otra = await arrancarLanzador({ args: [], esperarCartel: false });
      assert.deepEqual(await esperarFin(otra, 8000), { codigo: 0, senal: null });
      assert.deepEqual(await esperarAbiertos(otra, 1), ['http://127.0.0.1:47823']);
    } finally {
      await l.parar();
    }
  } finally {
    await mudo.cerrar();
    await ajeno.cerrar();
  }
});

test('un programa que contesta {"app":"duziduz"} se toma por una copia nuestra', async () => {
  const impostor = await ocuparPuerto(47821, 'HTTP/1.1 404 Not Found\r\nContent-Length: 17\r\n\r\n{"app":"duziduz"}');
  try {
    const l = await arrancarLanzador({ args: [], esperarCartel: false });
    assert.deepEqual(await esperarFin(l, 5000), { codigo: 0, senal: null });
    assert.deepEqual(await esperarAbiertos(l, 1), ['http://127.0.0.1:47821']);
  } finally {
    await impostor.cerrar();
  }
});

test('con los cinco puertos ocupados: una línea de fallo y estado 1', async () => {
  const ocupados = await Promise.all(PUERTOS.map((p) => ocuparPuerto(p, 'HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}')));
  try {
    const l = await arrancarLanzador({ args: [], esperarCartel: false });
    assert.deepEqual(await esperarFin(l, 8000), { codigo: 1, senal: null });
    assert.equal(l.salida, 'No se pudo abrir Brisel: puertos ocupados.\n');
    assert.deepEqual(l.abiertos(), []);
  } finally {
    for (const o of ocupados) await o.cerrar();
  }
});

test('BRISEL_WEB_NUBE: se quitan las barras finales; sin anfitrión queda la de fábrica', async () => {
  const carpeta = carpetaDePrueba();
  const bien = await arrancarLanzador({ carpeta, env: { BRISEL_WEB_NUBE: 'http://127.0.0.1:9876///' } });
  assert.equal((await info(bien.puerto)).web, 'http://127.0.0.1:9876');
  await bien.parar();

  const deFabrica = await arrancarLanzador({ env: {} });
  const predeterminada = (await info(deFabrica.puerto)).web;
  await deFabrica.parar();
  assert.match(predeterminada, /^https:\/\/[^/]+$/);

  for (const valor of ['nube', '', 'localhost:8080']) {
    const l = await arrancarLanzador({ env: { BRISEL_WEB_NUBE: valor } });
    assert.equal((await info(l.puerto)).web, predeterminada, valor);
    await l.parar();
  }
});
