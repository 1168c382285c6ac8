// Pasos del juego de rol que comparten sus pruebas de navegador.
import { hastaQue } from './comun-chat.mjs';

// Una acción y su respuesta: la del máster, su aviso, o la de la página para un comando local.
export async function jugar(pagina, accion) {
  const respuestas = '#registro .ent.mj:not(.provisional), #registro .ent.aviso, #registro .ent.sis';
  const antes = await pagina.locator(respuestas).count();
  await pagina.fill('#accion', accion);
  await pagina.press('#accion', 'Enter');
  await hastaQue(async () => (await pagina.locator(respuestas).count()) > antes
    && !(await pagina.locator('#btnEnviar.parar').count()), { que: 'el turno de «' + accion + '»' });
}

// Una leyenda en Neón con la clase `clase`, desde el mapa del Nexo o, si ya se ve, desde la lista
// de mundos.
export async function crearLeyenda(pagina, nombre, clase = 0) {
  await pagina.click(`${(await pagina.isVisible('#pMundo')) ? '#listaMundos' : '#nexo'} [data-mundo="neon"]`);
  await pagina.fill('#pjNombre', nombre);
  await pagina.click(`#clases [data-clase="${clase}"]`);
  await pagina.click('#btnEmpezar');
  await pagina.waitForSelector('#pJuego:not(.oculto)');
}
