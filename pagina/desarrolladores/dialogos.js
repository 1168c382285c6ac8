// Diálogos del panel: la clave (crear o editar), el código del widget y la clave secreta.
import { cuerpoClave, fragmento, prefijoSecreta } from './claves.js';
import { aviso } from './aviso.js';

const $ = (id) => document.getElementById(id);
const CAMPOS = { nombre: 'cNombre', dominios: 'cDominios', asistente: 'cAsistente', color: 'cColor', saludo: 'cSaludo',
  instrucciones: 'cInstrucciones', limite_dia: 'cLimite' };
const VALORES_DEF = { nombre: '', dominios: '', asistente: '', color: '#8fdc5a', saludo: '', instrucciones: '', limite_dia: '0' };

export async function copiar(texto) {
  try {
    await navigator.clipboard.writeText(texto);
    aviso('Copiado');
  } catch {
    aviso('Selecciónalo y cópialo a mano');
  }
}

export function abrirCodigo(clave) {
  $('codigoWidget').textContent = fragmento(location.origin, clave);
  $('dominiosCodigo').textContent = typeof clave.dominios === 'string' ? clave.dominios : '';
  $('dlgCodigo').showModal();
}

// Lo secreto solo vive en el diálogo: al cerrarlo se borra de la página.
export function abrirSecreta(secreta) {
  $('codigoSecreta').textContent = secreta;
  $('curlOrigen').textContent = location.origin;
  $('curlClave').textContent = prefijoSecreta(secreta);
  $('dlgSecreta').showModal();
}
function olvidarSecreta() {
  $('codigoSecreta').textContent = '';
  $('curlClave').textContent = '';
}

// `guardar(cuerpo)` hace la petición y devuelve el resultado de pedirDev; `despues(cuerpo, r)`
// sigue cuando ha ido bien.
export function conectarDialogos({ guardar, despues }) {
  let actual = null;
  let enCurso = false;
  for (const b of document.querySelectorAll('.cerrarDlg')) b.addEventListener('click', () => b.closest('dialog').close());
  for (const b of document.querySelectorAll('[data-copiar]')) b.addEventListener('click', () => copiar($(b.dataset.copiar).textContent));
  $('dlgSecreta').addEventListener('close', olvidarSecreta);
  // Con su botón se olvida en el mismo clic: el evento close llega una tarea después.
  for (const b of $('dlgSecreta').querySelectorAll('.cerrarDlg')) b.addEventListener('click', olvidarSecreta);
  $('cancelarClave').addEventListener('click', () => $('dlgClave').close());
  $('formClave').addEventListener('submit', async (e) => {
    e.preventDefault();
    if (enCurso || !actual) return;
    const campos = { id: actual.id || '', tipo: actual.tipo };
    for (const [k, id] of Object.entries(CAMPOS)) campos[k] = $(id).value;
    const { cuerpo, error } = cuerpoClave(campos);
    if (error) return aviso(error);
    enCurso = true;
    $('confirmarClave').disabled = true;
    try {
      const r = await guardar(cuerpo);
      if (!r.ok) {
        // El diálogo sigue abierto con lo escrito; sin sesión, dice cómo volver a entrar.
        $('sesionClave').classList.toggle('oculto', !r.sinSesion);
        aviso(r.error);
        return;
      }
      $('dlgClave').close();
      await despues(cuerpo, r);
    } finally {
      enCurso = false;
      $('confirmarClave').disabled = false;
    }
  });

  return function abrirClave(tipo, clave = null) {
    actual = { tipo: clave?.tipo === 'api' || (!clave && tipo === 'api') ? 'api' : 'widget', id: clave?.id || '' };
    const api = actual.tipo === 'api';
    $('tituloClave').textContent = clave ? (api ? 'Editar clave de API' : 'Editar widget') : (api ? 'Nueva clave de API' : 'Nuevo widget');
    $('confirmarClave').textContent = clave ? 'Guardar' : 'Crear';
    $('etqInstrucciones').textContent = api ? 'Instrucciones fijas (opcional)' : 'Instrucciones';
    for (const c of document.querySelectorAll('#formClave .soloWidget')) c.classList.toggle('oculto', api);
    for (const [k, id] of Object.entries(CAMPOS)) {
      const v = clave?.[k];
      $(id).value = v == null || (k === 'color' && !/^#[0-9a-f]{6}$/i.test(v)) ? VALORES_DEF[k] : String(v);
    }
    $('sesionClave').classList.add('oculto');
    $('dlgClave').showModal();
    $('cNombre').focus();
  };
}
