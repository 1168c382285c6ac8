// El juego de rol de punta a punta con el lanzador real, el motor local falso (que narra con
// guion, incluidas líneas de cambios rotas) y la nube falsa: crear una leyenda, jugar, guardar,
// volver a abrirla, exportar e importar su código, el inglés y el enlace desde el chat.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, abrirChat, hastaQue } from './comun-chat.mjs';
import { crearLeyenda, jugar } from './comun-rol.mjs';
import { EN } from '../../pagina/rol/pantallas/idioma.js';

let e;
before(async () => { e = await escenario(); });
after(async () => { await e?.cerrar(); });

const ficha = (pagina) => pagina.evaluate(() => {
  const filas = Object.fromEntries([...document.querySelectorAll('#ficha .fila')].map((f) => [f.querySelector('.k').textContent, f.querySelector('.v').textContent]));
  return { cab: document.querySelector('#ficha .fichaCab small')?.textContent, filas, enemigo: document.querySelector('#ficha .enemigo b')?.textContent ?? null,
    barras: [...document.querySelectorAll('#ficha .barraFila .val')].map((v) => v.textContent) };
});
const partidaActiva = (pagina) => pagina.evaluate(() => {
  const id = JSON.parse(localStorage.getItem('brisel_rol_activa'));
  return JSON.parse(localStorage.getItem('brisel_rol_partidas') || '[]').find((p) => p.id === id) ?? null;
});

test('crear una leyenda, tres turnos que cambian la ficha, líneas rotas, guardar, volver y código', async () => {
  const { pagina, propios } = await abrirChat(e, { ruta: '/rol.html' });
  // En el escritorio con un modelo local: máster Privado, turnos sin límite.
  await hastaQue(() => pagina.locator('#turnos').textContent().then((t) => t.includes('∞')), { que: 'la píldora de Privado' });
  assert.equal(await pagina.getAttribute('#motorPrivado', 'aria-pressed'), 'true');
  assert.equal(await pagina.locator('#nexo .nodo').count(), 6);
  await pagina.screenshot({ path: '/tmp/rolfotos/inicio-ancho.png' });

  // Los avisos del formulario, en orden.
  await pagina.click('#nexo [data-mundo="neon"]');
  await pagina.screenshot({ path: '/tmp/rolfotos/personaje-ancho.png' });
  for (const [nombre, esperado] of [['', 'Ponle un nombre a tu personaje.'], ['Vera Kade', 'Elige una clase o inventa una.']]) {
    await pagina.fill('#pjNombre', nombre);
    await pagina.click('#btnEmpezar');
    assert.equal(await pagina.textContent('#pjError'), esperado);
  }
  await pagina.click('#volverMundo');
  await pagina.click('#volverInicio');
  await crearLeyenda(pagina, 'Vera Kade');
  assert.match(await pagina.textContent('#registro'), /NEÓN/);
  const f0 = await ficha(pagina);
  assert.deepEqual(f0.barras.slice(0, 3), ['24/24', '32/32', '0/100']);

  // Turno 1: lugar nuevo, +40 XP, +15 Esquirlas, un objeto y un personaje.
  await jugar(pagina, 'Exploro el callejón');
  let f = await ficha(pagina);
  assert.equal(f.filas.ESQUIRLAS, '55');
  assert.equal(f.filas.TURNO, '1');
  assert.match(f.filas.LUGAR, /^Mercado de Cables/);
  assert.equal(f.barras[2], '40/100');
  assert.match(await pagina.textContent('#ficha'), /Batería usada/);
  assert.equal(await pagina.locator('#registro .ent.mj .dado').count(), 1);
  // Turno 2: combate; la chaqueta (−1) deja el daño de 6 en 5.
  await jugar(pagina, 'Ataco al dron');
  f = await ficha(pagina);
  assert.equal(f.barras[0], '19/24');
  assert.equal(f.enemigo, '⚔ Dron vigía');
  assert.match(await pagina.textContent('#registro .ent.mj:last-child .fichas'), /-5 vida/);
  // Turno 3: +40 XP pasa de 100: nivel 2, vida y energía llenas con el máximo nuevo.
  await jugar(pagina, 'Exploro otra vez');
  f = await ficha(pagina);
  assert.match(f.cab, /Nivel 2/);
  assert.deepEqual(f.barras.slice(0, 3), ['30/30', '36/36', '10/200']);
  assert.match(await pagina.textContent('#registro'), /¡NIVEL 2!/);

  // El máster se equivoca: JSON a medias, tipos y rangos absurdos, marcado y llaves sin "###",
  // narración vacía. La partida sigue jugable y solo cambia lo que tiene sentido.
  const antes = await partidaActiva(pagina);
  await jugar(pagina, 'Piso la tabla rota');
  let P = await partidaActiva(pagina);
  assert.equal(P.turno, antes.turno + 1);
  assert.equal(P.vida, antes.vida);
  assert.deepEqual(P.sugerencias, antes.sugerencias);
  assert.equal(P.hist.at(-1).j, '');
  await jugar(pagina, 'Toco la basura');
  P = await partidaActiva(pagina);
  assert.equal(P.vida, antes.vida);
  assert.equal(P.xp, antes.xp + 60);
  assert.equal(P.esquirlas, 0);
  assert.equal(P.arma.n, antes.arma.n);
  // Un lugar 7, un objeto 42 y una sugerencia 1 no son textos: se ignoran.
  assert.equal(P.lugar, antes.lugar);
  assert.deepEqual(P.inv, antes.inv);
  assert.deepEqual(P.sugerencias, ['Seguir']);
  await jugar(pagina, 'Miro la trampa');
  const ultima = pagina.locator('#registro .ent.mj').last();
  assert.equal(await ultima.locator('img').count(), 0);
  assert.equal(await ultima.locator('b').textContent(), 'parpadea');
  assert.match(await ultima.textContent(), /muestra \{ERROR 42\} y <img src=x/);
  assert.doesNotMatch(await ultima.textContent(), /sugerencias/);
  assert.equal(await pagina.evaluate(() => window.__rolXss ?? null), null);
  P = await partidaActiva(pagina);
  assert.equal(P.esquirlas, 25);
  const turno = P.turno;
  await jugar(pagina, 'Guardo silencio');
  assert.match(await pagina.textContent('#registro .ent.aviso'), /El máster se ha quedado en blanco/);
  assert.equal((await partidaActiva(pagina)).turno, turno);
  await pagina.click('#registro .ent.aviso button');
  await hastaQue(async () => (await pagina.locator('#registro .ent.aviso').count()) === 1 && !(await pagina.locator('#btnEnviar.parar').count()));
  await jugar(pagina, 'Inventario');
  assert.match(await pagina.locator('#registro .ent.sis').last().textContent(), /INVENTARIO/);
  assert.equal(await pagina.evaluate(() => getComputedStyle(document.querySelector('#registro .ent.sis')).fontFamily), `"JetBrains Mono", ui-monospace, monospace`);
  await pagina.screenshot({ path: '/tmp/rolfotos/juego-ancho.png' });

  // Guardar: el código de la partida.
  await pagina.click('#btnMenu');
  await pagina.click('[data-menu="guardar"]');
  const codigo = await pagina.inputValue('#codigoGuardar');
  assert.match(codigo, /^BRISEL-ROL:/);
  await pagina.screenshot({ path: '/tmp/rolfotos/guardar-ancho.png' });
  await pagina.click('#dlgGuardar .cerrarDlg');

  // Volver a abrir la página: la partida activa vuelve sola.
  await pagina.reload();
  await pagina.waitForSelector('#pJuego:not(.oculto)');
  assert.equal((await ficha(pagina)).filas.TURNO, String(turno));
  // Desde «Mis leyendas», su tarjeta la abre.
  await pagina.click('#btnMenu');
  await pagina.click('[data-menu="leyendas"]');
  assert.match(await pagina.textContent('#leyendas .tarjeta b'), /^Vera Kade/);
  await pagina.click('#leyendas .tarjeta');
  await pagina.waitForSelector('#pJuego:not(.oculto)');

  // Importar el código en una página nueva que no retoma nada: vuelve la misma leyenda.
  await pagina.goto(e.url + '/rol.html?nueva=1');
  await pagina.waitForSelector('main:not([aria-busy])', { state: 'attached' });
  assert.ok(await pagina.isVisible('#pInicio'));
  await pagina.click('#btnCargar');
  await pagina.fill('#codigoCargar', 'BRISEL-ROL:roto');
  await pagina.click('#btnCargarCodigo');
  assert.match(await pagina.textContent('#errorCargar'), /no es válido/);
  await pagina.fill('#codigoCargar', codigo);
  await pagina.click('#btnCargarCodigo');
  await pagina.waitForSelector('#pJuego:not(.oculto)');
  assert.match(await pagina.locator('#registro .ent.evento').last().textContent(), /Partida cargada/);
  assert.equal((await ficha(pagina)).filas.TURNO, String(turno));
  assert.equal((await pagina.evaluate(() => JSON.parse(localStorage.getItem('brisel_rol_partidas')))).length, 1);
  assert.deepEqual(propios(), []);
  await pagina.close();
});

test('«Guardar una copia» de una leyenda que no es la activa descarga el archivo con su nombre', async () => {
  const { pagina } = await abrirChat(e, { ruta: '/rol.html?nueva=1' });
  await crearLeyenda(pagina, 'Ana Copia');
  await pagina.click('#btnMenu');
  await pagina.click('[data-menu="nueva"]');
  await crearLeyenda(pagina, 'Bea Activa');
  await pagina.click('#btnMenu');
  await pagina.click('[data-menu="leyendas"]');
  await pagina.locator('#leyendas .tarjeta', { hasText: 'Ana Copia' }).locator('[data-gestion="copiar"]').click();
  const [descarga] = await Promise.all([pagina.waitForEvent('download'), pagina.click('#btnDescargar')]);
  assert.equal(descarga.suggestedFilename(), 'brisel-rol-ana-copia.txt');
  await pagina.close();
});

test('un turno que no acaba se puede parar, y la partida sigue', async () => {
  const { pagina } = await abrirChat(e, { ruta: '/rol.html?nueva=1' });
  await crearLeyenda(pagina, 'Lenta');
  e.motor.responder({ ruta: '/api/chat', lineas: [{ message: { content: 'Empiezas a ' } }], colgar: true });
  await pagina.fill('#accion', 'Espero');
  await pagina.press('#accion', 'Enter');
  await pagina.waitForSelector('#btnEnviar.parar');
  assert.equal(await pagina.getAttribute('#accion', 'placeholder'), 'El máster está escribiendo…');
  await pagina.click('#btnEnviar');
  await pagina.waitForSelector('#btnEnviar:not(.parar)');
  assert.equal(await pagina.locator('#registro .provisional, #registro .ent.aviso').count(), 0);
  await jugar(pagina, 'Exploro');
  assert.equal((await partidaActiva(pagina)).turno, 1);
  await pagina.close();
});

test('morir: panel de muerte sin sugerencias, también al abrirla de la lista, y volver por un Umbral', async () => {
  const { pagina } = await abrirChat(e, { ruta: '/rol.html?nueva=1' });
  await crearLeyenda(pagina, 'Caída');
  // La flecha arriba en la entrada vacía recupera la última acción.
  await jugar(pagina, 'Miro el borde');
  await pagina.press('#accion', 'ArrowUp');
  assert.equal(await pagina.inputValue('#accion'), 'Miro el borde');
  await jugar(pagina, 'Me caigo del tejado');
  assert.ok(await pagina.isVisible('#registro .ent.muerte'));
  assert.equal(await pagina.locator('#sugerencias button').count(), 0);
  assert.equal(await pagina.locator('#registro .ent.mj').last().locator('.chip').first().textContent(), '-24 vida');
  assert.equal(await pagina.textContent('#registro .ent.muerte b'), '☠ HAS MUERTO');
  assert.match(await pagina.textContent('#registro .ent.muerte p'), /2 turnos, 0 victorias y 2 lugares descubiertos en 1 Fragmento\.$/);
  assert.deepEqual(await pagina.locator('#registro .ent.muerte button').allTextContents(),
    ['Volver por un Umbral (pierdes la mitad de tus Esquirlas)', 'Nueva leyenda']);
  await pagina.screenshot({ path: '/tmp/rolfotos/muerte-ancho.png' });
  await pagina.setViewportSize({ width: 390, height: 800 });
  await pagina.locator('#registro .ent.muerte').scrollIntoViewIfNeeded();
  await pagina.screenshot({ path: '/tmp/rolfotos/muerte-estrecho.png' });
  // Los dos botones caben en la pantalla estrecha.
  for (const caja of await pagina.locator('#registro .ent.muerte button').evaluateAll((bs) => bs.map((b) => b.getBoundingClientRect().toJSON()))) {
    assert.ok(caja.left >= 0 && caja.right <= 390, JSON.stringify(caja));
  }
  await pagina.setViewportSize({ width: 1280, height: 860 });
  // «Nueva leyenda» lleva a elegir mundo; la muerta sigue en la lista.
  await pagina.click('#registro [data-nueva]');
  await pagina.waitForSelector('#pMundo:not(.oculto)');
  await pagina.click('#volverInicio');
  await pagina.locator('#leyendas .tarjeta', { hasText: 'Caída ☠' }).click();
  await pagina.waitForSelector('#pJuego:not(.oculto)');
  assert.ok(await pagina.isVisible('#registro .ent.muerte'));
  assert.equal(await pagina.locator('#sugerencias button').count(), 0);
  await pagina.click('#registro [data-umbral]');
  assert.equal(await pagina.locator('#registro .ent.muerte').count(), 0);
  assert.ok((await pagina.locator('#sugerencias button').count()) > 0);
  assert.equal((await partidaActiva(pagina)).vida, 12);

  // Cambiar de motor: Nube pide la información del juego; Privado, ninguna petición.
  await pagina.click('#motorNube');
  await hastaQue(async () => /turnos hoy|En pausa/.test(await pagina.textContent('#turnos')), { que: 'la píldora de la nube' });
  const peticiones = e.nube.peticiones.length;
  await pagina.click('#motorPrivado');
  assert.match(await pagina.textContent('#turnos'), /^∞ turnos · Privado$/);
  assert.equal(e.nube.peticiones.length, peticiones);
  assert.equal(await pagina.evaluate(() => localStorage.getItem('brisel_rol_motor')), 'privado');
  await pagina.close();
});

test('con la historia llena, lo nuevo se sigue viendo y abrir otra leyenda deja sin efecto el turno en curso', async () => {
  const { pagina } = await abrirChat(e, { ruta: '/rol.html?nueva=1' });
  await crearLeyenda(pagina, 'Llena');
  await pagina.evaluate(() => {
    const lista = JSON.parse(localStorage.getItem('brisel_rol_partidas'));
    const P = lista.find((x) => x.nombre === 'Llena');
    while (P.log.length < 160) P.log.push({ t: 'evento', x: 'relleno ' + P.log.length });
    localStorage.setItem('brisel_rol_partidas', JSON.stringify(lista));
  });
  await pagina.goto(e.url + '/rol.html');
  await pagina.waitForSelector('#pJuego:not(.oculto)');
  await jugar(pagina, 'Exploro lo nuevo');
  assert.equal(await pagina.locator('#registro .ent.yo').last().textContent(), '▸Exploro lo nuevo');
  assert.match(await pagina.locator('#registro .ent.mj').last().textContent(), /Avanzas con cuidado/);

  // Un turno que no acaba y, entretanto, otra leyenda: su respuesta no llega a ninguna.
  e.motor.responder({ ruta: '/api/chat', lineas: [{ message: { content: 'Empiezas a ' } }], colgar: true });
  await pagina.fill('#accion', 'Espero');
  await pagina.press('#accion', 'Enter');
  await pagina.waitForSelector('#btnEnviar.parar');
  await pagina.click('#btnMenu');
  await pagina.click('[data-menu="nueva"]');
  await crearLeyenda(pagina, 'Otra');
  assert.equal(await pagina.locator('#btnEnviar.parar').count(), 0);
  await jugar(pagina, 'Exploro');
  assert.equal((await partidaActiva(pagina)).turno, 1);
  await pagina.close();
});

test('los avisos de la página: código corregido al cargar y almacenamiento lleno al guardar', async () => {
  const { pagina } = await abrirChat(e, { ruta: '/rol.html?nueva=1' });
  await crearLeyenda(pagina, 'Avisos');
  const P = await partidaActiva(pagina);
  await pagina.click('#btnMenu');
  await pagina.click('[data-menu="leyendas"]');
  await pagina.click('#btnCargar');
  await pagina.fill('#codigoCargar', JSON.stringify({ ...P, nivel: 'mucho', vida: 9999 }));
  await pagina.click('#btnCargarCodigo');
  await pagina.waitForSelector('#pJuego:not(.oculto)');
  await hastaQue(async () => (await pagina.textContent('#toast')) === 'Algunos datos del código no eran válidos y se han corregido.', { que: 'el aviso de corregido' });
  // Un navegador sin sitio: la partida sigue en juego y se avisa.
  await pagina.evaluate(() => { Storage.prototype.setItem = () => { throw new DOMException('lleno', 'QuotaExceededError'); }; });
  await jugar(pagina, 'Exploro');
  await hastaQue(async () => /almacenamiento del navegador está lleno/.test(await pagina.textContent('#toast')), { que: 'el aviso de sin espacio' });
  assert.match(await pagina.textContent('#ficha'), /Mercado de Cables/);
  await pagina.close();
});

test('en inglés con lang=en, y el enlace del chat abre el juego', async () => {
  const { pagina } = await abrirChat(e, { ruta: '/rol.html?lang=en&nueva=1' });
  assert.equal(await pagina.title(), 'Brisel RPG · Infinite AI text role-playing game, free');
  assert.equal(await pagina.textContent('#btnCrear'), 'Create a legend');
  assert.equal(await pagina.textContent('#btnIdioma'), 'ES');
  assert.equal(await pagina.evaluate(() => document.documentElement.lang), 'en');
  // Ningún texto fijo del marcado queda en español a la vista.
  const aLaVista = () => pagina.evaluate((claves) => {
    const vistos = [];
    const paseo = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let n = paseo.nextNode(); n; n = paseo.nextNode()) {
      const t = n.nodeValue.trim();
      if (t && n.parentElement.checkVisibility() && claves.includes(t)) vistos.push(t);
    }
    for (const el of document.querySelectorAll('[placeholder],[title],[aria-label]')) {
      for (const a of ['placeholder', 'title', 'aria-label']) if (claves.includes(el.getAttribute(a))) vistos.push(el.getAttribute(a));
    }
    return vistos;
  }, Object.keys(EN).filter((k) => k !== 'Cargar'));
  assert.deepEqual(await aLaVista(), []);
  await pagina.click('#btnCrear');
  assert.equal(await pagina.textContent('#pMundo h2'), 'Which Fragment do you start in?');
  await pagina.click('#listaMundos [data-mundo="libre"]');
  assert.equal(await pagina.getAttribute('#pjNombre', 'placeholder'), 'E.g.: Vera Kade');
  assert.deepEqual(await aLaVista(), []);
  // El Mundo libre abre con un turno del máster que pone la energía, el arma y hasta cinco objetos.
  await pagina.fill('#pjMundo', 'Una Venecia bajo el mar');
  await pagina.fill('#pjNombre', 'Nia');
  await pagina.fill('#pjClase', 'Buzo');
  await pagina.click('#btnEmpezar');
  await hastaQue(() => pagina.locator('#registro .ent.mj').count());
  await pagina.waitForSelector('#btnEnviar:not(.parar)');
  const P = await partidaActiva(pagina);
  assert.equal(P.nombreEnergia, 'Marea');
  assert.equal(P.arma.n, 'Arpón de coral');
  assert.equal(P.inv.length, 5);
  assert.match(await pagina.textContent('#registro .ent.evento'), /A new world is born/);
  assert.equal(await pagina.textContent('#sugerencias .local'), '⚡ Inventory');
  await pagina.screenshot({ path: '/tmp/rolfotos/juego-en-ancho.png' });
  await pagina.close();

  const chat = await abrirChat(e, { ruta: '/' });
  await chat.pagina.waitForSelector('#enlaceRol:not(.oculto)', { state: 'attached' });
  await chat.pagina.evaluate(() => document.getElementById('enlaceRol').click());
  await chat.pagina.waitForURL(/\/rol\.html$/);
  await chat.pagina.waitForSelector('main:not([aria-busy])', { state: 'attached' });
  // La última leyenda jugada vuelve sola.
  assert.ok(await chat.pagina.isVisible('#pJuego'));
  await chat.pagina.close();
});
