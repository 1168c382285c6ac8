// La tienda de punta a punta contra las páginas de pago de la nube falsa: planes y suscribirse,
// packs de mensajes, códigos, el portal, las facturas con sus datos fiscales y la ventana de
// pago bloqueada, en el escritorio (pestaña nueva y espera) y en la web (ida y vuelta).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { escenario, abrirChat, arrancada, sembrar, hastaQue, apuntarAvisos, avisos, hastaAviso } from './comun-chat.mjs';
import { PLANES } from '../falsos/nube.mjs';

let e;
// Al oeste de UTC: el pago de las 00:30 UTC fue la tarde anterior en la hora del equipo.
before(async () => { e = await escenario({ motor: {}, nube: {}, navegador: { timezoneId: 'America/Los_Angeles' } }); });
after(async () => { await e?.cerrar(); });

const GRATIS = { plan: 'gratis', planNombre: 'Gratis', suscripcion: false, estadoSub: undefined, extra: 0, limiteDia: 20 };
// La espera relee la cuenta cada 5 s.
const ESPERA = { ms: 25000 };

const abierto = (pagina, id) => pagina.evaluate((d) => document.getElementById(d).open, id);
// Lo que contesta el lanzador, con estado 200, cuando no llega a la nube.
const SIN_NUBE = { cuerpo: { error: 'No hay conexión con Brisel Nube. Comprueba tu internet o usa el modo Privado.' } };

// El chat del escritorio en modo Nube con la cuenta de prueba dentro.
async function escritorio(cambios = {}, antes = async () => {}) {
  e.nube.entrar({ ...GRATIS, ...cambios });
  return abrirChat(e, {
    antes: async (p) => {
      await sembrar({ ajustes: { modo: 'nube' } })(p);
      await p.addInitScript(apuntarAvisos);
      await antes(p);
    },
  });
}
// Abre «Tu cuenta» y pulsa el botón que lleva a `gancho`.
async function desdeCuenta(pagina, gancho) {
  await pagina.click('#zonaCuenta .cuenta');
  await pagina.click(`#dlgMiCuenta [data-gancho="${gancho}"]`);
}

test('escritorio: el diálogo de planes y suscribirse en una pestaña nueva hasta ver el plan', async () => {
  e.nube.datos.info.planes = PLANES.map((p) => (p.id === 'plus' ? { ...p, ventajas: [...p.ventajas, '<img src=x onerror=alert(1)>Extra'] } : p));
  const { pagina, propios } = await escritorio();
  try {
    await desdeCuenta(pagina, 'abrirPlanes');
    await pagina.waitForSelector('#dlgPlanes[open] .plan');
    const leer = () => pagina.evaluate(() => ({
      periodo: [...document.querySelectorAll('.planesPeriodo button')].map((b) => [b.textContent, b.getAttribute('aria-pressed')]),
      tarjetas: [...document.querySelectorAll('#dlgPlanes .plan')].map((p) => [
        // Entre cifra y símbolo va un espacio duro; aquí se lee como espacio.
        p.querySelector('.planPrecio').textContent.replace(/\u00a0/g, ' '), [...p.querySelectorAll('.planNota')].map((n) => n.textContent.replace(/\u00a0/g, ' ')).join(' '),
        p.querySelector('.planBoton').textContent, p.querySelector('.planBoton').disabled]),
      img: document.querySelectorAll('#dlgPlanes img').length,
      sueltos: !!document.querySelector('#dlgPlanes [data-sueltos]'),
    }));
    const mensual = await leer();
    assert.deepEqual(mensual, {
      periodo: [['Mensual', 'true'], ['Anual −17 %', 'false']],
      tarjetas: [['0 €', '', 'Tu plan actual', true], ['9,99 € /mes', '', 'Elegir Plus', false], ['24,99 € /mes', '', 'Próximamente', true]],
      img: 0, sueltos: true,
    });
    assert.ok((await pagina.textContent('#dlgPlanes .plan.destacado')).includes('<img src=x onerror=alert(1)>Extra'));

    await pagina.click('.planesPeriodo [data-periodo="anual"]');
    assert.deepEqual((await leer()).tarjetas, [
      ['0 €', '', 'Tu plan actual', true], ['8,25 € /mes', '99,00 € al año', 'Elegir Plus anual', false],
      ['24,99 € /mes', 'Solo mensual', 'Próximamente', true]]);
    // El periodo elegido sigue al cerrar y volver a abrir.
    await pagina.click('#dlgPlanes .planesPie [data-cerrar]');
    await desdeCuenta(pagina, 'abrirPlanes');
    assert.equal(await pagina.getAttribute('.planesPeriodo [data-periodo="anual"]', 'aria-pressed'), 'true');

    const pestaña = e.nav.waitForEvent('page');
    await pagina.click('#dlgPlanes .plan.destacado .planBoton');
    // La pestaña se abre en blanco en el mismo clic y va al pago cuando la nube da la dirección.
    const pago = await pestaña;
    await pago.waitForURL(/\/pago\/p[0-9a-f]+$/);
    assert.equal(await pagina.textContent('#dlgPlanes .plan.destacado .planBoton'), 'Completa el pago en el navegador');
    assert.deepEqual(e.nube.cuerpos('suscribir'), [{ plan: 'plus', periodo: 'anual' }]);
    await hastaAviso(pagina, '¡Listo! Ya tienes el plan Plus', ESPERA.ms);
    assert.equal(await abierto(pagina, 'dlgPlanes'), false);
    assert.equal(await pagina.textContent('#zonaCuenta .etqPlan'), 'Plus');
    await pago.close();
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
    e.nube.datos.info.planes = PLANES;
  }
});

test('escritorio: un fallo al suscribirse lo dice y deja reintentar; una dirección que no es web no se abre', async () => {
  const { pagina } = await escritorio();
  const pestañas = e.nav.pages().length;
  try {
    await desdeCuenta(pagina, 'abrirPlanes');
    const boton = '#dlgPlanes .plan.destacado .planBoton';
    const casos = [
      [{ estado: 400, cuerpo: { error: 'Ese plan no se puede contratar ahora.' } }, 'Ese plan no se puede contratar ahora.'],
      [{ cuerpo: { url: 'javascript:alert(1)' } }, 'No se pudo iniciar el pago'],
      [{ estado: 502, tipo: 'text/html', cuerpo: '<h1>Bad gateway</h1>' }, 'No se pudo iniciar el pago'],
    ];
    for (const [respuesta, texto] of casos) {
      e.nube.responder('suscribir', respuesta);
      await pagina.click(boton);
      await hastaAviso(pagina, texto);
      await pagina.waitForSelector(`${boton}:not([disabled])`);
      assert.equal(await pagina.textContent(boton), 'Reintentar', texto);
    }
    await pagina.route('**/nube/suscribir', (r) => r.abort());
    await pagina.click(boton);
    await hastaAviso(pagina, 'No se pudo conectar. Inténtalo de nuevo.');
    await pagina.unroute('**/nube/suscribir');
    // Solo quedan las pestañas de las pruebas: las abiertas para cada pago fallido se cierran.
    assert.equal(e.nav.pages().length, pestañas);
  } finally {
    await pagina.close();
  }
});

test('escritorio: comprar un pack con la ventana bloqueada y la nube lenta; se pide lo que se enseña', async () => {
  e.nube.datos.retrasos.comprar = 1500;
  // El navegador no deja abrir ninguna ventana desde el guion.
  const { pagina, propios } = await escritorio({}, (p) => p.addInitScript(() => { window.open = () => null; }));
  try {
    await desdeCuenta(pagina, 'abrirComprar');
    await pagina.waitForSelector('#dlgComprar[open]');
    const leer = () => pagina.evaluate(() => {
      const c = document.querySelector('#dlgComprar .dlgCuerpo');
      const dto = c.querySelector('#dtoCompra');
      return [c.querySelector('#totalCompra').textContent.replace(/\u00a0/g, ' '), c.querySelector('#unidadCompra').textContent,
        dto.classList.contains('oculto') ? '' : dto.textContent, c.querySelector('#btnPagarCompra').textContent.replace(/\u00a0/g, ' '),
        c.querySelector('#btnPagarCompra').disabled, [...c.querySelectorAll('.chip[aria-pressed="true"]')].map((b) => b.textContent).join()];
    });
    assert.equal(await pagina.inputValue('#numCompra'), '500');
    assert.deepEqual(await leer(), ['9,00 €', '500 mensajes · 1,8 céntimos cada uno', '−10 %', 'Pagar 9,00 €', false, '500']);
    assert.equal((await pagina.textContent('#dlgComprar .dlgNota')).replace(/\u00a0/g, ' '),
      'Compra mínima: 100 mensajes (2,00 €). Con Brisel Avanzado cada respuesta gasta 3. IVA incluido. Recibirás la factura por correo.');
    const casos = [
      ['25000', ['–', 'Máximo 20.000 mensajes', '', 'Pagar', true, '']],
      ['50', ['–', 'Mínimo 100 mensajes', '', 'Pagar', true, '']],
      ['3000', ['48,00 €', '3.000 mensajes · 1,6 céntimos cada uno', '−20 %', 'Pagar 48,00 €', false, '']],
      ['999.6', ['18,00 €', '1.000 mensajes · 1,8 céntimos cada uno', '−10 %', 'Pagar 18,00 €', false, '1.000']],
    ];
    for (const [valor, visto] of casos) {
      await pagina.fill('#numCompra', valor);
      assert.deepEqual(await leer(), visto, valor);
    }
    await pagina.click('#btnPagarCompra');
    assert.equal(await pagina.textContent('#btnPagarCompra'), 'Abriendo el pago…');
    const enlace = '#pendienteCompra .pagoBloqueado a';
    await pagina.waitForSelector(enlace);
    assert.deepEqual(e.nube.cuerpos('comprar'), [{ mensajes: 1000, idioma: 'es' }]);
    assert.equal(await pagina.textContent('#btnPagarCompra'), 'Completa el pago en el navegador');
    assert.equal(await pagina.isDisabled('#btnPagarCompra'), true);
    assert.match(await pagina.getAttribute(enlace, 'href'), new RegExp('^' + e.nube.url + '/pago/p[0-9a-f]+$'));
    // Cambiar la cifra mientras se espera no devuelve el botón de pagar.
    await pagina.fill('#numCompra', '100');
    assert.equal(await pagina.textContent('#btnPagarCompra'), 'Completa el pago en el navegador');

    const pestaña = e.nav.waitForEvent('page');
    await pagina.click(enlace);
    const pago = await pestaña;
    await pago.waitForLoadState();
    await hastaAviso(pagina, '¡Listo! Tienes 1.000 mensajes extra', ESPERA.ms);
    assert.equal(await abierto(pagina, 'dlgComprar'), false);
    await pago.close();
    assert.deepEqual(propios(), []);
  } finally {
    await pagina.close();
    e.nube.datos.retrasos.comprar = 0;
  }
});

test('escritorio: canjear un código válido, uno que no existe, uno usado y sin conexión', async () => {
  const { pagina } = await escritorio();
  try {
    await desdeCuenta(pagina, 'abrirCodigo');
    await pagina.waitForSelector('#dlgCodigo[open]');
    assert.equal(await pagina.evaluate(() => document.activeElement.id), 'campoCodigo');
    const casos = [
      ['nada-99', 'Ese código no existe o ha caducado.'],
      ['USADO-50', 'Ese código ya se ha usado.'],
      ['   ', 'Escribe el código.'],
    ];
    for (const [codigo, texto] of casos) {
      await pagina.fill('#campoCodigo', codigo);
      await pagina.click('#btnCanjear');
      await hastaQue(async () => (await pagina.textContent('#resCodigo')) === texto, { que: texto });
      assert.equal(await pagina.isEnabled('#btnCanjear'), true);
    }
    await pagina.route('**/nube/canjear', (r) => r.abort());
    await pagina.click('#btnCanjear');
    await pagina.fill('#campoCodigo', 'REGALO-100');
    await pagina.click('#btnCanjear');
    await hastaQue(async () => (await pagina.textContent('#resCodigo')) === 'No se pudo conectar. Inténtalo de nuevo.');
    await pagina.unroute('**/nube/canjear');

    // Con un espacio delante y en minúsculas es el mismo código.
    await pagina.fill('#campoCodigo', ' regalo-100');
    await pagina.click('#btnCanjear');
    await hastaAviso(pagina, '🎁 100 mensajes extra');
    assert.equal(await abierto(pagina, 'dlgCodigo'), false);
    assert.deepEqual(e.nube.cuerpos('canjear').map((c) => c.codigo), ['NADA-99', 'USADO-50', 'REGALO-100']);
    await pagina.click('#zonaCuenta .cuenta');
    assert.equal(await pagina.textContent('#dlgMiCuenta .chipSaldo'), '🎁 100 mensajes extra');
  } finally {
    await pagina.close();
    delete e.nube.datos.codigos['REGALO-100'].usado;
  }
});

test('escritorio: el portal se abre en otra pestaña; su fallo y una dirección que no es web se avisan', async () => {
  const { pagina } = await escritorio({ plan: 'plus', planNombre: 'Plus', suscripcion: true, estadoSub: 'active' });
  const pestañas = e.nav.pages().length;
  try {
    for (const [respuesta, texto] of [[{ estado: 400, cuerpo: { error: 'No tienes ninguna suscripción que gestionar.' } },
      'No tienes ninguna suscripción que gestionar.'], [{ cuerpo: { url: 'javascript:alert(1)' } }, 'No disponible']]) {
      e.nube.responder('portal', respuesta);
      await desdeCuenta(pagina, 'abrirPortal');
      await hastaAviso(pagina, texto);
    }
    assert.equal(e.nav.pages().length, pestañas, 'las pestañas abiertas para nada se cierran');
    const pestaña = e.nav.waitForEvent('page');
    await desdeCuenta(pagina, 'abrirPortal');
    const portal = await pestaña;
    await portal.waitForURL(new RegExp('^' + e.nube.url + '/portal/'));
    await portal.close();
  } finally {
    await pagina.close();
  }
});

test('escritorio: facturas con el día de la hora local, textos de la nube como texto y la factura completa descargada', async () => {
  const facturas = e.nube.datos.facturas;
  facturas[0].fecha = '2026-03-02 00:30:00';
  facturas[1].concepto = '<b>Plan</b> Plus · febrero';
  const { pagina } = await escritorio();
  try {
    e.nube.responder('facturas', SIN_NUBE);
    await desdeCuenta(pagina, 'abrirFacturas');
    await hastaQue(async () => (await pagina.textContent('#dlgFacturas .facturasLista')) === 'No se pudieron cargar tus facturas.',
      { que: 'el fallo sin nube' });
    await pagina.keyboard.press('Escape');
    await desdeCuenta(pagina, 'abrirFacturas');
    await pagina.waitForSelector('#dlgFacturas .factura');
    const filas = () => pagina.$$eval('#dlgFacturas .factura', (l) => l.map((f) => [
      f.querySelector('.facturaCab b').textContent, f.querySelector('.facturaFecha').textContent,
      f.querySelector('.facturaImporte').textContent.replace(/\u00a0/g, ' '), f.querySelector('.facturaConcepto').textContent,
      [...f.querySelectorAll('.facturaAcc a, .facturaAcc button')].map((a) => a.textContent).join(' | ')]));
    assert.deepEqual(await filas(), [
      ['B2026-000123', '1 mar 2026', '9,99 €', 'Plan Plus · marzo', 'Descargar | Factura con mis datos'],
      ['B2026-000087', '2 feb 2026', '9,99 €', '<b>Plan</b> Plus · febrero · Devuelto', 'Descargar factura | Rectificativa R2026-000004'],
      ['Factura en preparación', '20 mar 2026', '10,00 €', '500 mensajes', ''],
    ]);

    await pagina.click('#dlgFacturas [data-completa]');
    await pagina.click('.formFactura [type="submit"]');
    assert.equal(e.nube.peticiones.filter((p) => p.nombre === 'facturas' && p.metodo === 'POST').length, 0, 'vacío no se envía');
    await pagina.fill('.formFactura [name="nombre"]', 'Ana Prueba SL');
    await pagina.fill('.formFactura [name="nif"]', 'b12345678');
    await pagina.fill('.formFactura [name="direccion"]', 'Calle Mayor 1, Soria');
    e.nube.responder('facturas', { estado: 400, cuerpo: { error: 'Revisa el nombre, el NIF y la dirección.' } });
    await pagina.click('.formFactura [type="submit"]');
    await hastaQue(async () => (await pagina.textContent('.resFactura')) === 'Revisa el nombre, el NIF y la dirección.');
    await pagina.click('.formFactura [type="submit"]:not([disabled])');
    await pagina.waitForSelector('.facturaHecha');
    assert.equal(await pagina.textContent('.facturaHecha'), 'Factura completa emitida');
    assert.deepEqual(e.nube.peticiones.filter((p) => p.nombre === 'facturas' && p.metodo === 'POST').at(-1).json,
      { token: facturas[0].token, nombre: 'Ana Prueba SL', nif: 'B12345678', direccion: 'Calle Mayor 1, Soria' });
    assert.equal((await filas())[0][4], 'Descargar factura');

    // El archivo se abre en otra pestaña, que lo descarga y se cierra.
    const descarga = new Promise((ok) => {
      const alAbrir = (p) => p.once('download', (d) => { e.nav.off('page', alAbrir); ok(d); });
      e.nav.on('page', alAbrir);
      pagina.once('download', ok);
    });
    await pagina.click('#dlgFacturas .factura:first-child .facturaAcc a');
    const archivo = await descarga;
    assert.equal(archivo.suggestedFilename(), 'B2026-000123.pdf');
  } finally {
    await pagina.close();
  }
});

test('escritorio: invitar enseña el enlace y quién se ha unido; sin invitación no se abre nada y un fallo se avisa', async () => {
  const { pagina } = await escritorio();
  try {
    const casos = [[2, 'Ya se han unido 2 personas gracias a ti.'], [1, 'Ya se ha unido 1 persona gracias a ti.'], [0, null]];
    for (const [n, linea] of casos) {
      e.nube.datos.invitacion.invitados = n;
      await desdeCuenta(pagina, 'abrirInvitar');
      await pagina.waitForSelector('#dlgInvitar[open]');
      assert.equal(await pagina.textContent('#dlgInvitar .dlgSub'),
        'Comparte tu enlace. Quien cree su cuenta con él recibe 50 mensajes extra de regalo, y tú 100 por cada persona que se una.');
      assert.equal(await pagina.inputValue('#enlaceInvitar'), e.nube.datos.invitacion.enlace);
      assert.equal(await pagina.$eval('#dlgInvitar', (d) => d.querySelector('.invUnidos')?.textContent ?? null), linea);
      await pagina.click('#dlgInvitar .filaBotones [data-cerrar]');
    }
    e.nube.responder('regalos', { estado: 500, cuerpo: { error: 'fallo' } });
    await desdeCuenta(pagina, 'abrirInvitar');
    await hastaAviso(pagina, 'No se pudo cargar tu enlace.');
    e.nube.responder('regalos', { cuerpo: { invitacion: { ...e.nube.datos.invitacion, paraTi: 50, enlace: 'javascript:alert(1)' } } });
    await desdeCuenta(pagina, 'abrirInvitar');
    await hastaQue(async () => (await avisos(pagina)).filter((t) => t === 'No se pudo cargar tu enlace.').length === 2);
    e.nube.responder('regalos', SIN_NUBE);
    await desdeCuenta(pagina, 'abrirInvitar');
    await hastaQue(async () => (await avisos(pagina)).filter((t) => t === 'No se pudo cargar tu enlace.').length === 3, { que: 'el fallo sin nube' });
    e.nube.responder('regalos', { cuerpo: {} });
    await desdeCuenta(pagina, 'abrirInvitar');
    await hastaQue(() => e.nube.peticiones.filter((p) => p.nombre === 'regalos').length === 7, { que: 'la última petición' });
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(await abierto(pagina, 'dlgInvitar'), false);
  } finally {
    await pagina.close();
    e.nube.datos.invitacion.invitados = 2;
  }
});

test('web: un código en la dirección antes de entrar se canjea después; suscribirse y comprar vuelven con su marca', async () => {
  e.nube.salir();
  await e.nav.clearCookies();
  Object.assign(e.nube.datos.usuario, GRATIS);
  const pagina = await e.nav.newPage();
  try {
    await pagina.addInitScript(apuntarAvisos);
    await pagina.goto(e.nube.url + '/app/?codigo=plus-30');
    await arrancada(pagina);
    await pagina.waitForSelector('#dlgCrearCuenta[open]');
    assert.equal(await pagina.evaluate(() => sessionStorage.getItem('brisel_codigo')), 'PLUS-30');
    await pagina.click('#lnkEntrar');
    await pagina.waitForSelector('#dlgCodigo[open]');
    assert.equal(await pagina.inputValue('#campoCodigo'), 'PLUS-30');
    await pagina.click('#btnCanjear');
    await hastaAviso(pagina, '🎁 Un mes del plan Plus');

    // Suscribirse: la página se va al pago y la nube la devuelve con ?pago=ok.
    await pagina.click('#zonaCuenta .cuenta');
    await pagina.click('#dlgMiCuenta [data-gancho="abrirPlanes"]');
    await pagina.click('.planesPeriodo [data-periodo="mes"]');
    await Promise.all([pagina.waitForURL(/\/app\/\?pago=ok$/), pagina.click('#dlgPlanes .plan.destacado .planBoton')]);
    await arrancada(pagina);
    await hastaAviso(pagina, '¡Listo! Ya tienes el plan Plus', ESPERA.ms);
    assert.equal(await pagina.textContent('#zonaCuenta .etqPlan'), 'Plus');
    assert.equal(new URL(pagina.url()).search, '');

    await pagina.click('#zonaCuenta .cuenta');
    await pagina.click('#dlgMiCuenta [data-gancho="abrirComprar"]');
    await pagina.click('#dlgComprar .chip:text("5.000")');
    await Promise.all([pagina.waitForURL(/\/app\/\?compra=ok$/), pagina.click('#btnPagarCompra')]);
    await arrancada(pagina);
    await hastaAviso(pagina, '¡Listo! Tienes 5.000 mensajes extra', ESPERA.ms);
    assert.deepEqual(e.nube.cuerpos('suscribir').at(-1), { plan: 'plus', periodo: 'mes' });
    assert.deepEqual(e.nube.cuerpos('comprar').at(-1), { mensajes: 5000, idioma: 'es' });
  } finally {
    await pagina.close();
    e.nube.salir();
    await e.nav.clearCookies();
  }
});
