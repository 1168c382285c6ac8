// Pausas de un instante para que el navegador pinte y atienda el teclado.

// Cede el turno al navegador (pintar, teclado) y sigue enseguida, también con la pestaña
// oculta, donde los temporizadores van a paso de tortuga (los mensajes no).
export function cederTurno() {
  if (typeof MessageChannel === 'function') {
    return new Promise((seguir) => {
      const canal = new MessageChannel();
      canal.port1.onmessage = () => { canal.port1.close(); seguir(); };
      canal.port2.postMessage(null);
    });
  }
  return new Promise((seguir) => setTimeout(seguir, 0));
}
