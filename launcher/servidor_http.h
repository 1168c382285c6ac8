#pragma once
// El servidor HTTP/1.1 del lanzador: un hilo por conexión, conexiones persistentes,
// respuestas con Content-Length o troceadas y envío inmediato en cada vaciado.
#include <cstddef>

#include "intercambio.h"

using Manejador = void (*)(Intercambio&);
// Cuántos bytes del cuerpo se leen antes de llamar al manejador; 0 no lee nada.
using LimiteCuerpo = std::size_t (*)(const Peticion&);

// Escucha en 127.0.0.1:puerto. Devuelve el descriptor, o -1 si no se pudo.
int escucharEnBucleLocal(int puerto);

// Atiende una conexión ya aceptada hasta que se cierre; cierra el descriptor.
void atenderConexion(int descriptor, LimiteCuerpo limite, Manejador manejar);

// Atiende conexiones hasta que falle la escucha.
void servir(int descriptorEscucha, LimiteCuerpo limite, Manejador manejar);
