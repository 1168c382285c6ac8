// Brisel Nube como motor.
import { aj } from '../nucleo/ajustes.js';
import { actual, conv } from '../nucleo/conversaciones.js';
import { asisNuevo, buscarUnaVez, ponerBuscarUnaVez, propios } from '../nucleo/estado.js';
import { idioma } from '../../comun/idioma.js';
import { lineasJSON } from '../../comun/lineas-json.js';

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
export const MotorNube = {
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
    ponerBuscarUnaVez(false); // vale para una sola petición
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
