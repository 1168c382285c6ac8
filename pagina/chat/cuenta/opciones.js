// Preferencias del diálogo de la cuenta: anuncios, novedades, foto y nombre.
// Nada se da por guardado hasta que la nube devuelve la cuenta con el cambio.
import { ponerAvatar } from './avatar.js';
import { guardarPrefs } from './preferencias.js';
import { atributo, inicial, nombrePropuesto, opcionesFoto, soloCorreo } from './reglas.js';
import { aviso } from '../nucleo/aviso.js';
import { esc } from '../../comun/escapar.js';

function casilla(id, marcada, titulo, detalle) {
  return '<label class="mcCasilla"><input type="checkbox" id="' + id + '"' + (marcada ? ' checked' : '') + '>'
    + '<span><b>' + esc(titulo) + '</b><small>' + esc(detalle) + '</small></span></label>';
}

export function htmlOpciones(u) {
  let html = '<div class="mcPrefs">';
  if (u.puedeQuitarAnuncios || u.sinAnuncios) {
    html += casilla('mcSinAnuncios', !!u.sinAnuncios, 'Sin anuncios', 'Sigues gratis, con ' + (u.limiteSinAnuncios ?? '')
      + ' mensajes al día en lugar de ' + (u.limiteConAnuncios ?? '') + '. Con un plan de pago no hay anuncios.');
  }
  html += casilla('mcNovedades', !!u.novedades, 'Recibir novedades y trucos por correo',
    'Como mucho, uno o dos al mes. Los correos de pagos y de tu cuenta llegan siempre.') + '</div>';
  const fotos = opcionesFoto(u);
  if (fotos) {
    html += '<fieldset class="mcFotos"><legend>Foto de tu cuenta</legend>' + fotos.opciones.map((o) =>
      '<label class="mcFoto"><input type="radio" name="mcFoto" value="' + o.valor + '"' + (o.valor === fotos.elegida ? ' checked' : '') + '>'
      + '<span class="avatar peq" aria-hidden="true"></span><span>' + esc(o.texto) + '</span></label>').join('') + '</fieldset>';
  }
  return html;
}

export function htmlNombre(u) {
  if (!soloCorreo(u)) return '';
  return '<div class="mcNombre"><label for="mcNombreIn">Cómo quieres que te llamemos</label>'
    + '<div class="filaOtro"><input id="mcNombreIn" type="text" maxlength="60" placeholder="Tu nombre" autocomplete="nickname"'
    + atributo('value', nombrePropuesto(u)) + '>'
    + '<button id="mcGuardarNombre" class="btn peq" type="button">Guardar</button></div></div>';
}

// `redibujar()` vuelve a pintar el diálogo con la cuenta que haya en ese momento.
export function conectarOpciones(cont, u, redibujar) {
  const anuncios = cont.querySelector('#mcSinAnuncios');
  if (anuncios) {
    anuncios.addEventListener('change', async () => {
      anuncios.disabled = true;
      const r = await guardarPrefs({ sinAnuncios: anuncios.checked });
      redibujar();
      if (!r) return;
      aviso(r.usuario.sinAnuncios ? 'Sin anuncios' : 'Anuncios activados: vuelves a tener todos tus mensajes');
    });
  }
  const novedades = cont.querySelector('#mcNovedades');
  novedades.addEventListener('change', async () => {
    novedades.disabled = true;
    await guardarPrefs({ novedades: novedades.checked });
    redibujar();
  });
  conectarFotos(cont, u);
  const boton = cont.querySelector('#mcGuardarNombre');
  if (boton) {
    const campo = cont.querySelector('#mcNombreIn');
    boton.addEventListener('click', async () => {
      boton.disabled = true;
      const r = await guardarPrefs({ nombre: campo.value.trim() });
      boton.disabled = false;
      // Si no se guardó, el campo sigue con lo escrito.
      if (!r) return;
      aviso('Nombre guardado');
      redibujar();
    });
  }
}

// La foto se cambia sin rehacer el diálogo: quien recorre las opciones con las flechas no
// pierde su sitio. Si no se guarda, vuelve a marcarse la que había.
function conectarFotos(cont, u) {
  const fotos = opcionesFoto(u);
  if (!fotos) return;
  const ini = inicial(u);
  const radios = [...cont.querySelectorAll('input[name="mcFoto"]')];
  radios.forEach((radio, k) => ponerAvatar(radio.parentNode.querySelector('.avatar'), fotos.opciones[k].foto, ini));
  let guardada = fotos.elegida;
  for (const radio of radios) {
    radio.addEventListener('change', async () => {
      if (!radio.checked) return;
      const r = await guardarPrefs({ fotoPref: radio.value });
      if (!r) {
        const antes = radios.find((x) => x.value === guardada);
        if (antes) antes.checked = true;
        return;
      }
      guardada = radio.value;
      ponerAvatar(cont.querySelector('#mcAvatar'), r.usuario.foto, inicial(r.usuario));
      aviso('Foto actualizada');
    });
  }
}
