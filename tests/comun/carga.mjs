// Carga de CPU para las pruebas de carreras: un hilo girando en cada núcleo mientras dura la
// prueba, para que lo que depende del orden de llegada se vea también con la máquina ocupada.
import os from 'node:os';
import { Worker } from 'node:worker_threads';

export function ocuparNucleos(n = os.availableParallelism()) {
  const hilos = Array.from({ length: n }, () => new Worker('for (;;) {}', { eval: true }));
  for (const h of hilos) h.unref();
  return () => Promise.all(hilos.map((h) => h.terminate()));
}
