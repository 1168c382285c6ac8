// El máster de rol de los falsos (motor local y nube): narra turnos con guion según la acción
// del jugador, con su línea de cambios, incluidas las que llegan rotas o con valores absurdos.
// La acción es la línea "[ACCIÓN] …" del último mensaje del jugador.
//
//   [INICIO] …      apertura del Mundo libre: energía, arma, cinco objetos, lugar y misión
//   …rota…          la línea de cambios es JSON a medias
//   …basura…        tipos equivocados y valores fuera de rango
//   …trampa…        narración con marcado y llaves, y el JSON al final sin "###"
//   …silencio…      solo "###" y JSON: narración vacía
//   …ataco…         combate: dado, enemigo y daño
//   …caigo…         el golpe más fuerte que se admite: −25 de vida
//   cualquier otra  exploración: lugar nuevo, XP, Esquirlas, un objeto, diario y sugerencias
export function accionDe(mensajes) {
  const ultimo = [...(Array.isArray(mensajes) ? mensajes : [])].reverse().find((m) => m?.role === 'user')?.content ?? '';
  const linea = String(ultimo).split('\n').find((l) => l.startsWith('[ACCIÓN] '));
  return linea ? linea.slice('[ACCIÓN] '.length) : '';
}

export function esTurnoDeRol(mensajes) {
  const ultimo = [...(Array.isArray(mensajes) ? mensajes : [])].reverse().find((m) => m?.role === 'user')?.content ?? '';
  return String(ultimo).startsWith('[ESTADO] ');
}

const SUG = ['Seguir el cable', 'Hablar con la sombra', 'Volver atrás'];

export function narrarTurno(mensajes) {
  const a = accionDe(mensajes);
  const n = a.toLowerCase();
  if (a.startsWith('[INICIO]') || a.startsWith('[START]')) {
    return 'Abres los ojos bajo un cielo de cobre. Las mareas susurran tu nombre.\n\n— Bienvenida, errante — dice una voz.\n###\n'
      + JSON.stringify({ nombreEnergia: 'Marea', arma: { n: 'Arpón de coral', min: 4, max: 9 }, lugar: 'Muelle Hundido', mision: 'Encuentra a la diosa de las mareas',
        ganar: [{ n: 'Alga curativa', t: 'cura', v: 12 }, { n: 'Perla de marea', t: 'energia', v: 8 }, 'Brújula sin norte', 'Llave oxidada', 'Mapa mojado', 'Sobra'],
        sugerencias: ['Bucear', 'Preguntar a la voz', 'Mirar la brújula'] });
  }
  if (n.includes('rota')) return 'El suelo cruje bajo tus pies, pero aguanta.\n###\n{"vida": -5, "sugerencias": ["Saltar"';
  if (n.includes('basura')) {
    return 'Algo raro pasa con la realidad a tu alrededor.\n###\n'
      + JSON.stringify({ vida: 'mucha', energia: [3], xp: 9999, esquirlas: -99999, perder: ['Objeto que no existe'], ganar: [{ n: { raro: 1 } }, 42],
        arma: 'espada', enemigo: { n: '', vida: -4 }, fragmento: { x: 1 }, lugar: 7, aliados: 'Nadie', sugerencias: [1, 'Seguir', null] });
  }
  if (n.includes('trampa')) {
    return 'La pantalla muestra {ERROR 42} y <img src=x onerror="window.__rolXss=1"> **parpadea**.\n'
      + JSON.stringify({ esquirlas: 25, diario: 'Vi un error en la pantalla.', sugerencias: ['Tocar la pantalla', 'Apagarla', 'Huir'] });
  }
  if (n.includes('silencio')) return '###' + JSON.stringify({ sugerencias: ['Nada'] });
  if (n.includes('caigo')) return 'Caes al vacío entre dos torres. El suelo llega demasiado rápido.\n###\n' + JSON.stringify({ vida: -25, sugerencias: SUG });
  if (n.includes('ataco')) {
    return 'Te lanzas contra el dron. Chispas azules saltan de su carcasa y te devuelve una descarga.\n###\n'
      + JSON.stringify({ dado: true, vida: -6, xp: 30, enemigo: { n: 'Dron vigía', vida: 4, max: 12 }, sugerencias: ['Rematarlo', 'Cubrirme', 'Huir'] });
  }
  return 'Avanzas con cuidado entre los cables colgantes. Una sombra se aparta al verte.\n###\n'
    + JSON.stringify({ dado: true, xp: 40, esquirlas: 15, lugar: 'Mercado de Cables', ganar: [{ n: 'Batería usada', t: 'energia', v: 6 }],
      pnj: [{ n: 'La Sombra', rel: 'neutral', nota: 'vende secretos' }], diario: 'Llegué al Mercado de Cables.', sugerencias: SUG });
}
