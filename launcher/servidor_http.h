#pragma once
// El servidor HTTP/1.1 del lanzador: un hilo por conexión, conexiones persistentes,
// respuestas con Content-Length o troceadas y envío inmediato en cada vaciado.
#include <cstddef>

#include "intercambio.h"

using Manejador = void (*)(Intercambio&);

// Lo que se decide de una petición, una sola vez, con sus cabeceras y antes de leer su cuerpo.
struct Destino {
  Manejador manejar;
  std::size_t limiteCuerpo;  // cuántos bytes del cuerpo se leen antes de llamar al manejador; 0 no lee nada
};
// Puede dejar puestas cabeceras de la respuesta.
using Enrutador = Destino (*)(Intercambio&);

// Escucha en 127.0.0.1:puerto. Devuelve el descriptor, o -1 si no se pudo.
int escucharEnBucleLocal(int puerto);

// Atiende una conexión ya aceptada hasta que se cierre; cierra el descriptor. Una de reserva
// atiende una sola petición, y solo el latido o la identificación sin cuerpo.
void atenderConexion(int descriptor, Enrutador enrutar, bool deReserva = false);

// Atiende conexiones hasta que falle la escucha.
void servir(int descriptorEscucha, Enrutador enrutar);
