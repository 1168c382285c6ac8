// Una respuesta larga de Markdown, siempre la misma para el mismo tamaño, y las líneas NDJSON
// con que la mandaría el motor. La usan la prueba de respuestas largas y el banco de la página:
//   motor.responder({ ruta: '/api/chat', lineas: lineasMotor(markdownLargo(100 * 1024)), entre: 8 });

// Generador pseudoaleatorio con semilla fija (mulberry32): el mismo texto en cada pasada.
export function azar(semilla) {
  let s = semilla >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const SUJETOS = ['El lanzador', 'La página', 'El motor local', 'Cada conversación', 'La caché del navegador',
  'El proceso hijo', 'Un modelo pequeño', 'La cola de peticiones', 'El vigilante', 'La configuración'];
const VERBOS = ['guarda', 'revisa', 'envía', 'comprueba', 'descarta', 'reparte', 'ordena', 'resume', 'calcula', 'traduce'];
const OBJETOS = ['los mensajes pendientes', 'cada línea recibida', 'el estado del modelo', 'las respuestas en vivo',
  'el historial de la sesión', 'los adjuntos del usuario', 'una copia en el disco', 'la última versión válida',
  'el tamaño de la ventana', 'los permisos de la carpeta'];
const COLETILLAS = ['antes de seguir', 'sin bloquear la interfaz', 'cuando el usuario lo pide', 'en segundo plano',
  'con muy poco coste', 'aunque falle la red', 'en cuanto termina la descarga', 'para no perder nada', 'paso a paso',
  'según la configuración elegida'];
const PALABRAS = ['rápido', 'estable', 'memoria', 'petición', 'caché', 'índice', 'acción', 'señal', 'búfer', 'código',
  'niño', 'año', 'canción', 'pingüino', 'también', 'así', 'después', 'límite', 'versión', 'número'];
const EMOJIS = ['🙂', '🚀', '📄', '✅', '🔧', '💡'];
const LENGUAS = ['js', 'python', 'bash', 'json', 'sql'];

function generador(r) {
  const uno = (xs) => xs[Math.floor(r() * xs.length)];
  const entero = (a, b) => a + Math.floor(r() * (b - a + 1));
  let titulo = 0;

  // Una frase con marcas en línea de vez en cuando.
  const frase = () => {
    let f = `${uno(SUJETOS)} ${uno(VERBOS)} ${uno(OBJETOS)} ${uno(COLETILLAS)}`;
    const p = r();
    if (p < 0.15) f += `, y marca **${uno(PALABRAS)}** como importante`;
    else if (p < 0.3) f += ` (es decir, *${uno(PALABRAS)}*)`;
    else if (p < 0.45) f += ` con \`${uno(['leer()', 'guardar(id)', 'await motor.chat()', 'fetch("/api/tags")', 'JSON.parse(linea)'])}\``;
    else if (p < 0.55) f += `; más en [la guía de ${uno(PALABRAS)}](https://ejemplo.org/guia/${entero(1, 99)})`;
    else if (p < 0.6) f += ` ${uno(EMOJIS)}`;
    return f + '.';
  };
  const parrafo = () => Array.from({ length: entero(2, 5) }, frase).join(' ');
  const encabezado = () => `${'#'.repeat(entero(2, 3))} ${++titulo}. ${uno(['Cómo', 'Por qué', 'Cuándo', 'Qué pasa si'])} ${uno(VERBOS)} ${uno(OBJETOS)}`;
  const vinetas = () => Array.from({ length: entero(3, 6) }, () => `- ${frase()}`).join('\n');
  const numerada = () => Array.from({ length: entero(3, 6) }, (_, k) => `${k + 1}. ${frase()}`).join('\n');
  const cita = () => Array.from({ length: entero(1, 3) }, () => `> ${frase()}`).join('\n');
  const tabla = () => {
    const filas = ['| Opción | Valor | Comentario |', '|---|:-:|---|'];
    for (let k = entero(3, 7); k > 0; k--)
      filas.push(`| \`${uno(PALABRAS)}_${entero(1, 9)}\` | ${entero(1, 5000)} | ${uno(SUJETOS)} lo ${uno(VERBOS)} ${uno(COLETILLAS)} |`);
    return filas.join('\n');
  };
  const codigo = () => {
    const lengua = uno(LENGUAS);
    const lineas = [];
    for (let k = entero(4, 12); k > 0; k--) {
      const n = uno(PALABRAS).normalize('NFD').replace(/[^a-z]/g, '');
      lineas.push(lengua === 'python' ? `    ${n}_${k} = calcular("${n}", ${entero(1, 100)})  # ${uno(COLETILLAS)}`
        : lengua === 'bash' ? `echo "${n} ${k}" | tee -a registro.txt  # ${uno(COLETILLAS)}`
          : lengua === 'json' ? `  "${n}_${k}": { "valor": ${entero(1, 100)}, "activo": ${r() < 0.5} },`
            : lengua === 'sql' ? `SELECT ${n}, COUNT(*) FROM mensajes WHERE id > ${entero(1, 900)} GROUP BY ${n};`
              : `const ${n}${k} = await guardar({ id: ${entero(1, 100)}, texto: '${uno(COLETILLAS)}' }); // ${uno(PALABRAS)}`);
    }
    if (lengua === 'python') lineas.unshift('def preparar():');
    if (lengua === 'json') lineas.splice(0, lineas.length, '{', ...lineas, '  "fin": true', '}');
    return '```' + lengua + '\n' + lineas.join('\n') + '\n```';
  };
  const TIPOS = [[parrafo, 40], [encabezado, 8], [vinetas, 12], [numerada, 8], [codigo, 12], [tabla, 10], [cita, 10]];
  const total = TIPOS.reduce((s, [, p]) => s + p, 0);
  let anterior = null;
  return () => {
    for (;;) {
      let x = r() * total;
      const [f] = TIPOS.find(([, p]) => (x -= p) < 0);
      // Dos listas o dos tablas seguidas se fundirían en una.
      if (f === anterior && f !== parrafo) continue;
      anterior = f;
      return f();
    }
  };
}

// Respuesta de Markdown de unos `bytes` bytes en UTF-8 (los sobrepasa como mucho en un bloque).
export function markdownLargo(bytes) {
  const bloque = generador(azar(0x6272697365));
  const partes = ['Aquí tienes la explicación completa, por partes.'];
  let largo = Buffer.byteLength(partes[0]);
  while (largo < bytes) {
    const b = bloque();
    partes.push(b);
    largo += Buffer.byteLength(b) + 2;
  }
  return partes.join('\n\n');
}

// Trozos de `ancho` caracteres (UTF-16) sin partir nunca un par sustituto.
function trocear(texto, ancho) {
  const trozos = [];
  for (let i = 0; i < texto.length;) {
    let fin = Math.min(i + ancho, texto.length);
    const c = texto.charCodeAt(fin - 1);
    if (fin < texto.length && c >= 0xd800 && c <= 0xdbff) fin--;
    trozos.push(texto.slice(i, fin));
    i = fin;
  }
  return trozos;
}

// Las líneas NDJSON (como objetos) de una respuesta de chat del motor con este texto, en trozos
// de `ancho` caracteres, y la línea final con sus cuentas como la escribe el motor falso.
export function lineasMotor(texto, { modelo = 'llama3.2:3b', ancho = 40 } = {}) {
  const creado = new Date().toISOString();
  const lineas = trocear(texto, ancho).map((t) => ({ model: modelo, created_at: creado, message: { role: 'assistant', content: t }, done: false }));
  const cuenta = lineas.length;
  lineas.push({ model: modelo, created_at: creado, message: { role: 'assistant', content: '' }, done: true, done_reason: 'stop',
    total_duration: 1200000000 + cuenta * 25000000, load_duration: 30000000, prompt_eval_count: 26, prompt_eval_duration: 90000000,
    eval_count: cuenta, eval_duration: cuenta * 25000000 });
  return lineas;
}
