// Atajos de la pantalla de inicio: cuáles se ven según el motor y qué hace cada uno.
import { elegirArchivo, ponerEntrada } from './entrada.js';
import { enEscritorio } from '../inicio/latido.js';
import { MotorNube } from '../motores/nube.js';
import { M, ponerBuscarUnaVez } from '../nucleo/estado.js';
import { enviar } from '../turno/turno.js';
import { EN_ } from '../../comun/idioma.js';

const ACEPTA_DOCS = '.pdf,.docx,.txt,.md,.csv,.xlsx,application/pdf';

// La página lleva los dos idiomas de estas etiquetas y textos.
const dos = (es, en) => (EN_() ? en : es);

// `asistente(id)`: lo elige para la conversación nueva y repinta lo que depende de él.
// Cada atajo: { etq, oscuro?, enlace? | accion }.
export function atajosInicio({ asistente = () => {} } = {}) {
  const info = MotorNube.info || {};
  const nube = M === MotorNube;
  const lista = [];
  if (nube) {
    lista.push({ etq: dos('Preguntar sobre GTA 6', 'Ask about GTA 6'), oscuro: true, accion: () => asistente('gta6') });
  }
  if (nube && info.busqueda) {
    lista.push({ etq: dos('Noticias de hoy', 'Today’s news'), accion: () => {
      ponerBuscarUnaVez(true);
      ponerEntrada(dos('¿Qué ha pasado hoy? Resume las noticias más importantes con sus fuentes.',
        'What happened today? Summarize the most important news with sources.'));
      // Si no sale (sin motor listo), la búsqueda de una vez no se queda para el mensaje siguiente.
      if (!enviar()) ponerBuscarUnaVez(false);
    } });
  }
  if (nube) {
    lista.push({ etq: dos('Crear un recordatorio', 'Set a reminder'), accion: () => ponerEntrada(dos('Recuérdame ', 'Remind me to ')) });
    lista.push({ etq: dos('Hacer una lista', 'Make a list'),
      accion: () => ponerEntrada(dos('Hazme la lista de la compra para ', 'Make me a shopping list for ')) });
  }
  lista.push({ etq: dos('Escribir un correo', 'Write an email'), accion: () => {
    asistente('redactor');
    ponerEntrada(dos('Escríbeme un correo para ', 'Write an email to '));
  } });
  lista.push({ etq: dos('Resumir un PDF', 'Summarize a PDF'),
    accion: () => elegirArchivo(ACEPTA_DOCS, dos('Resúmelo en 5 puntos clave', 'Summarize it in 5 key points')) });
  if (M && M.imagenes) {
    lista.push({ etq: dos('Preguntar por una foto', 'Ask about a photo'),
      accion: () => elegirArchivo('image/*', dos('¿Qué ves en esta foto? Explícamelo.', 'What do you see in this photo? Explain it to me.')) });
  }
  lista.push({ etq: dos('Explícame algo', 'Explain something'), accion: () => ponerEntrada(dos('Explícame como si tuviera 12 años: ', 'Explain like I’m 12: ')) });
  lista.push({ etq: dos('Traducir', 'Translate'), accion: () => {
    asistente('traductor');
    ponerEntrada(dos('Traduce al inglés: ', 'Translate into Spanish: '));
  } });
  lista.push({ etq: dos('Dame ideas', 'Give me ideas'), accion: () => {
    ponerEntrada(dos('Dame 10 ideas originales para este fin de semana', 'Give me 10 original ideas for this weekend'));
    enviar();
  } });
  if (nube && (info.rol || enEscritorio())) lista.push({ etq: dos('Jugar a rol', 'Play an RPG'), enlace: 'rol.html' });
  return lista;
}
