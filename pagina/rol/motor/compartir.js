// Publicar una leyenda con un enlace: lo que se manda a /nube/compartir y los enlaces para enviarlo.
import { nombreFrag } from '../datos/consultas.js';
import { L } from '../texto.js';

export function hayNarracion(P) {
  return P.log.some((e) => e.t === 'mj');
}

export function cuerpoCompartir(P, idioma) {
  const titulo = L('La aventura de ' + P.nombre, P.nombre + "'s adventure", idioma) + (P.lugar ? ' · ' + P.lugar : '');
  const mensajes = [];
  for (const e of P.log.slice(-70)) {
    if (e.t === 'yo') mensajes.push({ r: 'yo', t: e.x });
    else if (e.t === 'evento') mensajes.push({ r: 'evento', t: e.x });
    else if (e.t === 'mj') mensajes.push(Number.isInteger(e.dado) ? { r: 'ia', t: e.x, dado: e.dado } : { r: 'ia', t: e.x });
  }
  const cuerpo = {
    tipo: 'rol', lang: idioma, titulo, mensajes,
    extra: { personaje: P.nombre, clase: P.clase, nivel: String(P.nivel), mundo: nombreFrag(P.fragmento, idioma) },
  };
  // Sin la clave (la leyenda llegó por un código) no se puede cambiar aquella página: se crea otra.
  if (P.compartido?.id && P.compartido.clave) Object.assign(cuerpo, { accion: 'actualizar', id: P.compartido.id, clave: P.compartido.clave });
  return cuerpo;
}

export function enlacesEnvio(nombre, url, idioma) {
  const texto = L('Mi aventura en Brisel Rol con ', 'My adventure in Brisel RPG with ', idioma) + nombre;
  const c = encodeURIComponent;
  return {
    whatsapp: `https://wa.me/?text=${c(texto + ' ' + url)}`,
    x: `https://x.com/intent/post?text=${c(texto)}&url=${c(url)}`,
    telegram: `https://t.me/share/url?url=${c(url)}&text=${c(texto)}`,
  };
}
