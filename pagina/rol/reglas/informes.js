// Los textos de los comandos que solo informan: inventario, diario, mapa, personajes, estado y
// ayuda. Salen como HTML de mensaje de la página (texto escapado y negritas).
import { esc } from '../../comun/escapar.js';
import { nombreFrag } from '../datos/consultas.js';
import { L } from '../texto.js';
import { descObj } from './inventario.js';
import { b } from './registro.js';

const RAYA = '—';

export function textoInventario(P, idioma) {
  if (P.inv.length === 0) return esc(L('Llevas los bolsillos vacíos.', 'Your pockets are empty.', idioma));
  const lineas = P.inv.map((o) => esc(`· ${o.n}${o.c > 1 ? ' ×' + o.c : ''} — ${descObj(P, o, idioma)}`));
  const armadura = P.armadura ? `${P.armadura.n} (−${P.armadura.red})` : RAYA;
  const pie = L(`Arma: ${P.arma.n} (${P.arma.min}-${P.arma.max}) · Armadura: ${armadura} · ${P.esquirlas} Esquirlas`,
    `Weapon: ${P.arma.n} (${P.arma.min}-${P.arma.max}) · Armour: ${armadura} · ${P.esquirlas} Shards`, idioma);
  return [b(L('INVENTARIO', 'INVENTORY', idioma)), ...lineas, '', esc(pie)].join('\n');
}

export function textoDiario(P, idioma) {
  const lineas = P.diario.length ? P.diario.map((d) => esc('· ' + d)) : [RAYA];
  return [b(L('DIARIO', 'JOURNAL', idioma)), ...lineas, '', `${b(L('MISIÓN', 'QUEST', idioma))} ${esc(P.mision || RAYA)}`].join('\n');
}

export function textoMapa(P, idioma) {
  const lineas = P.mapa.length
    ? P.mapa.map((m) => esc(`${m.l === P.lugar ? '◉' : '·'} ${m.l} — ${nombreFrag(m.f, idioma)}`))
    : [RAYA];
  return [b(L('MAPA', 'MAP', idioma)), ...lineas].join('\n');
}

const RELACION = { aliado: ['aliado', 'ally'], enemigo: ['enemigo', 'enemy'], neutral: ['neutral', 'neutral'] };

export function textoPersonajes(P, idioma) {
  const lineas = P.pnj.length
    ? P.pnj.map((p) => {
      const [es, en] = Object.hasOwn(RELACION, p.rel) ? RELACION[p.rel] : RELACION.neutral;
      return esc(`· ${p.n} (${L(es, en, idioma)})${p.nota ? ' — ' + p.nota : ''}`);
    })
    : [RAYA];
  return [b(L('PERSONAJES', 'PEOPLE', idioma)), ...lineas].join('\n');
}

// Barra de 10 celdas: llenas según el porcentaje redondeado a decenas.
export function barra(valor, maximo) {
  const pct = maximo > 0 ? Math.min(100, Math.max(0, (valor / maximo) * 100)) : 0;
  const k = Math.round(pct / 10);
  return '█'.repeat(k) + '░'.repeat(10 - k);
}

const etiqueta = (s) => (s + ' '.repeat(7)).slice(0, 7) + ' ';

// La ficha en diez líneas de caja, para leer tal cual (sin formato).
export function textoEstado(P, idioma) {
  const en = idioma === 'en';
  const lineas = [
    `┌─ ${P.nombre} · ${P.clase} · ${en ? 'Lv' : 'Nv'} ${P.nivel}`,
    `│ ${etiqueta(en ? 'LIFE' : 'VIDA')}${barra(P.vida, P.vidaMax)} ${P.vida}/${P.vidaMax}`,
    `│ ${etiqueta((P.nombreEnergia || L('Energía', 'Energy', idioma)).toUpperCase())}${barra(P.energia, P.energiaMax)} ${P.energia}/${P.energiaMax}`,
    `│ ${etiqueta('XP')}${barra(P.xp, P.nivel * 100)} ${P.xp}/${P.nivel * 100}`,
    `│ ${etiqueta(en ? 'SHARDS' : 'ESQUIRL')}${P.esquirlas}`,
    `│ ${etiqueta(en ? 'WEAPON' : 'ARMA')}${P.arma.n} (${P.arma.min}-${P.arma.max})`,
    `│ ${etiqueta(en ? 'ARMOUR' : 'ARMAD.')}${P.armadura ? `${P.armadura.n} (−${P.armadura.red})` : RAYA}`,
    `│ ${etiqueta(en ? 'PLACE' : 'LUGAR')}${P.lugar}`,
    `│ ${etiqueta(en ? 'QUEST' : 'MISIÓN')}${P.mision}`,
    `└──────────── ${en ? 'Turn' : 'Turno'} ${P.turno}`,
  ];
  return esc(lineas.join('\n'));
}

const AYUDA = {
  es: [
    ['CÓMO SE JUEGA', [
      'Escribe lo que quieras hacer con tus propias palabras y el máster lo interpreta. Por ejemplo:',
      '«Busco huellas junto a la puerta» · «Le pregunto al guardia por mi hermana» · «Ataco al dron con mi arma»',
    ]],
    ['COMANDOS GRATIS ⚡', [
      'No gastan turnos: inventario (i) · usar [objeto] · equipar [objeto] · descansar · estado · diario · mapa · personajes · guardar · cargar · nueva leyenda · ayuda',
    ]],
    ['REGLAS', [
      'Las acciones con riesgo tiran un d20 de verdad: 1 pifia · 2-7 fallo · 8-13 éxito con coste · 14-19 éxito · 20 crítico.',
      'Subes de nivel cada (nivel × 100) XP: +6 de vida máxima y +4 de energía máxima.',
    ]],
  ],
  en: [
    ['HOW TO PLAY', [
      'Type what you want to do in your own words and the game master interprets it. For example:',
      '“I look for footprints by the door” · “I ask the guard about my sister” · “I attack the drone with my weapon”',
    ]],
    ['FREE COMMANDS ⚡', [
      "They don't spend turns: inventory (i) · use [item] · equip [item] · rest · status · journal · map · people · save · load · new legend · help",
    ]],
    ['RULES', [
      'Risky actions roll a real d20: 1 fumble · 2-7 failure · 8-13 success at a cost · 14-19 success · 20 critical.',
      'You level up every (level × 100) XP: +6 max life and +4 max energy.',
    ]],
  ],
};

export function textoAyuda(idioma) {
  return L(AYUDA.es, AYUDA.en, idioma).map(([titulo, lineas]) => [b(titulo), ...lineas.map(esc)].join('\n')).join('\n\n');
}
