/*
 * Runs a task on a detached thread, returning false instead of letting std::system_error escape.
 */
#include "hilo_suelto.h"

#include <system_error>
#include <thread>

bool lanzarHiloSuelto(std::function<void()> tarea) {
  try {
    std::thread(std::move(tarea)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}
