// «Borrar todas las conversaciones»: todas fuera, con sus PDF; la sincronización, si está en
// marcha, borra después las copias de la nube.
import { borrarAdjuntos } from '../adjuntos/adjuntos.js';
import { pintarChat } from '../hilo/hilo.js';
import { convs, persistir, ponerActual, ponerConvs } from '../nucleo/conversaciones.js';
import { generando } from '../nucleo/estado.js';
import { activo } from '../sync/sync.js';
import { consultarGancho, lanzarGancho } from '../../comun/ganchos.js';

const CONFIRMAR_CON_NUBE = '¿Borrar todas tus conversaciones? Se borrarán también de tu cuenta y de tus otros dispositivos. No se puede deshacer.';
const CONFIRMAR_AQUI = '¿Borrar todas las conversaciones de este equipo? No se puede deshacer.';

export async function borrarTodas(dlg) {
  // Lo dice lo guardado (ajuste y cuenta), no si esta pestaña es la que sincroniza: la que lo
  // es borrará las copias de la nube igual.
  if (!confirm(activo() ? CONFIRMAR_CON_NUBE : CONFIRMAR_AQUI)) return;
  // Lo que otra función tenga que deshacer antes (los enlaces públicos); si no lo consigue, nada.
  const seguir = consultarGancho('antesDeBorrarTodas', convs);
  if (seguir !== undefined && !(await seguir)) return;
  // Una respuesta en curso no tiene dónde acabar.
  if (generando) generando.abort();
  const todas = convs;
  ponerConvs([]);
  ponerActual(null);
  persistir();
  for (const c of todas) borrarAdjuntos(c);
  lanzarGancho('pintarLista');
  pintarChat();
  dlg.close();
}
