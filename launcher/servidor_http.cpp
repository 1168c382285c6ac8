// La lectura de peticiones y el bucle de cada conexión. Las respuestas salen por intercambio.cpp.
#include "servidor_http.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <exception>
#include <optional>
#include <thread>

#include "aforo.h"
#include "conexion.h"
#include "hilo_suelto.h"
#include "respuestas.h"
#include "rutas.h"
#include "seccion_cabeceras.h"
#include "texto.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {
// Un cuerpo sobrante hasta este tamaño se lee y se tira; más largo, se cierra la conexión.
constexpr std::size_t kDescartableMax = 256 * 1024;
constexpr std::size_t kTrozoLectura = 64 * 1024;
// Una conexión que no empieza su siguiente petición en este tiempo se cierra (también la nueva
// que no manda nada); empezada, la sección de cabeceras entera tiene que llegar en el plazo.
constexpr auto kEsperaEntrePeticiones = std::chrono::seconds(15);
constexpr auto kPlazoCabeceras = std::chrono::seconds(5);

// Respuesta del propio servidor a una petición mal formada; la conexión se cierra después.
void rechazar(Conexion& c, int estado, std::string_view mensaje) {
  Intercambio ix;
  ix.conexion = &c;
  c.cerrar = true;
  errorPlano(ix, estado, mensaje);
  terminarRespuesta(ix);
}

// Cierra sin perder la respuesta: lo que el navegador aún envíe se lee y se tira un momento,
// para que el núcleo no responda con RST antes de que llegue lo escrito.
void cerrarConGracia(Conexion& c) {
  beast::error_code ec;
  c.sock.shutdown(tcp::socket::shutdown_send, ec);
  const int fd = c.sock.native_handle();
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  char basura[16384];
  while (true) {
    const auto quedan =
        std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now()).count();
    if (quedan <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(quedan)) <= 0) break;
    if (::recv(fd, basura, sizeof basura, 0) <= 0) break;
  }
  c.sock.close(ec);
}

using Analizador = http::request_parser<http::buffer_body>;

// Lee hasta `limite` bytes del cuerpo. Falso si el cuerpo está mal formado.
bool leerCuerpo(Conexion& c, Analizador& p, std::size_t limite, std::string& cuerpo) {
  if (auto cl = p.content_length()) cuerpo.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*cl, limite)));
  // Beast lee lo que quepa en el búfer de la conexión (512 bytes tras las cabeceras): sin
  // agrandarlo, un cuerpo de 100 MiB serían 200.000 lecturas del socket.
  c.buf.reserve(kTrozoLectura);
  while (!p.is_done() && cuerpo.size() < limite) {
    const std::size_t antes = cuerpo.size();
    const std::size_t quiero = std::min(limite - antes, kTrozoLectura);
    cuerpo.resize(antes + quiero);
    p.get().body().data = cuerpo.data() + antes;
    p.get().body().size = quiero;
    beast::error_code ec;
    FlujoConPlazo flujo{c, kInactividadNavegador};
    http::read(flujo, c.buf, p, ec);
    if (ec == http::error::need_buffer) ec = {};
    cuerpo.resize(antes + quiero - p.get().body().size);
    if (ec) return false;
  }
  return true;
}

// Lee y tira el resto de un cuerpo pequeño; falso si no se pudo (y entonces hay que cerrar).
bool descartarCuerpo(Conexion& c, Analizador& p) {
  if (p.is_done()) return true;
  if (auto cl = p.content_length_remaining(); cl && *cl > kDescartableMax) return false;
  std::string tirar;
  std::size_t total = 0;
  while (!p.is_done()) {
    tirar.clear();
    if (!leerCuerpo(c, p, kTrozoLectura, tirar)) return false;
    total += tirar.size();
    if (total > kDescartableMax) return false;
  }
  return true;
}

// Trae al búfer la sección de cabeceras entera, o hasta saber que se rechaza. Nada si la
// conexión se cerró (o se desalojó) sin dejar nada que juzgar; SinTerminar si se agotó el plazo.
// Mientras espera, la conexión se puede desalojar para hacer sitio a otra.
std::optional<SeccionCabeceras> traerCabeceras(Conexion& c, bool& sinTerminar) {
  std::optional<EsperaDesalojable> desalojable;
  if (!c.deReserva) desalojable.emplace(c.sock.native_handle());
  auto limite = Reloj::now() + (c.buf.size() > 0 || c.deReserva ? kPlazoCabeceras : kEsperaEntrePeticiones);
  while (true) {
    const auto juicio = examinarCabeceras({static_cast<const char*>(c.buf.data().data()), c.buf.size()});
    if (juicio != SeccionCabeceras::Incompleta) return juicio;
    if (!esperarSocket(c.sock.native_handle(), POLLIN, limite)) {
      sinTerminar = c.buf.size() > 0;
      return std::nullopt;
    }
    const bool primeros = c.buf.size() == 0;
    beast::error_code ec;
    const std::size_t n = c.sock.read_some(c.buf.prepare(16384), ec);
    c.buf.commit(n);
    if (primeros && n > 0) limite = Reloj::now() + kPlazoCabeceras;
    if (ec) return c.buf.size() > 0 ? std::optional(SeccionCabeceras::Completa) : std::nullopt;  // lo juzga Beast
  }
}

// Peticiones ambiguas o mal formadas no llegan a ningún manejador.
bool bienFormada(const Analizador& p, Peticion& pet, unsigned version) {
  const auto& req = p.get();
  int hosts = 0;
  for (const auto& [nombre, valor] : pet.cabeceras) hosts += igualesSinMayusculas(nombre, "Host");
  const bool teSinTrocear = req.count(http::field::transfer_encoding) > 0 && !p.chunked();
  // Content-Length repetido, aunque sea con el mismo valor ("5, 5" o dos líneas), también.
  const auto longitudes = req.count(http::field::content_length);
  const bool longitudDoble =
      longitudes > 1 ||
      (longitudes == 1 && req[http::field::content_length].find_first_not_of("0123456789") != std::string_view::npos);
  if (hosts > 1 || (hosts == 0 && version >= 11) || teSinTrocear || longitudDoble || pet.ruta.empty() ||
      pet.ruta.front() != '/')
    return false;
  auto segmentos = segmentosDecodificados(pet.ruta);
  if (!segmentos) return false;
  pet.segmentos = std::move(*segmentos);
  return true;
}

// Lee las cabeceras de la siguiente petición. Falso si no hay petición que atender: la conexión
// se cerró, o la petición ya se rechazó.
bool leerPeticion(Conexion& c, Analizador& p, Peticion& pet) {
  bool sinTerminar = false;
  const auto seccion = traerCabeceras(c, sinTerminar);
  if (sinTerminar) rechazar(c, 408, "408 Request Timeout");
  if (!seccion) return false;
  switch (*seccion) {
    case SeccionCabeceras::MalFormada:
      rechazar(c, 400, "400 Bad Request");
      return false;
    case SeccionCabeceras::LineaPeticionLarga:
      rechazar(c, 414, "414 URI Too Long");
      return false;
    case SeccionCabeceras::CampoLargo:
    case SeccionCabeceras::Demasiada:
      rechazar(c, 431, "431 Request Header Fields Too Large");
      return false;
    case SeccionCabeceras::Incompleta:
    case SeccionCabeceras::Completa:
      break;
  }
  beast::error_code ec;
  FlujoConPlazo flujo{c, kInactividadNavegador, Reloj::now() + kPlazoCabeceras};
  http::read_header(flujo, c.buf, p, ec);
  if (ec == http::error::end_of_stream || ec == net::error::eof || ec == net::error::connection_reset) return false;
  if (ec) {
    rechazar(c, ec == http::error::header_limit ? 431 : 400,
             ec == http::error::header_limit ? "431 Request Header Fields Too Large" : "400 Bad Request");
    return false;
  }

  const auto& req = p.get();
  c.version = req.version();
  c.keepAlive = req.keep_alive();
  pet.metodo = std::string(req.method_string());
  pet.destino = std::string(req.target());
  for (const auto& campo : req) pet.cabeceras.emplace_back(std::string(campo.name_string()), std::string(campo.value()));
  const auto q = pet.destino.find('?');
  pet.ruta = pet.destino.substr(0, q);
  if (q != std::string::npos) {
    pet.consulta = pet.destino.substr(q + 1);
    pet.tieneConsulta = true;
  }
  if (!bienFormada(p, pet, c.version)) {
    rechazar(c, 400, "400 Bad Request");
    return false;
  }
  return true;
}

// Lee el cuerpo hasta el límite de la ruta. Lo que quede nunca se lee como otra petición: o se
// tira o se cierra la conexión. Falso si el cuerpo está mal formado (ya rechazado) o el
// navegador se fue.
bool leerCuerpoDePeticion(Conexion& c, Analizador& p, std::size_t limite, Peticion& pet) {
  const bool esperaContinuar = igualesSinMayusculas(cabecera(pet.cabeceras, "Expect").value_or(""), "100-continue");
  if (!p.is_done() && limite > 0) {
    if (esperaContinuar && c.version >= 11) {
      http::response<http::empty_body> continuar{http::status::continue_, 11};
      beast::error_code ec;
      FlujoConPlazo flujo{c, kInactividadNavegador};
      http::write(flujo, continuar, ec);
      if (ec) return false;
    }
    if (!leerCuerpo(c, p, limite, pet.cuerpo)) {
      rechazar(c, 400, "400 Bad Request");
      return false;
    }
    pet.cuerpoCortado = !p.is_done();
  }
  if (!p.is_done()) {
    const bool sinEnviar = esperaContinuar && limite == 0;
    if (sinEnviar || pet.cuerpoCortado || !descartarCuerpo(c, p)) c.cerrar = true;
  }
  return true;
}

// Un manejador que falla antes de enviar nada deja un 500; después, solo queda cortar.
void despachar(Intercambio& ix, Manejador manejar) {
  Conexion& c = *ix.conexion;
  try {
    manejar(ix);
  } catch (const std::exception&) {
    if (!c.cabecerasEnviadas) {
      ix.respuesta.clear();
      ix.estado = 0;
      c.pendiente.clear();
      errorPlano(ix, 500, "500 Internal Server Error");
    }
    c.cerrar = true;
  }
  terminarRespuesta(ix);
}

// Atiende una petición de la conexión. Falso si no queda nada más que atender en ella.
bool atenderPeticion(Conexion& c, Enrutador enrutar) {
  Analizador p;
  p.header_limit(kLimiteCabeceras);
  p.body_limit(boost::none);
  c.cabecerasEnviadas = c.troceado = c.cortada = c.esHead = false;
  c.cabecera.clear();
  c.pendiente.clear();
  Intercambio ix;
  ix.conexion = &c;
  if (!leerPeticion(c, p, ix.peticion)) return false;
  if (c.deReserva) {
    // Solo lo que se contesta al momento y sin cuerpo que esperar: así la reserva no se llena
    // con peticiones lentas como las plazas normales.
    const bool inmediata = ix.peticion.ruta == "/app/latido" || ix.peticion.ruta == "/app/info";
    if (!inmediata || !p.is_done()) {
      rechazar(c, 503, "503 Service Unavailable");
      return false;
    }
    c.cerrar = true;
  }
  c.esHead = ix.peticion.metodo == "HEAD";
  const Destino destino = enrutar(ix);
  if (!leerCuerpoDePeticion(c, p, destino.limiteCuerpo, ix.peticion)) return false;
  despachar(ix, destino.manejar);
  return !c.cerrar && !c.fuera;
}
}  // namespace

void atenderConexion(int fd, Enrutador enrutar, bool deReserva) {
  Conexion c(fd);
  c.deReserva = deReserva;
  // Nada de lo que mande el otro lado puede terminar el proceso: cualquier excepción (un campo
  // que Beast no puede guardar, memoria) acaba solo con esta conexión.
  try {
    while (atenderPeticion(c, enrutar)) {
    }
  } catch (...) {
    c.cerrar = true;
    if (!c.cabecerasEnviadas && !c.fuera) {
      c.cabecera.clear();
      c.pendiente.clear();
      try {
        rechazar(c, 500, "500 Internal Server Error");
      } catch (...) {
      }
    }
  }
  if (c.cerrar && !c.fuera)
    cerrarConGracia(c);
  else {
    beast::error_code ec;
    c.sock.close(ec);
  }
}

int escucharEnBucleLocal(int puerto) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);  // los programas que se lanzan no heredan la escucha
  const int si = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_port = htons(static_cast<uint16_t>(puerto));
  dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

namespace {
// Con todas las plazas, también las de reserva, atendiendo peticiones: un 503 sin esperar a nada (quien acepta no puede
// bloquearse) y se cierra.
void rechazarSinSitio(int fd) {
  static constexpr std::string_view kRespuesta =
      "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\n"
      "X-Content-Type-Options: nosniff\r\nRetry-After: 1\r\nConnection: close\r\nContent-Length: 24\r\n\r\n"
      "503 Service Unavailable\n";
  ::send(fd, kRespuesta.data(), kRespuesta.size(), MSG_DONTWAIT);
  ::shutdown(fd, SHUT_WR);
  // Lo que ya mandó se lee y se tira: cerrar con datos sin leer enviaría RST y perdería el 503.
  char basura[4096];
  while (::recv(fd, basura, sizeof basura, MSG_DONTWAIT) > 0) {
  }
  ::close(fd);
}
}  // namespace

void servir(int descriptorEscucha, Enrutador enrutar) {
  while (true) {
#ifdef __linux__
    // Con CLOEXEC ya al aceptar: un programa lanzado a la vez desde otro hilo no hereda el socket.
    const int fd = ::accept4(descriptorEscucha, nullptr, nullptr, SOCK_CLOEXEC);
#else
    const int fd = ::accept(descriptorEscucha, nullptr, nullptr);
#endif
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE || errno == ENOBUFS ||
          errno == ENOMEM) {
        if (errno != EINTR && errno != ECONNABORTED) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      return;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    const int si = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &si, sizeof si);
#ifdef SO_NOSIGPIPE
    ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &si, sizeof si);
#endif
    const Plaza plaza = entrarConexion(fd);
    if (plaza == Plaza::Ninguna) {
      rechazarSinSitio(fd);
      continue;
    }
    // Sin hilo para ella (límite de hilos del usuario), esta conexión se cierra y se sigue sirviendo.
    if (!lanzarHiloSuelto([fd, enrutar, plaza] {
          atenderConexion(fd, enrutar, plaza == Plaza::Reserva);
          salirConexion(-1, plaza);
        })) {
      salirConexion(fd, plaza);
      ::close(fd);
    }
  }
}
