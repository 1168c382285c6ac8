// Motores de inferencia: el local (a través del lanzador), el del navegador y la nube.
// Los tres tienen la misma interfaz; el turno de conversación no sabe dónde corre el modelo.

// --- Catálogos integrados (de pequeño a grande) ---
const CAT_ESCRITORIO = [
  { id: 'qwen3.5:0.8b', nombre: 'Mini', det: 'Rápido en equipos modestos', tam: '1 GB', req: '4 GB de RAM' },
  { id: 'qwen3.5:2b', nombre: 'Ligero', det: 'Para el día a día en portátiles', tam: '2,7 GB', req: '8 GB de RAM' },
  { id: 'qwen3.5:4b', nombre: 'Estándar', det: 'El equilibrio ideal. Entiende imágenes', tam: '3,4 GB', req: '8 GB de RAM', rec: true },
  { id: 'qwen3.5:9b', nombre: 'Plus', det: 'Más preciso con textos largos y razonamiento', tam: '6,6 GB', req: '16 GB de RAM' },
  { id: 'gemma4:e4b', nombre: 'Visión', det: 'Muy bueno con fotos, documentos y gráficos', tam: '9,6 GB', req: '16 GB de RAM' },
  { id: 'gemma4:26b', nombre: 'Pro', det: 'La máxima calidad para equipos potentes', tam: '18 GB', req: '32 GB de RAM' },
];
const CAT_NAVEGADOR = [
  { id: 'Qwen3.5-0.8B-q4f16_1-MLC', nombre: 'Mini', det: 'Funciona en casi cualquier equipo', tam: '1,6 GB' },
  { id: 'Llama-3.2-3B-Instruct-q4f16_1-MLC', nombre: 'Clásico', det: 'Compatible con más tarjetas gráficas', tam: '2,3 GB' },
  { id: 'Qwen3.5-2B-q4f16_1-MLC', nombre: 'Ligero', det: 'El equilibrio ideal en el navegador', tam: '2,2 GB', rec: true },
  { id: 'Qwen3.5-4B-q4f16_1-MLC', nombre: 'Estándar', det: 'Mejores respuestas, pide una buena gráfica', tam: '3,9 GB' },
];

const MANTENER_CARGADO = '30m';
const LIMITE_HISTORIAL_NAVEGADOR = 9000; // caracteres: los modelos del navegador recuerdan 4096 tokens
const MUESTREO_VELOCIDAD = 1500; // ms entre muestras de la velocidad de descarga
const RUTA_WEBLLM = './vendor/web-llm.js';

// --- Lectura de respuestas en flujo ---

// Cede el turno al navegador (pintar, teclado) y sigue enseguida, también con la pestaña
// oculta, donde los temporizadores van a paso de tortuga (los mensajes no).
function cederTurno() {
  if (typeof MessageChannel === 'function') {
    return new Promise((seguir) => {
      const canal = new MessageChannel();
      canal.port1.onmessage = () => { canal.port1.close(); seguir(); };
      canal.port2.postMessage(null);
    });
  }
  return new Promise((seguir) => setTimeout(seguir, 0));
}

// Un objeto JSON por línea; la última puede llegar sin salto de línea. Entre lectura y lectura
// se cede el turno: un trozo de red con cientos de líneas no acapara la página.
async function* lineasJSON(respuesta) {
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
    resto += decodificador.decode();
    if (resto.trim()) yield JSON.parse(resto.trim());
  } finally {
    // Si quien lee se va antes (error, corte), se suelta la conexión.
    if (!terminado) lector.cancel().catch(() => {});
  }
}

// Petición al motor local por "/api/". Devuelve la respuesta si fue bien; si no, lanza su `error`.
async function pedir(ruta, cuerpo, señal, metodo) {
  const opciones = cuerpo == null
    ? { signal: señal }
    : { method: metodo || 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(cuerpo), signal: señal };
  const r = await fetch('/api/' + ruta, opciones);
  if (r.ok) return r;
  let mensaje = '';
  try {
    const j = await r.json();
    if (j && typeof j.error === 'string') mensaje = j.error;
  } catch { /* cuerpo sin JSON */ }
  throw new Error(mensaje || 'Error ' + r.status);
}

// --- Catálogo y nombres ---

function ficha(id) {
  for (const cat of [M && M.catalogo, MotorNube.catalogo, MP && MP.catalogo]) {
    const f = Array.isArray(cat) && cat.find((e) => e && e.id === id);
    if (f) return f;
  }
  return undefined;
}

function nombreModelo(id) {
  const f = ficha(id);
  if (!f || !f.nombre) return id;
  return f.nombre.startsWith('Brisel') ? f.nombre : 'Brisel ' + f.nombre;
}

function claveModelo() {
  return M === MotorNube ? 'modeloNube' : 'modelo';
}

const FORMATO_UN_DECIMAL = new Intl.NumberFormat('es-ES', { maximumFractionDigits: 1 });
function numero1(n) {
  return FORMATO_UN_DECIMAL.format(n);
}

function gb(bytes) {
  return numero1((Number(bytes) || 0) / 1e9) + ' GB';
}

// Mensajes de carga de la biblioteca del navegador, en español.
function textoCarga(texto) {
  const t = String(texto || '');
  if (/fetching|loading model from cache|param cache/i.test(t)) {
    const mb = /(\d+(?:[.,]\d+)?)MB/.exec(t);
    return mb ? 'Descargando… ' + mb[1] + ' MB' : 'Descargando…';
  }
  if (/shader|compil|gpu/i.test(t)) return 'Preparando la tarjeta gráfica…';
  if (/finish|ready/i.test(t)) return 'Listo';
  return 'Cargando…';
}

// --- Progreso de una descarga del motor local ---

// "3,4 GB" → 3,4·10⁹ bytes; sin unidad conocida, 0 (modelo fuera del catálogo).
function bytesDeTam(tam) {
  const t = String(tam || '');
  const n = parseFloat(t.replace(',', '.'));
  if (!Number.isFinite(n)) return 0;
  if (t.includes('GB')) return n * 1e9;
  if (t.includes('MB')) return n * 1e6;
  return 0;
}

function textoRestante(segundos) {
  if (segundos > 90) return ' · quedan ' + Math.round(segundos / 60) + ' min';
  if (segundos > 5) return ' · quedan ' + Math.round(segundos) + ' s';
  return '';
}

function nuevaDescarga(tam, ahora) {
  return { esperado: bytesDeTam(tam), partes: new Map(), tMuestra: ahora, bytesMuestra: 0, velocidad: 0 };
}

// Una línea del "pull": devuelve [porcentaje o null, texto], o null si no hay nada que contar.
// El motor informa de cada parte por separado; aquí se suman en una sola barra.
function pasoDescarga(d, l, ahora) {
  if (l.error) throw new Error(l.error);
  if (l.digest && l.total != null) {
    d.partes.set(l.digest, { total: Number(l.total) || 0, hecho: Number(l.completed) || 0 });
    let hecho = 0;
    let suma = 0;
    for (const p of d.partes.values()) { hecho += p.hecho; suma += p.total; }
    // Mientras faltan partes por empezar, el tamaño esperado evita que la barra salte.
    const total = d.esperado && suma >= 0.97 * d.esperado ? suma : Math.max(suma, d.esperado);
    if (ahora - d.tMuestra > MUESTREO_VELOCIDAD) {
      const muestra = (hecho - d.bytesMuestra) / ((ahora - d.tMuestra) / 1000);
      d.velocidad = d.velocidad === 0 ? muestra : 0.7 * d.velocidad + 0.3 * muestra;
      d.tMuestra = ahora;
      d.bytesMuestra = hecho;
    }
    const restante = d.velocidad > 0 ? (total - hecho) / d.velocidad : 0;
    const pct = total > 0 ? Math.min(99, (hecho / total) * 100) : 0;
    let texto = gb(hecho) + ' de ' + gb(total);
    if (d.velocidad > 0) texto += ' · ' + numero1(d.velocidad / 1e6) + ' MB/s';
    return [pct, texto + textoRestante(restante)];
  }
  if (l.status === 'success') return [100, 'Listo'];
  if (l.status) {
    const comprobando = /verif|writing|manifest/.test(l.status);
    return [null, comprobando ? 'Comprobando la descarga…' : 'Preparando…'];
  }
  return null;
}

// --- Motor local (Ollama a través del lanzador) ---

const MotorEscritorio = {
  tipo: 'escritorio',
  catalogo: CAT_ESCRITORIO,
  imagenes: true,
  _precargado: '',

  async listo() {
    try {
      const r = await fetch('/api/version', { cache: 'no-store' });
      return r.ok;
    } catch {
      return false;
    }
  },

  async instalados() {
    const j = await (await pedir('tags')).json();
    return (Array.isArray(j && j.models) ? j.models : [])
      .filter((m) => m && typeof m.name === 'string')
      .map((m) => ({ id: m.name, bytes: Number(m.size) || 0 }));
  },

  async descargar(id, prog) {
    const r = await pedir('pull', { model: id, stream: true });
    const entrada = this.catalogo.find((e) => e.id === id);
    const d = nuevaDescarga(entrada && entrada.tam, Date.now());
    for await (const l of lineasJSON(r)) {
      const paso = pasoDescarga(d, l, Date.now());
      if (paso && prog) prog(paso[0], paso[1]);
    }
  },

  async borrar(id) {
    await pedir('delete', { model: id }, undefined, 'DELETE');
  },

  // Carga el modelo en memoria de antemano para que la primera respuesta no espere.
  precargar(id) {
    if (!id || id === this._precargado) return;
    this._precargado = id;
    pedir('generate', { model: id, prompt: '', keep_alive: MANTENER_CARGADO }).catch(() => {
      if (this._precargado === id) this._precargado = '';
    });
  },

  async *chat(id, mensajes, señal) {
    const cuerpo = {
      model: id,
      messages: mensajes,
      stream: true,
      keep_alive: MANTENER_CARGADO,
      options: { temperature: Number(aj.temp), num_ctx: Number(aj.ctx) },
      think: !!aj.razonar,
    };
    let r;
    try {
      r = await pedir('chat', cuerpo, señal);
    } catch (e) {
      // Motores o modelos que no aceptan `think`: se repite una vez sin él.
      if (!/think/i.test(String(e && e.message))) throw e;
      delete cuerpo.think;
      r = await pedir('chat', cuerpo, señal);
    }
    for await (const l of lineasJSON(r)) {
      if (l.error) throw new Error(l.error);
      const m = l.message || {};
      yield {
        texto: m.content || '',
        razon: m.thinking || '',
        velocidad: l.done && l.eval_duration ? l.eval_count / (l.eval_duration / 1e9) : null,
      };
    }
  },
};

// --- Motor del navegador (WebLLM sobre WebGPU; solo en la versión web) ---

// Solo lo más reciente cabe en la memoria corta de los modelos del navegador.
function recortarHistorial(mensajes, limite = LIMITE_HISTORIAL_NAVEGADOR) {
  const lista = mensajes.map((m) => ({ role: m.role, content: String(m.content ?? '') }));
  const cabeza = lista.length && lista[0].role === 'system' ? lista.shift() : null;
  const guardados = [];
  let total = 0;
  for (let i = lista.length - 1; i >= 0; i--) {
    total += lista[i].content.length;
    if (total > limite && guardados.length) break;
    guardados.unshift(lista[i]);
  }
  if (guardados.length && guardados[0].role === 'assistant') guardados.shift();
  return cabeza ? [cabeza, ...guardados] : guardados;
}

const MotorNavegador = {
  tipo: 'navegador',
  catalogo: CAT_NAVEGADOR,
  imagenes: false,
  lib: null,
  motor: null,
  cargado: '',
  motivo: '',
  _importando: null,

  async compatible() {
    if (!window.isSecureContext) { this.motivo = 'La página debe abrirse con https://.'; return false; }
    if (!navigator.gpu) { this.motivo = 'Este navegador no tiene WebGPU.'; return false; }
    try {
      if (!(await navigator.gpu.requestAdapter())) {
        this.motivo = 'No se encuentra una tarjeta gráfica compatible.';
        return false;
      }
    } catch {
      this.motivo = 'No se pudo acceder a la tarjeta gráfica.';
      return false;
    }
    this.motivo = '';
    return true;
  },

  listo() {
    return this.compatible();
  },

  // La biblioteca no viaja en el árbol del escritorio: si falta, solo falla quien la pide.
  async cargarLib() {
    if (this.lib) return this.lib;
    if (!this._importando) {
      this._importando = import(RUTA_WEBLLM).finally(() => { this._importando = null; });
    }
    this.lib = await this._importando;
    return this.lib;
  },

  async instalados() {
    const lib = await this.cargarLib();
    const hay = [];
    for (const e of this.catalogo) {
      if (await lib.hasModelInCache(e.id)) hay.push({ id: e.id });
    }
    return hay;
  },

  async preparar(id, prog) {
    const lib = await this.cargarLib();
    if (this.motor && this.cargado === id) return;
    const avance = (r) => {
      if (prog) prog(Math.round((Number(r && r.progress) || 0) * 100), textoCarga(r && r.text));
    };
    if (this.motor) {
      this.cargado = '';
      this.motor.setInitProgressCallback(avance);
      await this.motor.reload(id);
    } else {
      this.motor = await lib.CreateMLCEngine(id, { initProgressCallback: avance });
    }
    this.cargado = id;
  },

  async descargar(id, prog) {
    await this.preparar(id, prog);
    if (prog) prog(100, 'Listo');
  },

  async borrar(id) {
    const lib = await this.cargarLib();
    if (this.motor && this.cargado === id) {
      await this.motor.unload();
      this.cargado = '';
    }
    await lib.deleteModelAllInfoInCache(id);
  },

  async *chat(id, mensajes, señal, prog) {
    await this.preparar(id, prog);
    const motor = this.motor;
    const parar = () => { try { motor.interruptGenerate(); } catch { /* ya terminó */ } };
    if (señal) señal.addEventListener('abort', parar);
    try {
      const flujo = await motor.chat.completions.create({
        messages: recortarHistorial(mensajes),
        temperature: Number(aj.temp),
        stream: true,
        stream_options: { include_usage: true },
      });
      for await (const trozo of flujo) {
        if (señal && señal.aborted) break;
        const delta = trozo.choices && trozo.choices[0] && trozo.choices[0].delta;
        const uso = trozo.usage && trozo.usage.extra;
        yield {
          texto: (delta && delta.content) || '',
          razon: '',
          velocidad: uso && uso.decode_tokens_per_s != null ? uso.decode_tokens_per_s : null,
        };
      }
    } finally {
      if (señal) señal.removeEventListener('abort', parar);
    }
  },
};

// --- Brisel Nube ---

const CAMPOS_NUBE = ['estado', 'fuentes', 'cita', 'id', 'aviso', 'anuncio', 'memoria', 'recordatorios'];

// Lo que la nube necesita saber del asistente: "propio" para los personalizados.
function asistenteNube() {
  const c = conv();
  const id = String((c && c.asistente) || asisNuevo || 'general');
  if (!id.startsWith('p-')) return id;
  return (propios || []).some((p) => p && p.id === id) ? 'propio' : 'general';
}

function cuerpoNube(id, mensajes, infoNube) {
  const asistente = asistenteNube();
  const cuerpo = { modelo: id, mensajes, idioma: idioma(), conv: actual == null ? '' : String(actual), asistente };
  if (asistente === 'juegos') {
    try {
      const equipo = localStorage.getItem('brisel_equipo') ?? '';
      const modo = localStorage.getItem('brisel_juegos_modo') ?? '';
      cuerpo.equipo = equipo;
      cuerpo.modo = modo;
    } catch { /* sin almacenamiento: se omiten los dos */ }
  }
  cuerpo.buscar = !!((aj.buscar || buscarUnaVez) && infoNube && infoNube.busqueda);
  let zona = '';
  try { zona = Intl.DateTimeFormat().resolvedOptions().timeZone || ''; } catch { /* sin zona */ }
  cuerpo.zona = zona;
  return cuerpo;
}

// Error de la nube para mostrar tal cual, con su `codigo` ("cuenta", "plan"…) si lo trae.
function errorLimpio(texto, codigo) {
  const e = new Error(texto);
  e.limpio = true;
  if (codigo) e.codigo = codigo;
  return e;
}

const MotorNube = {
  tipo: 'nube',
  catalogo: [],
  imagenes: true,
  info: null,

  async listo() {
    let datos = null;
    try {
      const r = await fetch('/nube/info?idioma=' + encodeURIComponent(idioma()), { cache: 'no-store' });
      if (r.ok) {
        const j = await r.json();
        if (j && typeof j === 'object' && !Array.isArray(j)) datos = j;
      }
    } catch { /* nube inalcanzable o respuesta ilegible */ }
    this.info = datos;
    const modelos = datos && Array.isArray(datos.modelos) ? datos.modelos : [];
    this.catalogo = modelos.filter((m) => m && typeof m === 'object').map((m, i) => ({ ...m, rec: i === 0 }));
    return !!(datos && datos.disponible === true);
  },

  async instalados() {
    return this.catalogo.map((e) => ({ id: e.id }));
  },

  async descargar() {},
  async borrar() {},

  async *chat(id, mensajes, señal) {
    const elegido = this.catalogo.find((e) => e.id === id);
    this.imagenes = !!(elegido && elegido.imagenes);
    const cuerpo = cuerpoNube(id, mensajes, this.info);
    buscarUnaVez = false; // vale para una sola petición
    const r = await fetch('/nube/chat', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(cuerpo),
      signal: señal,
    });
    if (!r.ok) throw new Error(r.status === 403 ? 'Acceso no permitido' : 'Error ' + r.status);
    for await (const l of lineasJSON(r)) {
      if (l.error) throw errorLimpio(String(l.error), l.codigo);
      const item = { texto: l.texto || '', razon: l.razon || '', velocidad: l.velocidad ?? null };
      for (const campo of CAMPOS_NUBE) if (l[campo] !== undefined) item[campo] = l[campo];
      yield item;
    }
  },
};
