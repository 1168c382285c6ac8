// Peticiones de listas a la nube. Un fallo llega como Error con el texto que hay que enseñar
// (vacío cuando lo que se enseña es el diálogo de crear cuenta) y `cuenta` en ese caso.
import { invitarACuenta } from '../nucleo/dialogos.js';
import { leerRespuestaListas } from './reglas.js';

function fallo(texto, cuenta) {
  const e = new Error(texto);
  e.cuenta = cuenta;
  return e;
}

async function pedirListas(ruta, cuerpo) {
  const opciones = cuerpo == null
    ? { cache: 'no-store', credentials: 'include' }
    : { method: 'POST', credentials: 'include', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(cuerpo) };
  let texto;
  try {
    const r = await fetch('/nube/' + ruta, opciones);
    texto = await r.text();
  } catch {
    throw fallo('Error', false);
  }
  const { j, error, cuenta } = leerRespuestaListas(texto);
  if (cuenta) {
    invitarACuenta();
    throw fallo('', true);
  }
  if (error != null) throw fallo(error, false);
  return j;
}

// Sin cuerpo, las listas de la cuenta; con él, una acción sobre ellas.
export function apiListas(cuerpo) {
  return pedirListas('listas', cuerpo);
}
// Marcar, quitar o añadir elementos de una lista: van a la ruta de la propia lista.
export function apiLista(id, cuerpo) {
  return pedirListas('lista/' + encodeURIComponent(id), cuerpo);
}
