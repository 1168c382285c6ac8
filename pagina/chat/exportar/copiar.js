// Copiar al portapapeles con aviso en el botón que lo pidió.
import { aviso } from '../nucleo/aviso.js';

const PAUSA_COPIADO = 1300; // ms que el botón dice «Copiado»

// Sin acceso al portapapeles, nada. Un segundo clic mientras el botón dice «Copiado» copia otra
// vez pero no toma «Copiado» por el texto original ni apila otro temporizador.
export async function copiar(texto, boton) {
  if (!navigator.clipboard || !navigator.clipboard.writeText) return;
  try {
    await navigator.clipboard.writeText(texto);
  } catch {
    aviso('No se pudo copiar');
    return;
  }
  if (!boton || boton._copiado) return;
  const antes = boton.innerHTML;
  boton._copiado = true;
  boton.textContent = 'Copiado';
  setTimeout(() => {
    boton.innerHTML = antes;
    boton._copiado = false;
  }, PAUSA_COPIADO);
}
