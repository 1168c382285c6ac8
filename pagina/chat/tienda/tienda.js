// Tienda de la nube: planes, packs de mensajes, códigos regalo, invitaciones y facturas.
export function conectarTienda() {}
