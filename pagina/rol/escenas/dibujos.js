// Las ilustraciones de cada mundo: dibujos de línea que se tiñen con el color del texto, así la
// página los pinta del color del mundo. Todas comparten marco: 320 × 100, recortadas por los lados
// y ancladas abajo.
import { congelar } from '../texto.js';

const SOMBRA = (o) => `fill="currentColor" fill-opacity="${o}"`;

function marco(contenido) {
  return '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 320 100" preserveAspectRatio="xMidYMax slice" aria-hidden="true" focusable="false"'
    + ' fill="none" stroke="currentColor" stroke-width="1.3" stroke-linejoin="round" stroke-linecap="round">'
    + contenido + '</svg>';
}

// Lluvia: 26 trazos cortos inclinados (10 hacia abajo, 4 a la izquierda).
export function lluvia(opacidad) {
  let d = '';
  for (let i = 0; i < 26; i++) {
    const x = (i * 37) % 330;
    const y = (i * 23) % 70;
    d += `M${x} ${y}l-4 10`;
  }
  return `<path d="${d}" stroke-opacity="${opacidad}"/>`;
}

// Ventanas encendidas: rectángulos de 3 × 4 rellenos en los puntos dados.
export function ventanas(puntos) {
  return puntos.map(([x, y]) => `<rect x="${x}" y="${y}" width="3" height="4" fill="currentColor" stroke="none"/>`).join('');
}

// Estrellas: n círculos pequeños repartidos en la altura h; una de cada tres, más grande.
export function estrellas(n, h) {
  let s = '';
  for (let i = 0; i < n; i++) {
    const x = (i * 53 + 11) % 320;
    const y = (i * 29 + 7) % h;
    s += `<circle cx="${x}" cy="${y}" r="${i % 3 === 0 ? 1.2 : 0.7}" fill="currentColor" stroke="none"/>`;
  }
  return s;
}

// Neón: rascacielos bajo la lluvia, uno con antena, ventanas y un letrero de neón.
const NEON = marco(
  lluvia(0.22)
  + `<path d="M0 100V62h22v38M22 100V48h20v52M42 100V70h16v30M58 100V40h24v60M70 40V24M82 100V58h18v42M100 100V34h26v66M126 100V66h20v34M146 100V52h22v48M168 100V74h22v26" ${SOMBRA(0.1)}/>`
  + `<path d="M200 100V44h26v56M226 100V60h24v40M250 100V38h22v62M272 100V56h26v44M298 100V68h22v32" ${SOMBRA(0.1)}/>`
  + ventanas([[6, 68], [28, 56], [34, 72], [63, 48], [71, 62], [88, 66], [106, 42], [116, 58], [152, 60], [206, 52], [214, 70], [256, 46], [278, 64], [304, 76]])
  + `<rect x="130" y="40" width="34" height="12" rx="4" ${SOMBRA(0.18)}/><path d="M136 46h22"/>`,
);

// Valdenegro: luna, estrellas, colinas y una fortaleza con almenas, aguja y puerta en arco.
const VALDENEGRO = marco(
  `<circle cx="268" cy="22" r="11" ${SOMBRA(0.12)}/>`
  + estrellas(10, 40)
  + '<path d="M0 84C40 70 80 74 120 80M200 82c40-10 80-12 120-4" stroke-opacity="0.6"/>'
  + '<path d="M0 94c50-8 100-6 160-2s110 2 160-6" stroke-opacity="0.8"/>'
  + `<path d="M118 100V62h8v-5h6v5h8v-5h6v5h8V44l12-16 12 16v18h8v-5h6v5h8v-5h6v5h8v38" ${SOMBRA(0.12)}/>`
  + '<path d="M166 28V16"/>'
  + `<path d="M156 100V82a10 10 0 0 1 20 0v18" ${SOMBRA(0.25)}/>`
  + '<path d="M60 30q5-5 10 0q5-5 10 0"/>',
);

// El Páramo: medio sol cruzado por tres franjas, duna, dos torres en ruinas y el suelo.
const PARAMO = marco(
  `<path d="M120 84a40 40 0 0 1 80 0z" ${SOMBRA(0.14)}/>`
  + '<path d="M124 70h72M130 60h60M140 50h40" stroke-opacity="0.7"/>'
  + `<path d="M0 92c40-14 90-16 130-6s60 2 90-6 70-6 100 4v16H0z" ${SOMBRA(0.1)}/>`
  + `<path d="M40 92V48h12v12l8-6v38" ${SOMBRA(0.12)}/><path d="M52 48l10-8M40 60l-10-6"/>`
  + `<path d="M250 92V36h10v20l8 4v32" ${SOMBRA(0.12)}/><path d="M260 36l12-6 4 6M250 50h-10l-4 6"/>`
  + '<path d="M0 98h320"/>',
);

// Órbita-7: estrellas, la curva del planeta y una estación de anillo con centro, radios y módulos.
const ORBITA = marco(
  estrellas(16, 70)
  + `<path d="M-20 100C60 76 260 76 340 100" ${SOMBRA(0.12)}/>`
  + '<ellipse cx="200" cy="40" rx="44" ry="14"/><ellipse cx="200" cy="40" rx="36" ry="10" stroke-opacity="0.6"/>'
  + `<circle cx="200" cy="40" r="5" ${SOMBRA(0.25)}/>`
  + '<path d="M200 35V26M200 45v9M195 40h-31M205 40h31"/>'
  + `<rect x="150" y="35" width="10" height="10" ${SOMBRA(0.2)}/><rect x="240" y="35" width="10" height="10" ${SOMBRA(0.2)}/>`,
);

// Villa Bruma: contorno de luna, tres casas con ventanas, una torre de radio con luz y niebla.
const BRUMA = marco(
  '<circle cx="60" cy="22" r="10"/>'
  + `<path d="M20 100V72l16-12 16 12v28M80 100V76l14-10 14 10v24M220 100V70l18-14 18 14v30" ${SOMBRA(0.12)}/>`
  + ventanas([[28, 80], [40, 80], [90, 84], [228, 78], [244, 84]])
  + '<path d="M150 100l12-80 12 80M154 74h16M157 54h10M159 38h6M152 88l18-14M156 66l12-12M158 46l8-8"/>'
  + `<circle cx="162" cy="17" r="2.2" ${SOMBRA(0.25)}/>`
  + `<path d="M0 80c40-6 80 4 120 0s80-8 120-2 60 4 80 0v8c-40 4-80-4-120 0s-80 6-120 0-60-4-80 2z" ${SOMBRA(0.08)} stroke="none"/>`
  + `<path d="M0 90c60-4 100 4 160 0s100-6 160 0v6c-60-4-100 4-160 0s-100-4-160 0z" ${SOMBRA(0.1)} stroke="none"/>`
  + `<path d="M40 66c40-4 80 2 120-2s60 0 90 2v5c-30-2-60-4-90-2s-80 4-120 2z" ${SOMBRA(0.08)} stroke="none"/>`,
);

// Mundo libre: estrellas en toda la altura, un círculo punteado con un disco y una interrogación,
// y cuatro líneas sueltas que lo conectan.
const LIBRE = marco(
  estrellas(14, 100)
  + '<circle cx="160" cy="52" r="30" stroke-dasharray="3 5"/>'
  + `<circle cx="160" cy="52" r="18" ${SOMBRA(0.2)}/>`
  + '<path d="M154 46a6 6 0 1 1 8 6c-2 1-2 3-2 5M160 62v0.5"/>'
  + '<path d="M130 52H90M190 52h40M160 22V8M142 76l-16 16" stroke-opacity="0.7"/>',
);

// Sin prototipo: un id que invente el máster ("constructor") no encuentra nada heredado.
export const ESCENAS = congelar(Object.assign(Object.create(null), {
  neon: NEON, valdenegro: VALDENEGRO, paramo: PARAMO, orbita: ORBITA, bruma: BRUMA, libre: LIBRE,
}));

// El dibujo de un mundo; un mundo que no lo tiene usa el del Mundo libre.
export function escenaDe(id) {
  return typeof id === 'string' && Object.hasOwn(ESCENAS, id) ? ESCENAS[id] : ESCENAS.libre;
}
