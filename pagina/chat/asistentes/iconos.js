// Iconos de los asistentes: trazo de 24 × 24, grosor 2, puntas y uniones redondas.

const TRAZOS = {
  gta6: '<path d="M5 17H3v-5l2-5h14l2 5v5h-2"/><path d="M3 12h18M9.5 17h5"/><circle cx="7.5" cy="17" r="2"/><circle cx="16.5" cy="17" r="2"/>',
  general: '<path d="M21 12a8 8 0 0 1-11.6 7.1L4 20l1-4.6A8 8 0 1 1 21 12z"/>',
  redactor: '<path d="M12 20h9"/><path d="M16.5 3.5a2.1 2.1 0 0 1 3 3L7 19l-4 1 1-4z"/>',
  corrector: '<path d="M4 7h12M4 12h8"/><path d="m12 18 3 3 6-7"/>',
  traductor: '<path d="M4 5h8M8 3v2M6 5c0 4 2 7 5 8M10 5c0 4-2 7-6 9"/><path d="m13 21 4-9 4 9M14.5 18h5"/>',
  programador: '<path d="m8 7-5 5 5 5M16 7l5 5-5 5M14 4l-4 16"/>',
  profesor: '<path d="M2 9l10-5 10 5-10 5z"/><path d="M6 11v5c3 2 9 2 12 0v-5M22 9v6"/>',
  resumidor: '<path d="M14 3H6a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V9z"/><path d="M14 3v6h6M8 13h8M8 17h5"/>',
  juegos: '<path d="M6 8h12a4 4 0 0 1 4 4v2a3 3 0 0 1-5.4 1.8L15 14H9l-1.6 1.8A3 3 0 0 1 2 14v-2a4 4 0 0 1 4-4z"/><path d="M7 10v4M5 12h4M15.5 12h.01M18 13h.01"/>',
  tramites: '<path d="M3 21h18M5 21V10M19 21V10M10 21V10M14 21V10M2 10l10-7 10 7z"/>',
  ideas: '<path d="M9 18h6M10 21h4"/><path d="M12 3a6 6 0 0 0-3.5 10.9c.6.5 1 1.2 1 2.1h5c0-.9.4-1.6 1-2.1A6 6 0 0 0 12 3z"/>',
};
const MAS = '<path d="M12 5v14M5 12h14"/>';
// Lo que dibuja cada uno, para nombrarlo: la clave es interna y no dice nada a quien no ve el dibujo.
const DIBUJOS = {
  gta6: 'Coche', general: 'Bocadillo de chat', redactor: 'Lápiz', corrector: 'Lista revisada', traductor: 'Idiomas',
  programador: 'Código', profesor: 'Birrete', resumidor: 'Documento', juegos: 'Mando de juego', tramites: 'Edificio público',
  ideas: 'Bombilla',
};

// Las claves, en su orden: son también las que puede elegir un asistente propio.
export const ICONOS = Object.freeze(Object.keys(TRAZOS));
export function esIcono(clave) {
  return Object.prototype.hasOwnProperty.call(TRAZOS, clave);
}
function svg(trazos, tam) {
  const n = Number(tam) > 0 ? Number(tam) : 18;
  return '<svg class="ico icoAsis" viewBox="0 0 24 24" width="' + n + '" height="' + n + '" style="width:' + n + 'px;height:' + n + 'px" aria-hidden="true">' + trazos + '</svg>';
}
// Una clave desconocida dibuja el de "general".
export function icono(clave, tam = 18) {
  return svg(TRAZOS[esIcono(clave) ? clave : 'general'], tam);
}
export function nombreIcono(clave) {
  return DIBUJOS[esIcono(clave) ? clave : 'general'];
}
export function iconoMas(tam = 18) {
  return svg(MAS, tam);
}
