// Motor local del escritorio, a través del lanzador.
import { CAT_ESCRITORIO } from './catalogo.js';
import { nuevaDescarga, pasoDescarga } from './progreso.js';
import { aj } from '../nucleo/ajustes.js';
import { lineasJSON } from '../../comun/lineas-json.js';
import { pedir } from '../../comun/pedir.js';

const MANTENER_CARGADO = '30m';
export const MotorEscritorio = {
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
