// Fuzzer de la lectura de peticiones: bytes arbitrarios por un par de sockets hacia el servidor
// real (Beast y nuestro bucle de conexión), con un manejador que escribe, vacía y lee el cuerpo.
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <thread>

#include "intercambio.h"
#include "respuestas.h"
#include "servidor_http.h"

namespace {
void manejar(Intercambio& ix) {
  if (ix.peticion.ruta.size() % 2) {
    errorPlano(ix, 404, "404 page not found");
    return;
  }
  escribir(ix, ix.peticion.cuerpo);
  vaciar(ix);
  escribir(ix, std::string(3000, 'x'));
}

Destino enrutar(Intercambio& ix) { return {manejar, ix.peticion.ruta.size() % 3 == 0 ? 0u : 4096u}; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::signal(SIGPIPE, SIG_IGN);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  int par[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, par) != 0) return 0;
  std::thread lector([fd = par[0], datos, n] {
    std::size_t enviado = 0;
    while (enviado < n) {
      const ssize_t k = ::send(fd, datos + enviado, n - enviado, MSG_NOSIGNAL);
      if (k <= 0) break;
      enviado += static_cast<std::size_t>(k);
    }
    ::shutdown(fd, SHUT_WR);
    char basura[4096];
    while (::recv(fd, basura, sizeof basura, 0) > 0) {
    }
    ::close(fd);
  });
  atenderConexion(par[1], enrutar);
  lector.join();
  return 0;
}
