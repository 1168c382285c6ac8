// Menú del botón de asistente: elegir, editar el propio en vigor o crear uno.
import { asisActual, elegirAsistente } from './chip.js';
import { editarAsistente } from './editor.js';
import { icono, iconoMas } from './iconos.js';
import { esPropio, todosAsistentes } from './propios.js';
import { menuFlotante } from '../hilo/menu.js';
import { $ } from '../../comun/dom.js';

export function abrirMenuAsistentes() {
  const boton = $('#btnAsistente');
  if (!boton) return;
  const actual = asisActual();
  const lista = todosAsistentes();
  const opciones = lista.map((a) => ({
    texto: a.nombre,
    desc: a.desc || 'Asistente propio',
    ico: icono(a.ico),
    marcado: a.id === actual.id,
    accion: () => elegirAsistente(a),
  }));
  if (esPropio(actual.id)) {
    opciones.push({ texto: 'Editar «' + actual.nombre + '»', ico: icono('redactor'), accion: () => editarAsistente(actual.id) });
  }
  opciones.push({ texto: 'Crear asistente…', desc: 'Con tus propias instrucciones', ico: iconoMas(), accion: () => editarAsistente() });
  const menu = menuFlotante(boton, opciones);
  // Lo que escribió la persona no lo traduce la capa de idioma. Se marca antes de que la capa lo vea.
  const botones = menu ? menu.querySelectorAll(':scope > button') : [];
  lista.forEach((a, i) => {
    if (!esPropio(a.id) || !botones[i]) return;
    botones[i].querySelector('.mfTit')?.setAttribute('data-sin-traducir', '');
    if (a.desc) botones[i].querySelector('.mfDesc')?.setAttribute('data-sin-traducir', '');
  });
}
