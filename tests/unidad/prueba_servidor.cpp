// Lo que un manejador deja a medias no termina el proceso: la conexión recibe un 500 y se cierra.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>

#include "respuestas.h"
#include "servidor_http.h"

namespace {
// Manda la petición por un par de sockets, atiende la conexión y devuelve todo lo recibido.
std::string atender(Manejador manejar) {
  std::signal(SIGPIPE, SIG_IGN);
  int par[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, par) != 0) return {};
  static Manejador actual;
  actual = manejar;
  std::string recibido;
  std::thread cliente([fd = par[0], &recibido] {
    const std::string peticion = "GET /x HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n";
    ::send(fd, peticion.data(), peticion.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    char buf[4096];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) recibido.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
  });
  atenderConexion(par[1], [](Intercambio&) { return Destino{actual, 0}; });
  cliente.join();
  return recibido;
}
}  // namespace

TEST(Servidor, UnFalloDelManejadorDaUn500YCierra) {
  const struct {
    const char* que;
    Manejador manejar;
  } casos[] = {
      // Beast no puede guardar un campo de más de 64 KiB: la excepción salta al formar las cabeceras.
      {"Location desmedida", [](Intercambio& ix) { redirigir(ix, "/" + std::string(70000, 'a')); }},
      {"cabecera desmedida", [](Intercambio& ix) { ponerCabecera(ix.respuesta, "X-Larga", std::string(70000, 'v')); }},
      {"excepción", [](Intercambio&) { throw std::runtime_error("roto"); }},
      {"algo que no es una excepción", [](Intercambio&) { throw 7; }},
  };
  for (const auto& c : casos) {
    const std::string r = atender(c.manejar);
    EXPECT_EQ(r.rfind("HTTP/1.1 500 ", 0), 0U) << c.que << ": " << r.substr(0, 80);
    EXPECT_NE(r.find("Connection: close"), std::string::npos) << c.que;
    EXPECT_NE(r.find("500 Internal Server Error\n"), std::string::npos) << c.que;
  }
}
