#pragma once
// Una conexión del servidor HTTP: su socket, lo leído y el estado de la respuesta en curso.
// La comparten la lectura de peticiones (servidor_http.cpp) y el envío de respuestas
// (intercambio.cpp); nadie más la ve.
#include <poll.h>

#include <boost/asio/error.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/system/system_error.hpp>
#include <cerrno>
#include <chrono>
#include <string>

#include "intercambio.h"

struct Conexion {
  boost::asio::ip::tcp::socket sock;
  boost::beast::flat_buffer buf;
  unsigned version = 11;
  bool keepAlive = true;
  bool cerrar = false;       // cerrar tras esta respuesta
  bool fuera = false;        // el navegador ya no recibe
  bool cortada = false;      // la respuesta se rompió: sin trozo final
  bool esHead = false;
  bool cabecerasEnviadas = false;
  bool troceado = false;
  bool deReserva = false;    // plaza de reserva: una sola petición, solo las que no esperan a nada
  std::string cabecera;   // cabeceras ya formadas que salen con el primer trozo del cuerpo
  std::string pendiente;  // cuerpo aún no enviado

  explicit Conexion(int fd);
};

// Envía lo que falte de la respuesta: cabeceras, cuerpo pendiente y, si no se cortó, el final.
void terminarRespuesta(Intercambio& ix);

using Reloj = std::chrono::steady_clock;

// Espera a que el socket se pueda leer (o escribir) hasta `limite`. Falso si se agotó.
inline bool esperarSocket(int fd, short eventos, Reloj::time_point limite) {
  while (true) {
    const auto quedan = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Reloj::now()).count();
    if (quedan <= 0) return false;
    pollfd p{fd, eventos, 0};
    const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(quedan, 60000)));
    // Un error que no sea una señal lo dirá la lectura o la escritura que sigue.
    if (r > 0 || (r < 0 && errno != EINTR)) return true;
  }
}

// El socket de la conexión tal como lo leen y escriben Beast y Asio, pero sin esperar nunca al
// navegador más de `inactividad` por cada lectura o escritura, ni pasado `limite`.
struct FlujoConPlazo {
  Conexion& c;
  std::chrono::milliseconds inactividad;
  Reloj::time_point limite = Reloj::time_point::max();

  Reloj::time_point hasta() const { return std::min(limite, Reloj::now() + inactividad); }

  template <class Buffers>
  std::size_t read_some(const Buffers& b, boost::system::error_code& ec) {
    if (!esperarSocket(c.sock.native_handle(), POLLIN, hasta())) {
      ec = boost::asio::error::timed_out;
      return 0;
    }
    return c.sock.read_some(b, ec);
  }
  template <class Buffers>
  std::size_t write_some(const Buffers& b, boost::system::error_code& ec) {
    if (!esperarSocket(c.sock.native_handle(), POLLOUT, hasta())) {
      ec = boost::asio::error::timed_out;
      return 0;
    }
    return c.sock.write_some(b, ec);
  }
  template <class Buffers>
  std::size_t read_some(const Buffers& b) {
    boost::system::error_code ec;
    const std::size_t n = read_some(b, ec);
    if (ec) throw boost::system::system_error(ec);
    return n;
  }
  template <class Buffers>
  std::size_t write_some(const Buffers& b) {
    boost::system::error_code ec;
    const std::size_t n = write_some(b, ec);
    if (ec) throw boost::system::system_error(ec);
    return n;
  }
};

// Sin avance en tanto tiempo, el navegador se da por ido: ni lee lo que se le manda ni manda
// el cuerpo que anunció.
inline constexpr std::chrono::seconds kInactividadNavegador{60};
