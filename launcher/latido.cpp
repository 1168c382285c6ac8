#include "latido.h"

#include <unistd.h>

#include <cstdio>
#include <thread>

#include "hilo_suelto.h"
#include "manejadores.h"
#include "respuestas.h"

std::atomic<std::int64_t>& ultimoLatido() {
  static std::atomic<std::int64_t> valor{0};
  return valor;
}

std::int64_t ahoraUnix() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool debeTerminar(std::int64_t ahora, std::int64_t ultimo) { return ahora - ultimo > kSilencioMaximo; }

void vigilar(const std::function<std::int64_t()>& ahora, const std::function<void(std::chrono::seconds)>& dormir,
             const std::function<void()>& terminar) {
  while (true) {
    dormir(kPeriodoVigilante);
    if (debeTerminar(ahora(), ultimoLatido().load())) {
      terminar();
      return;
    }
  }
}

void terminarProceso() {
  std::fflush(stdout);
  ::_exit(0);
}

void manejarLatido(Intercambio& ix) {
  ultimoLatido().store(ahoraUnix());
  sinContenido(ix);
}

void manejarSalir(Intercambio& ix) {
  // La respuesta sale antes: el manejador vuelve y el servidor la envía mientras el hilo espera.
  // Sin hilo que espere, se termina ya: la página pidió salir.
  if (!lanzarHiloSuelto([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        terminarProceso();
      }))
    terminarProceso();
  sinContenido(ix);
}
