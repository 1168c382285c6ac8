// Lectura de respuestas en líneas JSON sin acaparar el hilo principal.
import { cederTurno } from './ceder-turno.js';

// Un objeto JSON por línea; la última puede llegar sin salto de línea (con `ultimaSinSalto`
// false se descarta: quien la lee la daría por buena estando a medias). Entre lectura y lectura
// se cede el turno: un trozo de red con cientos de líneas no acapara la página.
export async function* lineasJSON(respuesta, { ultimaSinSalto = true } = {}) {
  const lector = respuesta.body.getReader();
  const decodificador = new TextDecoder();
  let resto = '';
  let terminado = false;
  try {
    for (;;) {
      const { value, done } = await lector.read();
      if (done) break;
      resto += decodificador.decode(value, { stream: true });
      let salto;
      while ((salto = resto.indexOf('\n')) >= 0) {
        const linea = resto.slice(0, salto).trim();
        resto = resto.slice(salto + 1);
        if (linea) yield JSON.parse(linea);
      }
      await cederTurno();
    }
    terminado = true;
    if (!ultimaSinSalto) return;
    resto += decodificador.decode();
    if (resto.trim()) yield JSON.parse(resto.trim());
  } finally {
    // Si quien lee se va antes (error, corte), se suelta la conexión.
    if (!terminado) lector.cancel().catch(() => {});
  }
}
