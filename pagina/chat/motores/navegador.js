// Motor que corre en el propio navegador.
import { CAT_NAVEGADOR } from './catalogo.js';
import { textoCarga } from './progreso.js';
import { aj } from '../nucleo/ajustes.js';

const LIMITE_HISTORIAL_NAVEGADOR = 9000; // caracteres: los modelos del navegador recuerdan 4096 tokens
const RUTA_WEBLLM = './vendor/web-llm.js';
// WebLLM sobre WebGPU; solo en la versión web.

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
export const MotorNavegador = {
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
