// Estado compartido de la página de chat: motor elegido, modelos instalados y el turno en marcha.
// Cada valor se cambia con su función «poner…»: un módulo que lo importa solo puede leerlo.

export let adjuntos = [];
export let generando = null;
export let descargando = false;
export let M = null;
export let MP = null;
export let info = { nombre: 'Brisel IA', version: '', so: '', web: '' };
export let motorListo = null;
export let instalados = [];
export let nubeOK = false;
export let propios = [];
export let asisNuevo = 'general';
export let buscarUnaVez = false;
// Lo pone el dictado cuando el navegador reconoce la voz; sin él, el botón no se ofrece.
export let hayDictado = false;

export function ponerAdjuntos(v) { adjuntos = v; }
export function ponerGenerando(v) { generando = v; }
export function ponerDescargando(v) { descargando = v; }
export function ponerM(v) { M = v; }
export function ponerMP(v) { MP = v; }
export function ponerInfo(v) { info = v; }
export function ponerMotorListo(v) { motorListo = v; }
export function ponerInstalados(v) { instalados = v; }
export function ponerNubeOK(v) { nubeOK = v; }
export function ponerAsisNuevo(v) { asisNuevo = v; }
export function ponerBuscarUnaVez(v) { buscarUnaVez = v; }
export function ponerHayDictado(v) { hayDictado = v; }
