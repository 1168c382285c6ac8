// Lo que recibe el máster en cada turno: sus últimas cuatro respuestas con el formato pedido y un
// resumen de la partida. La memoria larga viaja resumida, así la petición no crece con la partida.
import { L } from '../texto.js';

const ULTIMOS_INTERCAMBIOS = 4;
const LINEAS_DIARIO = 14;
const LUGARES = 15;
const PERSONAJES = 12;

function estado(P) {
  return {
    nombre: P.nombre,
    clase: P.clase,
    nivel: P.nivel,
    vida: `${P.vida}/${P.vidaMax}`,
    energia: `${P.energia}/${P.energiaMax} (${P.nombreEnergia})`,
    esquirlas: P.esquirlas,
    arma: `${P.arma.n} (${P.arma.min}-${P.arma.max})`,
    armadura: P.armadura ? `${P.armadura.n} (-${P.armadura.red})` : null,
    inventario: P.inv.map((o) => (o.c > 1 ? `${o.n} x${o.c}` : o.n)),
    lugar: P.lugar,
    fragmento: P.fragmento,
    mision: P.mision,
    aliados: P.aliados,
    enemigo: P.enemigo ? { n: P.enemigo.n, vida: P.enemigo.vida, max: P.enemigo.max } : null,
  };
}

const oRaya = (lista) => (lista.length ? lista : '—');

// El mensaje de contexto. Las etiquetas van en español en los dos idiomas; solo la del daño se
// traduce porque el máster la lee como frase.
export function contexto(P, accion, dado, dano, idioma) {
  const lineas = ['[ESTADO] ' + JSON.stringify(estado(P))];
  if (P.mundoLibre) lineas.push('[MUNDO LIBRE] ' + P.mundoLibre);
  const diario = P.diario.slice(-LINEAS_DIARIO).join(' | ');
  lineas.push('[DIARIO] ' + oRaya(diario));
  lineas.push('[LUGARES] ' + oRaya(P.mapa.slice(-LUGARES).map((m) => `${m.l} (${m.f})`).join(', ')));
  lineas.push('[PERSONAJES] ' + oRaya(P.pnj.slice(-PERSONAJES)
    .map((p) => (p.nota ? `${p.n} (${p.rel}: ${p.nota})` : `${p.n} (${p.rel})`)).join(', ')));
  lineas.push(`[TIRADA] d20=${dado} · ${L('daño de tu arma si aciertas', 'your weapon damage if you hit', idioma)}=${dano}`);
  lineas.push('[ACCIÓN] ' + accion);
  return lineas.join('\n');
}

export function mensajesIA(P, accion, dado, dano, idioma) {
  const mensajes = [];
  for (const h of P.hist.slice(-ULTIMOS_INTERCAMBIOS)) {
    mensajes.push({ role: 'user', content: '[ACCIÓN] ' + h.a });
    mensajes.push({ role: 'assistant', content: h.j ? `${h.n}\n###${h.j}` : h.n });
  }
  mensajes.push({ role: 'user', content: contexto(P, accion, dado, dano, idioma) });
  return mensajes;
}

// La acción del turno de apertura de un Mundo libre.
export function accionInicio(P, idioma) {
  return L(`[INICIO] Crea la escena inicial de este mundo: «${P.mundoLibre}». Mi personaje es ${P.nombre}, ${P.clase}. En el JSON dame un arma inicial adecuada, 1-2 consumibles, un objeto curioso, el lugar, una primera misión y el nombre de la energía de este Fragmento.`,
    `[START] Create the opening scene of this world: «${P.mundoLibre}». My character is ${P.nombre}, ${P.clase}. Give me a fitting starting weapon, 1-2 consumables, a curious item, a place, a first mission and the name of this Fragment's energy and currency in the JSON.`, idioma);
}
