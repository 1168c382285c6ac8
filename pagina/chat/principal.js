// Entrada de la página de chat: carga lo guardado, conecta los controles y arranca.
// Es el único módulo que actúa al cargar; los demás solo definen y se apuntan a sus ganchos.
// La página no publica nada en window: solo lee lo que publican i18n.js y banner.js.
import { conectarAdjuntos } from './adjuntos/arrastre.js';
import { conectarHilo } from './hilo/compositor.js';
import { arrancar } from './inicio/arrancar.js';
import { conectarModos } from './inicio/modos.js';
import { registrarTrabajador } from './instalar/trabajador.js';
import { conectarModelos } from './modelos/dialogo.js';
import { MQ_OSCURO, aplicarTema, cargarAjustes, ponerAj } from './nucleo/ajustes.js';
import { cargarConvs, ponerConvs } from './nucleo/conversaciones.js';
import { conectarDialogos } from './nucleo/dialogos.js';
import { conectarLista } from './lista/lista.js';
import { conectarPestanas } from './lista/otras-pestanas.js';
import { conectarTurnos } from './turno/dueno.js';
import { conectarSync } from './sync/sync.js';
import { conectarAsistentes } from './asistentes/asistentes.js';
import { conectarPortada } from './portada/portada.js';
import { conectarAjustes } from './ajustes/ajustes.js';
import { conectarPerfil } from './perfil/perfil.js';
import { conectarAnuncios } from './anuncios/anuncios.js';
import { conectarExportar } from './exportar/exportar.js';
import { conectarVoz } from './voz/voz.js';
import { conectarCompartir } from './compartir/compartir.js';
import { conectarListas } from './listas/listas.js';
import { conectarTienda } from './tienda/tienda.js';
// Funciones que se apuntan a sus ganchos al cargarse.
import './cuenta/cuenta.js';

// Antes de dibujar nada: ajustes y tema; las conversaciones llegan de IndexedDB.
ponerAj(cargarAjustes());
aplicarTema();
// Con el tema en "auto", la página y la barra del navegador siguen al sistema al momento.
if (window.matchMedia) {
  const mq = window.matchMedia(MQ_OSCURO);
  if (mq.addEventListener) mq.addEventListener('change', aplicarTema);
  else if (mq.addListener) mq.addListener(aplicarTema);
}

cargarConvs().then((lista) => {
  ponerConvs(lista);
  conectar();
});

function conectar() {
  conectarDialogos();
  conectarModelos();
  conectarModos();
  conectarHilo();
  conectarAdjuntos();
  conectarLista();
  conectarPestanas();
  conectarTurnos();
  conectarSync();
  conectarAsistentes();
  conectarPortada();
  conectarAjustes();
  conectarPerfil();
  conectarAnuncios();
  conectarExportar();
  conectarVoz();
  conectarCompartir();
  conectarListas();
  conectarTienda();

  // Motores, modo, latido, acciones de la dirección y vigilancia del motor.
  arrancar();
  registrarTrabajador();
}
