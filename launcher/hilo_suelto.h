#pragma once
// Crear un hilo puede fallar (límite de procesos o de hilos del usuario, memoria): std::thread
// lanza entonces una excepción que, sin capturar, terminaría el proceso entero.
#include <functional>

// Ejecuta `tarea` en un hilo propio, sin esperarlo. Falso si no se pudo crear el hilo.
bool lanzarHiloSuelto(std::function<void()> tarea);
