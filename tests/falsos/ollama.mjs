// "ollama serve" falso: arranca el motor falso (motor.mjs) en 127.0.0.1:11434.
// Se gobierna con el entorno, que el lanzador pasa tal cual a lo que inicia:
//   MOTOR_FALSO_REGISTRO  archivo al que se añade una línea "pid argumentos…" por cada arranque
//   MOTOR_FALSO_MODO      "normal" (por defecto): contesta; "mudo": sigue vivo sin contestar nunca
//   MOTOR_FALSO_RETRASO   ms antes de empezar a escuchar (modo normal)
//   MOTOR_FALSO_MODELOS   JSON con los modelos instalados al arrancar ([{ "name", "size" }]);
//                         sin él, los de serie
//   MOTOR_FALSO_PAUSA_DESCARGA  ms entre líneas de progreso de una descarga
// Si el puerto ya está tomado termina con estado 1, como el de verdad.
import { appendFileSync } from 'node:fs';
import { arrancarMotorFalso } from './motor.mjs';

const args = process.argv.slice(2);
if (process.env.MOTOR_FALSO_REGISTRO)
  appendFileSync(process.env.MOTOR_FALSO_REGISTRO, `${process.pid} ${args.join(' ')}\n`);

if (args[0] !== 'serve') {
  console.log('ollama version is 0.9.0 (falso)');
  process.exit(0);
}
const modo = process.env.MOTOR_FALSO_MODO || 'normal';
if (modo === 'mudo') {
  setInterval(() => {}, 1 << 30);
} else {
  const retraso = Number(process.env.MOTOR_FALSO_RETRASO || 0);
  if (retraso) await new Promise((r) => setTimeout(r, retraso));
  try {
    const modelos = process.env.MOTOR_FALSO_MODELOS ? JSON.parse(process.env.MOTOR_FALSO_MODELOS) : undefined;
    const pausaDescarga = Number(process.env.MOTOR_FALSO_PAUSA_DESCARGA || 0);
    await arrancarMotorFalso({ modelos, pausaDescarga });
  } catch {
    process.exit(1);
  }
}
