// Guion de inicio que el banco de la página mete antes de cargarla. Apunta, con la hora de la
// página: cada repintado de la última respuesta (marca «brisel-repintado» en la traza), el
// estado final ya pintado, y el eco de cada tecla en #entrada (de la hora del evento keydown al
// primer fotograma pintado tras el evento input), y las tareas largas (más de 50 ms) que ve la
// propia página: la traza pierde a veces la de una tarea de decenas de segundos.
export function instrumentar() {
  const b = { activo: false, visto: false, final: null, ecos: [], largas: [] };
  window.__banco = b;
  const ahora = () => performance.now();
  // rAF corre justo antes de pintar; un mensaje enviado desde él se atiende ya pintado.
  const trasPintar = (f) => requestAnimationFrame(() => {
    const canal = new MessageChannel();
    canal.port1.onmessage = () => f(ahora());
    canal.port2.postMessage(0);
  });
  // Solo teclas que escriben: el Enter que envía no da evento input y desemparejaría los ecos.
  let pulsada = null;
  addEventListener('keydown', (e) => { if (b.activo && !b.final && e.key.length === 1) pulsada = e.timeStamp; }, true);
  addEventListener('input', (e) => {
    if (e.target.id !== 'entrada' || pulsada === null) return;
    const desde = pulsada;
    pulsada = null;
    trasPintar((t) => b.ecos.push(t - desde));
  }, true);

  b.empezar = () => {
    b.activo = true;
    const envio = performance.mark('brisel-envio').startTime;
    new PerformanceObserver((lista) => {
      for (const t of lista.getEntries()) if (t.startTime >= envio && !b.final) b.largas.push(t.duration);
    }).observe({ type: 'longtask' });
    // Solo cuentan los cambios dentro de la última respuesta: no la lista lateral ni los avisos.
    new MutationObserver((cambios) => {
      const respuesta = [...document.querySelectorAll('#hilo .msg.ia')].at(-1);
      if (!respuesta || !cambios.some((c) => respuesta.contains(c.target) || [...c.addedNodes].includes(respuesta))) return;
      // Turno en curso mientras la respuesta no tiene su barra de acciones, que llega con el
      // dibujo final.
      const enCurso = !respuesta.querySelector('.acciones');
      if (enCurso) { b.visto = true; performance.mark('brisel-repintado'); return; }
      if (!b.visto) return;
      // Turno acabado: este cambio es el estado final (el último, si se dibuja en varios pasos).
      const script = ahora();
      trasPintar((t) => {
        if (!b.final) performance.mark('brisel-final');
        b.final = { script, pintado: t, pintadoReloj: performance.timeOrigin + t, cambios: (b.final?.cambios ?? 0) + 1 };
      });
    }).observe(document.body, { childList: true, characterData: true, subtree: true });
  };

  b.datos = async () => {
    // La respuesta como quedó guardada (IndexedDB, la respuesta en `texto` cuando `content` era
    // igual): la conversación del banco es la única de la pestaña.
    let m;
    try {
      m = await new Promise((ok, mal) => {
        const pet = indexedDB.open('brisel');
        pet.onerror = () => mal(pet.error);
        pet.onsuccess = () => {
          const todos = pet.result.transaction('convs').objectStore('convs').getAll();
          todos.onsuccess = () => { pet.result.close(); ok(todos.result[0]?.conv.mensajes.at(-1)); };
          todos.onerror = () => mal(todos.error);
        };
      });
    } catch { m = undefined; }
    return { final: b.final, ecos: b.ecos, largas: b.largas, texto: m?.content ?? m?.texto, error: m?.error };
  };
}
