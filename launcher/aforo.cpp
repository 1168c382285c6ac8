#include "aforo.h"

#include <sys/socket.h>

#include <algorithm>
#include <list>
#include <mutex>

#include "so_otros.h"

namespace {
struct Estado {
  std::mutex cerrojo;
  std::size_t maximo = 1024;
  std::size_t abiertas = 0;
  std::size_t enReserva = 0;
  // Las que esperan petición, de la más antigua a la más nueva.
  std::list<int> esperando;
};

Estado& estado() {
  static Estado e;
  return e;
}
}  // namespace

void fijarAforo(std::size_t maximo) {
  std::lock_guard g(estado().cerrojo);
  estado().maximo = maximo;
}

Plaza entrarConexion(int descriptor) {
  Estado& e = estado();
  std::lock_guard g(e.cerrojo);
  if (e.abiertas >= e.maximo) {
    if (e.esperando.empty()) {
      if (e.enReserva >= kPlazasReserva) return Plaza::Ninguna;
      ++e.enReserva;
      return Plaza::Reserva;
    }
    // Su hilo ve el cierre en su espera y termina; su plaza se libera al salir. Hasta entonces
    // se cuenta de más, pero solo por un momento.
    ::shutdown(e.esperando.front(), SHUT_RDWR);
    e.esperando.pop_front();
  }
  ++e.abiertas;
  // Hasta su primera petición es tan desalojable como cualquier otra que espera, también antes de
  // que su hilo llegue a arrancar.
  e.esperando.push_back(descriptor);
  return Plaza::Normal;
}

void salirConexion(int descriptor, Plaza plaza) {
  bool vacio;
  {
    Estado& e = estado();
    std::lock_guard g(e.cerrojo);
    if (plaza == Plaza::Reserva) {
      --e.enReserva;
    } else {
      if (descriptor >= 0) e.esperando.remove(descriptor);
      --e.abiertas;
    }
    vacio = e.abiertas == 0 && e.enReserva == 0;
  }
  // Tras una ráfaga, la memoria que usaron sus hilos vuelve al sistema.
  if (vacio) devolverMemoriaLibre();
}

EsperaDesalojable::EsperaDesalojable(int descriptor) : descriptor_(descriptor) {
  std::lock_guard g(estado().cerrojo);
  auto& lista = estado().esperando;
  if (std::find(lista.begin(), lista.end(), descriptor_) == lista.end()) lista.push_back(descriptor_);
}

EsperaDesalojable::~EsperaDesalojable() {
  std::lock_guard g(estado().cerrojo);
  estado().esperando.remove(descriptor_);
}
