// La cuenta de punta a punta: lanzador real, nube falsa y Chromium. En el escritorio, conectar la
// app por código, «Tu cuenta» y desconectarla; cancelar y caducar el código. En la versión web
// (la que sirve la nube en /app/), entrar, las direcciones de la nube, preferencias que fallan y
// borrar la cuenta.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { escenario, abrirChat, arrancada, sembrar, hastaQue, apuntarAvisos, avisos, hastaAviso } from './comun-chat.mjs';

let e;
before(async () => { e = await escenario({ motor: {}, nube: {} }); });
after(async () => { await e?.cerrar(); });

const esperar = (ms) => new Promise((r) => setTimeout(r, ms));

const abierto = (pagina, id) => pagina.evaluate((d) => document.getElementById(d).open, id);

// El chat del escritorio en modo Nube, con sus consultas del estado del código apuntadas.
async function escritorio() {
  const abierta = await abrirChat(e, {
    antes: async (p) => {
      await sembrar({ ajustes: { modo: 'nube' } })(p);
      await p.addInitScript(apuntarAvisos);
    },
  });
  abierta.consultas = [];
  abierta.pagina.on('request', (r) => { if (r.url().endsWith('/app/cuenta/estado')) abierta.consultas.push(Date.now()); });
  return abierta;
}

// La versión web, servida por la nube en /app/.
async function web(pagina, ruta = '/app/') {
  await pagina.goto(e.nube.url + ruta);
  await arrancada(pagina);
}

test('escritorio: conectar con un solo código, «Tu cuenta» y desconectar solo si el lanzador lo confirma', async () => {
  const { pagina, propios } = await escritorio();
  try {
    assert.equal(await pagina.textContent('#zonaCuenta .cuentaPrueba'), 'Te quedan 10 mensajes de prueba en Brisel Nube.');
    // Doble clic y otro arranque con el diálogo abierto: un solo código, un solo sondeo.
    await pagina.dblclick('#zonaCuenta [data-vincular]');
    await pagina.waitForSelector('#dlgVincular[open]');
    await pagina.evaluate(() => document.querySelector('#zonaCuenta [data-vincular]').click());
    await hastaQue(async () => (await pagina.textContent('#codigoVincular')) !== '····-····');
    await esperar(300);
    assert.equal(e.nube.codigos.length, 1);
    const [c] = e.nube.codigos;
    assert.deepEqual([await pagina.textContent('#codigoVincular'), await pagina.getAttribute('#lnkAbrirVincular', 'href')], [c.codigo, c.url]);
    assert.equal(await pagina.textContent('#estadoVincular'), 'Esperando confirmación…');

    e.nube.confirmar();
    await hastaAviso(pagina, '¡Conectada! Hola, Ana Prueba');
    assert.equal(await abierto(pagina, 'dlgVincular'), false);
    assert.equal(await pagina.textContent('#zonaCuenta .cuenta b'), 'Ana Prueba');
    assert.equal(await pagina.textContent('#zonaCuenta .cuenta small'), '3 de 20 mensajes hoy');
    // Se llama «Tu cuenta» y, detrás, lo que enseña.
    assert.equal(await pagina.getByRole('button', { name: /^Tu cuenta\s*Ana Prueba\s*3 de 20 mensajes hoy/ }).count(), 1);

    await pagina.click('#zonaCuenta .cuenta');
    await pagina.waitForSelector('#dlgMiCuenta[open]');
    const d = await pagina.evaluate(() => {
      const c = document.getElementById('contMiCuenta');
      const t = (s) => c.querySelector(s)?.textContent ?? null;
      return {
        plan: t('.mcPlanTit'), uso: t('.mcUso'), barra: c.querySelector('.barraUso .rellenoProg')?.style.width, conectada: t('.mcConectada'),
        // Todo lo que se puede pulsar: nada que abra una función que aún no está en la página.
        controles: [...c.querySelectorAll('button, a')].map((b) => b.textContent),
        clave: c.querySelector('a[href*="modo=olvido"]'), grupo: c.querySelector('#mcGrupo').classList.contains('oculto'),
      };
    });
    assert.deepEqual(d, {
      plan: 'Plan Gratis', uso: 'Hoy has usado 3 de 20 mensajes de Brisel Nube.', barra: '15%', conectada: 'Esta app está conectada a tu cuenta.',
      controles: ['Comprar mensajes', 'Canjear código', 'Invitar y ganar mensajes', 'Facturas', 'Personalizar Brisel',
        'Recordatorios', 'Mis listas', 'Editar perfil en Astrel ID', 'Eliminar cuenta', 'Desconectar esta app', 'Mejorar plan', 'Cerrar'], clave: null, grupo: true,
    });

    // El lanzador no contesta: ni aviso de desconexión ni diálogo cerrado.
    await pagina.route('**/app/cuenta/salir', (r) => r.fulfill({ status: 500, body: 'error' }));
    await pagina.click('#lnkSalir');
    await hastaAviso(pagina, 'No se pudo desconectar la app. Inténtalo de nuevo.');
    assert.equal(await abierto(pagina, 'dlgMiCuenta'), true);
    assert.equal(await pagina.isEnabled('#lnkSalir'), true);
    assert.ok(!(await avisos(pagina)).includes('App desconectada de tu cuenta'));
    assert.deepEqual(e.nube.revocados, []);
    await pagina.unroute('**/app/cuenta/salir');

    await pagina.click('#lnkSalir');
    await hastaAviso(pagina, 'App desconectada de tu cuenta');
    assert.equal(await abierto(pagina, 'dlgMiCuenta'), false);
    assert.equal(await pagina.textContent('#zonaCuenta [data-vincular]'), 'Conectar con tu cuenta Astrel');
    assert.deepEqual(e.nube.revocados, [c.token]);
    // El 500 provocado sale en la consola; nada más.
    assert.deepEqual(propios().filter((t) => !t.endsWith('/app/cuenta/salir)')), []);
  } finally {
    await pagina.close();
  }
});

test('escritorio: cancelar para el sondeo; un código caducado lo dice y no se pregunta más', async () => {
  const { pagina, consultas, propios } = await escritorio();
  try {
    await pagina.click('#zonaCuenta [data-vincular]');
    await pagina.waitForSelector('#dlgVincular[open]');
    await hastaQue(() => consultas.length > 0, { que: 'la primera consulta del estado' });
    await pagina.click('#dlgVincular [data-cerrar]:not(.cerrarDlg)');
    const alCancelar = consultas.length;
    await esperar(2500);
    assert.equal(consultas.length, alCancelar, 'ninguna consulta tras cancelar');

    // Otro intento: código nuevo, que caduca.
    const antes = e.nube.codigos.length;
    await pagina.click('#zonaCuenta [data-vincular]');
    await hastaQue(() => e.nube.codigos.length === antes + 1, { que: 'un código nuevo' });
    e.nube.caducar();
    await pagina.waitForFunction(() => document.getElementById('estadoVincular').textContent === 'El código ha caducado. Cierra y vuelve a intentarlo.');
    const alCaducar = consultas.length;
    await esperar(2500);
    assert.equal(consultas.length, alCaducar, 'ninguna consulta tras caducar');
    assert.equal(await abierto(pagina, 'dlgVincular'), true, 'el diálogo sigue abierto con el aviso');
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
  }
});

test('escritorio: un token que el equipo no puede guardar lo dice el diálogo, con su motivo', async () => {
  // Donde va la carpeta del token hay un archivo: el lanzador no puede guardarlo.
  const carpeta = path.join(e.carpeta.dir, 'home', '.config', 'Brisel');
  const { pagina, consultas, propios } = await escritorio();
  try {
    rmSync(carpeta, { recursive: true, force: true });
    mkdirSync(path.dirname(carpeta), { recursive: true });
    writeFileSync(carpeta, 'no soy una carpeta');
    const antes = e.nube.codigos.length;
    await pagina.click('#zonaCuenta [data-vincular]');
    await hastaQue(() => e.nube.codigos.length === antes + 1, { que: 'un código nuevo' });
    // El código llega a la nube antes de que el diálogo lo muestre.
    await pagina.waitForSelector('#dlgVincular[open] #estadoVincular');
    e.nube.confirmar();
    const motivo = 'No se pudo guardar la conexión en este equipo. Inténtalo de nuevo.';
    await pagina.waitForFunction((m) => document.getElementById('estadoVincular').textContent === m, motivo);
    const alFallar = consultas.length;
    await esperar(2500);
    assert.equal(consultas.length, alFallar, 'ninguna consulta tras el error');
    assert.equal(await abierto(pagina, 'dlgVincular'), true, 'el diálogo sigue abierto con el motivo');
    await pagina.screenshot({ path: '/tmp/brisel-vincular-error.png' });
    assert.deepEqual(propios(), []);
  } finally {
    rmSync(carpeta, { force: true });
    await pagina.close();
  }
});

test('web: sin cuenta, los enlaces de la nube; al entrar, la cuenta, la visita y «Más del grupo» seguro', async () => {
  e.nube.salir();
  e.nube.datos.grupo = [
    { url: 'https://astrel.ejemplo/', nombre: '<img src=x onerror=alert(1)>Astrel', desc: 'Tu "cuenta"' },
    { url: 'javascript:alert(1)', nombre: 'Malo', desc: '' },
  ];
  e.nube.datos.usuario.perfilUrl = 'javascript:alert(1)';
  const visitas = e.nube.cuerpos('v').length;
  const pagina = await e.nav.newPage();
  try {
    await pagina.addInitScript(apuntarAvisos);
    await web(pagina);
    const enlaces = await pagina.$$eval('#zonaCuenta a', (l) => l.map((a) => [a.textContent, a.getAttribute('href')]));
    assert.deepEqual(enlaces, [['Crear cuenta', '/nube/entrar?registro=1&volver=%2Fapp%2F'], ['Entrar', '/nube/entrar?volver=%2Fapp%2F']]);
    assert.deepEqual(e.nube.cuerpos('v').slice(visitas), [{ pg: '/app/', ref: '' }]);

    // Entrar es una navegación: la nube pone su cookie y vuelve a /app/.
    await pagina.click('#zonaCuenta a:text("Entrar")');
    await pagina.waitForSelector('#zonaCuenta .cuenta');
    await arrancada(pagina);
    assert.equal(await pagina.textContent('#zonaCuenta .cuenta b'), 'Ana Prueba');
    assert.equal(e.nube.cuerpos('v').length, visitas + 2, 'una visita por arranque');

    await pagina.click('#zonaCuenta .cuenta');
    await pagina.waitForSelector('#mcGrupo:not(.oculto)');
    const g = await pagina.evaluate(() => ({
      tit: document.querySelector('.mcGrupoTit').textContent,
      webs: [...document.querySelectorAll('#mcGrupo a')].map((a) => [a.textContent, a.getAttribute('href'), a.title, a.target]),
      img: document.querySelectorAll('#mcGrupo img').length,
      perfil: !!document.querySelector('#contMiCuenta a[href^="javascript"]'),
      salir: document.getElementById('lnkSalir').getAttribute('href'),
    }));
    assert.deepEqual(g, {
      tit: 'Más del grupo', webs: [['<img src=x onerror=alert(1)>Astrel', 'https://astrel.ejemplo/', 'Tu "cuenta"', '_blank']], img: 0,
      perfil: false, salir: '/nube/salir?volver=%2Fapp%2F',
    });
  } finally {
    await pagina.close();
    e.nube.salir();
  }
});

test('web: preferencias que no se guardan no se dan por guardadas; borrar la cuenta con «borrar»', async () => {
  const SIN_RED = 'No hay conexión con Brisel Nube. Comprueba tu internet o usa el modo Privado.';
  const pagina = await e.nav.newPage();
  try {
    await pagina.addInitScript(apuntarAvisos);
    // La segunda cuenta entra con correo y contraseña: tiene campo de nombre.
    await web(pagina, '/nube/entrar?cuenta=segunda&volver=%2Fapp%2F');
    await pagina.click('#zonaCuenta .cuenta');
    await pagina.waitForSelector('#dlgMiCuenta[open] #mcNombreIn');

    // Anuncios: la nube dice que no; la casilla vuelve a como estaba y no se anuncia el cambio.
    e.nube.responder('preferencias', { estado: 403, cuerpo: { error: 'Tu plan no permite quitar los anuncios así.' } });
    await pagina.click('#mcSinAnuncios');
    await hastaAviso(pagina, 'Tu plan no permite quitar los anuncios así.');
    await pagina.waitForSelector('#mcSinAnuncios:not([disabled])');
    assert.equal(await pagina.isChecked('#mcSinAnuncios'), true);

    // Nombre: el lanzador sin conexión contesta 200 con su error; lo escrito se queda.
    e.nube.responder('preferencias', { cuerpo: { error: SIN_RED } });
    await pagina.fill('#mcNombreIn', 'Beto Ruiz');
    await pagina.click('#mcGuardarNombre');
    await hastaAviso(pagina, SIN_RED);
    assert.equal(await pagina.inputValue('#mcNombreIn'), 'Beto Ruiz');
    assert.equal(await pagina.textContent('#zonaCuenta .cuenta b'), 'beto@ejemplo.es');
    assert.deepEqual((await avisos(pagina)).filter((t) => /^(Sin anuncios|Anuncios activados|Nombre guardado)/.test(t)), []);

    await pagina.click('#mcGuardarNombre');
    await hastaAviso(pagina, 'Nombre guardado');
    assert.equal(await pagina.textContent('#zonaCuenta .cuenta b'), 'Beto Ruiz');
    assert.equal(await pagina.textContent('.mcQuien b'), 'Beto Ruiz');

    // Borrar: «borrar» con espacios activa el botón; la nube recibe siempre BORRAR.
    await pagina.click('details.mcBorrar summary');
    assert.equal(await pagina.isEnabled('#mcBorrarBtn'), false);
    await pagina.fill('#mcBorrarIn', ' borrar ');
    assert.equal(await pagina.isEnabled('#mcBorrarBtn'), true);
    const nav = pagina.waitForEvent('framenavigated', { predicate: (f) => f === pagina.mainFrame() });
    await pagina.click('#mcBorrarBtn');
    await hastaAviso(pagina, 'Cuenta eliminada');
    const borrado = e.nube.peticiones.filter((p) => p.nombre === 'cuenta/borrar').map((p) => p.cuerpo.toString('utf8'));
    assert.deepEqual(borrado, ['{"confirmar":"BORRAR"}']);
    assert.equal((await nav).url(), e.nube.url + '/app/');
    await arrancada(pagina);
    await pagina.waitForSelector('#zonaCuenta .cuentaEnlaces');
  } finally {
    await pagina.close();
    e.nube.salir();
  }
});
