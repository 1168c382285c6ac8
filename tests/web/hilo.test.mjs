// Lo que la burbuja del usuario enseña y lo que «Editar» devuelve a la entrada.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { textoVisible } from '../../pagina/chat/hilo/hilo.js';

test('la burbuja y «Editar» usan `visible`; `content` solo cuando falta `visible`', () => {
  const documento = '<documento nombre="a.pdf">…todo el texto extraído…</documento>\n\nResume este documento.';
  const casos = [
    // Solo un documento adjunto: nada escrito por la persona, aunque `content` lleve el texto extraído.
    [{ role: 'user', content: documento, visible: '' }, ''],
    [{ role: 'user', content: documento, visible: 'y esto qué es' }, 'y esto qué es'],
    // Mensajes guardados antes de existir `visible`.
    [{ role: 'user', content: 'hola' }, 'hola'],
    [{ role: 'user', content: 'hola', visible: null }, 'hola'],
    [{ role: 'user' }, ''],
  ];
  for (const [m, esperado] of casos) assert.equal(textoVisible(m), esperado, JSON.stringify(m));
});
