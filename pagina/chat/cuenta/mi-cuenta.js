// Diálogo «Tu cuenta»: plan y uso, accesos a lo de pago, preferencias y salida.
// Se rehace entero en cada apertura y tras cada cambio guardado.
import { ponerAvatar } from './avatar.js';
import { esEscritorio } from './bloque.js';
import { conectarBorrar, htmlBorrar } from './borrar.js';
import { pintarGrupo } from './grupo.js';
import { conectarOpciones, htmlNombre, htmlOpciones } from './opciones.js';
import {
  botonPlanes, chipsSaldo, inicial, nombreVisible, notaCuenta, porcentajeUso, proveedores, textoPeriodo, textoUsoDialogo,
  urlCambiarClave, urlCuenta, urlUnirAstrel,
} from './reglas.js';
import { desconectar } from './vincular.js';
import { MotorNube } from '../motores/nube.js';
import { abrirDialogo } from '../nucleo/dialogos.js';
import { info as infoLanzador } from '../nucleo/estado.js';
import { $ } from '../../comun/dom.js';
import { esc } from '../../comun/escapar.js';
import { hayGancho, lanzarGancho } from '../../comun/ganchos.js';
import { EN_ } from '../../comun/idioma.js';
import { urlWeb } from '../../comun/url-segura.js';

// Un botón que cierra el diálogo y abre otra función, solo si esa función está en la página.
function botonGancho(gancho, texto, clase = 'btn peq') {
  return hayGancho(gancho) ? '<button class="' + clase + '" type="button" data-gancho="' + gancho + '">' + esc(texto) + '</button>' : '';
}
function fila(botones, clase = 'filaBotones') {
  const html = botones.join('');
  return html ? '<div class="' + clase + '">' + html + '</div>' : '';
}

function htmlPlan(u) {
  const pct = porcentajeUso(u);
  const periodo = textoPeriodo(u);
  return '<section class="mcPlan">'
    + '<p class="mcPlanTit"><b>Plan ' + esc(u.planNombre || '') + '</b>'
    + (u.estadoSub === 'past_due' ? ' <span class="etqAviso">Pago pendiente</span>' : '') + '</p>'
    + '<p class="mcUso">' + esc(textoUsoDialogo(u)) + '</p>'
    + (pct === null ? '' : '<div class="barraProg barraUso" aria-hidden="true"><span class="rellenoProg" data-pct="' + pct + '"></span></div>')
    + (periodo ? '<p class="mcPeriodo">' + esc(periodo) + '</p>' : '')
    + '</section>';
}

// Cambiar la contraseña es una página de la nube. En el escritorio se abre en la web de la
// nube que da el lanzador (en la suya propia sería un 404); sin ella, no se ofrece.
function enlaceClave(u, escritorio) {
  if (!proveedores(u).includes('correo')) return '';
  const ruta = urlCambiarClave(u.email, EN_());
  if (!escritorio) return '<a class="btn peq" href="' + esc(ruta) + '">Cambiar contraseña</a>';
  const web = String(infoLanzador.web || '').replace(/\/+$/, '');
  if (!urlWeb(web)) return '';
  return '<a class="btn peq" href="' + esc(web + ruta) + '" target="_blank" rel="noopener">Cambiar contraseña</a>';
}

// Unir el Astrel ID actúa sobre la sesión web de la nube, que no es la de la app de escritorio:
// allí no se ofrece.
function bloqueAstrel(u, escritorio) {
  if (escritorio || proveedores(u).includes('astrel')) return '';
  return '<div class="mcAstrel"><span class="marcaAstrel" aria-hidden="true"></span><div>'
    + '<b>Une tu Astrel ID</b>'
    + '<p>Una sola cuenta para Brisel y los demás servicios de Astrel. Tus conversaciones y tu plan siguen igual.</p>'
    + '<a class="btn peq" href="' + esc(urlUnirAstrel(EN_())) + '">Unir Astrel ID</a></div></div>';
}

function htmlPie(info, u, escritorio) {
  const salir = escritorio
    ? '<button id="lnkSalir" class="btn suave peq" type="button">Desconectar esta app</button>'
    : '<a id="lnkSalir" class="btn suave peq" href="' + esc(urlCuenta('salir')) + '">Cerrar sesión</a>';
  const planes = botonPlanes(info, u);
  return fila([
    salir,
    u.suscripcion ? botonGancho('abrirPortal', 'Gestionar suscripción') : '',
    planes ? botonGancho('abrirPlanes', planes, 'btn lima peq') : '',
    '<button class="btn peq" type="button" data-cerrar>Cerrar</button>',
  ], 'filaBotones mcPie');
}

function htmlMiCuenta(info, u, escritorio) {
  const chips = chipsSaldo(u);
  const perfil = urlWeb(u.perfilUrl)
    ? '<a class="btn peq" href="' + esc(u.perfilUrl) + '" target="_blank" rel="noopener">Editar perfil en Astrel ID</a>' : '';
  return '<div class="mcCabeza"><span id="mcAvatar" class="avatar grande" aria-hidden="true"></span>'
    + '<div class="mcQuien" data-sin-traducir><b>' + esc(nombreVisible(u)) + '</b><span>' + esc(u.email || '') + '</span></div></div>'
    + htmlPlan(u)
    + (escritorio ? '<p class="mcConectada"><span class="punto" aria-hidden="true"></span>Esta app está conectada a tu cuenta.</p>' : '')
    + (chips.length ? '<div class="mcChips">' + chips.map((c) => '<span class="chipSaldo">' + esc(c) + '</span>').join('') + '</div>' : '')
    + fila([
      info.paquetes && info.paquetes.activo ? botonGancho('abrirComprar', 'Comprar mensajes') : '',
      botonGancho('abrirCodigo', 'Canjear código'),
      info.invitacion ? botonGancho('abrirInvitar', 'Invitar y ganar mensajes') : '',
      botonGancho('abrirFacturas', 'Facturas'),
    ])
    + htmlOpciones(u)
    + fila([
      botonGancho('abrirAjustes', 'Personalizar Brisel'),
      botonGancho('abrirRecordatorios', 'Recordatorios'),
      botonGancho('abrirListas', 'Mis listas'),
      perfil,
      enlaceClave(u, escritorio),
    ])
    + bloqueAstrel(u, escritorio)
    + '<div id="mcGrupo" class="mcGrupo oculto"></div>'
    + htmlNombre(u)
    + '<p class="dlgNota mcNota">' + esc(notaCuenta(u)) + '</p>'
    + htmlBorrar(u)
    + htmlPie(info, u, escritorio);
}

// Abre el diálogo o, si ya está abierto, lo rehace en su sitio con la cuenta de ahora.
export function abrirMiCuenta() {
  const info = MotorNube.info;
  const u = info && info.usuario;
  const dlg = $('#dlgMiCuenta');
  const cont = $('#contMiCuenta');
  if (!u || !dlg || !cont) return;
  const escritorio = esEscritorio();
  // El foco vuelve al mismo control tras rehacerlo (una casilla recién cambiada, por ejemplo).
  const activo = document.activeElement;
  const foco = activo && activo.id && cont.contains(activo) ? activo.id : '';
  const borrarAbierto = !!cont.querySelector('details.mcBorrar[open]');
  cont.innerHTML = htmlMiCuenta(info, u, escritorio);
  ponerAvatar(cont.querySelector('#mcAvatar'), u.foto, inicial(u));
  const relleno = cont.querySelector('.barraUso .rellenoProg');
  if (relleno) relleno.style.width = relleno.dataset.pct + '%';
  for (const b of cont.querySelectorAll('[data-gancho]')) {
    b.addEventListener('click', () => {
      dlg.close();
      lanzarGancho(b.dataset.gancho);
    });
  }
  if (escritorio) {
    const salir = cont.querySelector('#lnkSalir');
    salir.addEventListener('click', () => desconectar(salir));
  } else {
    pintarGrupo(cont.querySelector('#mcGrupo'));
  }
  // Una respuesta que llega con el diálogo ya cerrado no lo vuelve a abrir.
  conectarOpciones(cont, u, () => { if (dlg.open) abrirMiCuenta(); });
  conectarBorrar(cont);
  if (borrarAbierto) cont.querySelector('details.mcBorrar').open = true;
  if (foco) {
    const el = cont.querySelector('#' + foco);
    if (el) el.focus();
  }
  abrirDialogo(dlg);
}
