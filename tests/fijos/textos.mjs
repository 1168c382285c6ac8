// El texto que sale de tests/fijos/texto.docx, escrito por un procesador de textos de verdad.
export const TEXTO_DOCX = [
  'Informe trimestral',
  'Las ventas subieron un 12 % en marzo.',
  'Producto\tUnidades\tPrecio',
  'Primera línea',
  'Segunda línea',
  '',
  'Norte',
  '1.200',
  'Sur',
  '950',
  'Signos: 5 < 7 & 8 > 3, "comillas" y \'apóstrofo\'; ñandú, acción.',
].join('\n');
