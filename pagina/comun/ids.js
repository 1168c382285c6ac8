// Identificadores cortos para conversaciones, mensajes y PDF.

const BASE36 = '0123456789abcdefghijklmnopqrstuvwxyz';
export function nuevaId() {
  const azar = new Uint8Array(4);
  if (typeof crypto !== 'undefined' && crypto.getRandomValues) crypto.getRandomValues(azar);
  else for (let i = 0; i < azar.length; i++) azar[i] = Math.floor(Math.random() * 256);
  let cola = '';
  for (const b of azar) cola += BASE36[b % 36];
  return Date.now().toString(36) + cola;
}
