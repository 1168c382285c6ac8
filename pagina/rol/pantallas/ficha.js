// La ficha del personaje (con sus pestañas), la escena de arriba, el estado compacto y la barra
// de sugerencias.
import { esc } from '../../comun/escapar.js';
import { escenaDe } from '../escenas/dibujos.js';
import { nombreFrag } from '../datos/consultas.js';
import { descObj } from '../reglas/inventario.js';
import { $, S, colorMundo, ponerAcento } from './estado.js';
import { LL, idi } from './idioma.js';

const pct = (v, m) => (m > 0 ? Math.min(100, Math.max(0, (v / m) * 100)) : 0);

function barra(clase, etiqueta, v, m) {
  return `<div class="barraFila"><span class="etq">${esc(etiqueta)}</span><span class="val">${v}/${m}</span>`
    + `<div class="pista ${clase}"><i style="width:${pct(v, m).toFixed(1)}%"></i></div></div>`;
}

const fila = (k, v) => `<div class="fila"><span class="k">${esc(k)}</span><span class="v">${esc(v)}</span></div>`;

function pestanaFicha(P) {
  const arm = P.armadura ? `${P.armadura.n} (−${P.armadura.red})` : '—';
  let h = fila(LL('ESQUIRLAS', 'SHARDS'), String(P.esquirlas))
    + fila(LL('ARMA', 'WEAPON'), `${P.arma.n} (${P.arma.min}-${P.arma.max})`)
    + fila(LL('ARMAD.', 'ARMOUR'), arm)
    + fila(LL('LUGAR', 'PLACE'), `${P.lugar || '—'} · ${nombreFrag(P.fragmento, idi())}`)
    + fila(LL('MISIÓN', 'QUEST'), P.mision || '—')
    + fila(LL('ALIADOS', 'ALLIES'), P.aliados.length ? P.aliados.join(', ') : '—')
    + fila(LL('TURNO', 'TURN'), String(P.turno));
  h += `<h3>${esc(LL('INVENTARIO', 'INVENTORY'))}</h3>`;
  if (!P.inv.length) return h + `<p class="vacio">${esc(LL('Vacío.', 'Empty.'))}</p>`;
  P.inv.forEach((o, i) => {
    const boton = o.t === 'cura' || o.t === 'energia' ? LL('Usar', 'Use') : o.t === 'arma' || o.t === 'armadura' ? LL('Equipar', 'Equip') : '';
    h += `<div class="obj"><div><b>${esc(o.n)}${o.c > 1 ? ' ×' + o.c : ''}</b><small>${esc(descObj(P, o, idi()))}</small></div>`
      + (boton ? `<button type="button" class="btn mini" data-obj="${i}" aria-label="${esc(boton)}: ${esc(o.n)}">${esc(boton)}</button>` : '') + '</div>';
  });
  return h;
}

function pestanaMapa(P) {
  if (!P.mapa.length) return '<p class="vacio">—</p>';
  const grupos = new Map();
  for (const m of P.mapa) {
    if (!grupos.has(m.f)) grupos.set(m.f, []);
    grupos.get(m.f).push(m.l);
  }
  let h = '';
  for (const [f, lugares] of grupos) {
    h += `<h3 style="color:${colorMundo(f)}">${esc(nombreFrag(f, idi()).toUpperCase())}</h3>`;
    for (const l of lugares) h += `<div class="lugar${l === P.lugar && f === P.fragmento ? ' aqui' : ''}">${l === P.lugar && f === P.fragmento ? '◉ ' : '· '}${esc(l)}</div>`;
  }
  return h;
}

function pestanaDiario(P) {
  return P.diario.length ? P.diario.slice().reverse().map((d) => `<p class="linea">${esc(d)}</p>`).join('') : '<p class="vacio">—</p>';
}

function pestanaPnj(P) {
  if (!P.pnj.length) return '<p class="vacio">—</p>';
  const rel = { aliado: LL('aliado', 'ally'), enemigo: LL('enemigo', 'enemy'), neutral: LL('neutral', 'neutral') };
  return P.pnj.map((p) => `<div class="pnj ${esc(p.rel)}"><b>${esc(p.n)}</b><small>${esc(rel[p.rel] ?? p.rel)}${p.nota ? ' · ' + esc(p.nota) : ''}</small></div>`).join('');
}

const PESTANAS = [['ficha', 'Ficha', 'Sheet', pestanaFicha], ['mapa', 'Mapa', 'Map', pestanaMapa],
  ['diario', 'Diario', 'Journal', pestanaDiario], ['pnj', 'Personajes', 'People', pestanaPnj]];

export function pintarFicha() {
  const P = S.P;
  if (!P) return;
  const energia = P.nombreEnergia || LL('Energía', 'Energy');
  const pes = PESTANAS.find((p) => p[0] === S.pestana) ?? PESTANAS[0];
  $('ficha').innerHTML = `<div class="fichaCab"><div class="fondo">${escenaDe(P.fragmento)}</div>`
    + `<div class="avatar">${esc((P.nombre[0] || '?').toUpperCase())}</div><div><h2 class="nombre" translate="no">${esc(P.nombre)}</h2>`
    + `<small>${esc(P.clase)} · ${esc(LL('Nivel', 'Level'))} ${P.nivel}</small></div></div>`
    + barra('vida', LL('VIDA', 'LIFE'), P.vida, P.vidaMax)
    + barra('energia', energia.toUpperCase(), P.energia, P.energiaMax)
    + barra('xp', 'XP', P.xp, P.nivel * 100)
    + (P.enemigo ? `<div class="enemigo"><b>⚔ ${esc(P.enemigo.n)}</b>${barra('vida', LL('ENEMIGO', 'ENEMY'), P.enemigo.vida, P.enemigo.max)}</div>` : '')
    + '<div class="pestanas" role="tablist">' + PESTANAS.map(([id, es, en]) =>
      `<button type="button" role="tab" data-pestana="${id}" aria-selected="${id === pes[0]}">${esc(LL(es, en))}</button>`).join('') + '</div>'
    + `<div class="contenido">${pes[3](P)}</div>`;
  pintarEscena();
}

export function pintarEscena() {
  const P = S.P;
  ponerAcento(P.fragmento || P.origen);
  $('escena').innerHTML = `<svg class="pin" viewBox="0 0 24 24" width="20" height="20" aria-hidden="true"><path fill="currentColor" d="M12 2a7 7 0 0 0-7 7c0 5 7 13 7 13s7-8 7-13a7 7 0 0 0-7-7zm0 9.5A2.5 2.5 0 1 1 12 6.5a2.5 2.5 0 0 1 0 5z"/></svg><div><small>${esc(nombreFrag(P.fragmento, idi()).toUpperCase())} · ${esc(LL('TURNO', 'TURN'))} ${P.turno}</small>`
    + `<b>${esc(P.lugar || '—')}</b></div><div class="dibujo">${escenaDe(P.fragmento)}</div>`;
  $('estadoCompacto').innerHTML = `<span>♥ ${P.vida}/${P.vidaMax}<i class="mini vida" style="--p:${pct(P.vida, P.vidaMax)}%"></i></span>`
    + `<span>✦ ${P.energia}/${P.energiaMax}<i class="mini energia" style="--p:${pct(P.energia, P.energiaMax)}%"></i></span>`
    + `<span>${esc(LL('Nv', 'Lv'))} ${P.nivel} · ${P.esquirlas} ◆</span>`;
}

export function pintarSugerencias() {
  const P = S.P;
  const caja = $('sugerencias');
  if (!P || P.muerto) {
    caja.innerHTML = '';
    return;
  }
  const locales = [['inventario', LL('Inventario', 'Inventory')], ['diario', LL('Diario', 'Journal')]];
  if (!P.enemigo) locales.push(['descansar', LL('Descansar', 'Rest')]);
  caja.innerHTML = P.sugerencias.slice(0, 3).map((s) => `<button type="button" class="sug" data-accion="${esc(s)}">${esc(s)}</button>`).join('')
    + locales.map(([c, t]) => `<button type="button" class="sug local" data-accion="${c}"><span class="rayo">⚡ </span>${esc(t)}</button>`).join('');
}
