// Chromium sin cabeza con playwright-core; ningún tráfico sale de la máquina.
import { chromium } from 'playwright-core';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

export const ARGUMENTOS_CHROMIUM = [
  '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--disable-default-apps', '--disable-quic',
  '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1 , EXCLUDE localhost',
];

// Un navegador con perfil propio y vacío. `opciones` pasa a launchPersistentContext.
export async function abrirNavegador(opciones = {}) {
  const perfil = mkdtempSync(path.join(tmpdir(), 'brisel-chromium-'));
  return chromium.launchPersistentContext(perfil, {
    executablePath: process.env.BRISEL_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ARGUMENTOS_CHROMIUM,
    ...opciones,
  });
}
