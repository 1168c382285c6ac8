// Envío de las respuestas: lo que los manejadores llaman para escribir y lo que el servidor
// llama para terminar cada una.
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <ctime>

#include "conexion.h"
#include "texto.h"
#include "tipos_contenido.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {
// Un manejador que termina con menos de esto recibe Content-Length; si no, va troceado.
constexpr std::size_t kBufferAntesDeTrocear = 2048;

net::io_context& contexto() {
  static net::io_context ioc;
  return ioc;
}

std::string fechaHttp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char b[64];
  std::strftime(b, sizeof b, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return b;
}
}  // namespace

Conexion::Conexion(int fd) : sock(contexto(), tcp::v4(), fd) {}

std::optional<std::string> cabecera(const Cabeceras& cs, std::string_view nombre) {
  for (const auto& [n, v] : cs)
    if (igualesSinMayusculas(n, nombre)) return v;
  return std::nullopt;
}

void quitarCabecera(Cabeceras& cs, std::string_view nombre) {
  std::erase_if(cs, [&](const auto& par) { return igualesSinMayusculas(par.first, nombre); });
}

void ponerCabecera(Cabeceras& cs, std::string_view nombre, std::string valor) {
  for (auto& [n, v] : cs)
    if (igualesSinMayusculas(n, nombre)) {
      v = std::move(valor);
      return;
    }
  cs.emplace_back(std::string(nombre), std::move(valor));
}

void fijarEstado(Intercambio& ix, int estado) {
  if (ix.estado == 0) ix.estado = estado;
}

namespace {
bool admiteCuerpo(int estado) { return !(estado == 204 || estado == 304 || (estado >= 100 && estado < 200)); }

void escribirEnSocket(Conexion& c, const auto& buffers) {
  if (c.fuera) return;
  beast::error_code ec;
  FlujoConPlazo flujo{c, kInactividadNavegador};
  net::write(flujo, buffers, ec);
  if (ec) c.fuera = true;
}

// Envía las cabeceras. `final`: el manejador ya terminó y todo el cuerpo está en `pendiente`.
void enviarCabeceras(Intercambio& ix, bool final) {
  Conexion& c = *ix.conexion;
  if (ix.estado == 0) ix.estado = 200;
  http::response<http::empty_body> res;
  res.version(c.version);
  res.result(static_cast<unsigned>(ix.estado));
  if (res.result() == http::status::unknown) res.reason("");

  const bool conCuerpo = admiteCuerpo(ix.estado);
  if (conCuerpo && !cabecera(ix.respuesta, "Content-Type") && !c.pendiente.empty())
    ponerCabecera(ix.respuesta, "Content-Type", tipoPorContenido(c.pendiente));
  const auto largoDeclarado = cabecera(ix.respuesta, "Content-Length");
  for (const auto& [n, v] : ix.respuesta)
    if (!igualesSinMayusculas(n, "Content-Length") || conCuerpo) res.insert(n, v);
  res.set(http::field::date, fechaHttp());

  if (!conCuerpo) {
    c.pendiente.clear();
  } else if (largoDeclarado) {
    // El manejador ya dijo cuánto mide.
  } else if (final) {
    res.content_length(c.pendiente.size());
  } else if (c.version >= 11) {
    res.chunked(true);
    c.troceado = true;
  } else {
    c.cerrar = true;  // HTTP/1.0 sin longitud: el cierre marca el final
  }
  res.keep_alive(c.keepAlive && !c.cerrar);
  if (!res.keep_alive()) c.cerrar = true;

  // Se forman aquí y salen con el cuerpo (enviarPendiente): una escritura por respuesta pequeña.
  http::response_serializer<http::empty_body> sr{res};
  sr.split(true);
  beast::error_code ec;
  while (!sr.is_header_done() && !ec)
    sr.next(ec, [&](beast::error_code&, const auto& buffers) {
      for (const auto b : beast::buffers_range_ref(buffers)) c.cabecera.append(static_cast<const char*>(b.data()), b.size());
      sr.consume(beast::buffer_bytes(buffers));
    });
  if (ec) c.fuera = true;
  c.cabecerasEnviadas = true;
  if (c.esHead) c.pendiente.clear();
}

// Envía en una sola escritura las cabeceras aún no enviadas, el cuerpo pendiente y, con
// `ultimo`, el trozo final de una respuesta troceada.
void enviarPendiente(Conexion& c, bool ultimo = false) {
  const auto cab = net::buffer(c.cabecera);
  if (c.troceado && !c.pendiente.empty() && ultimo)
    escribirEnSocket(c, beast::buffers_cat(cab, http::make_chunk(net::buffer(c.pendiente)), http::make_chunk_last()));
  else if (c.troceado && !c.pendiente.empty())
    escribirEnSocket(c, beast::buffers_cat(cab, http::make_chunk(net::buffer(c.pendiente))));
  else if (c.troceado && ultimo)
    escribirEnSocket(c, beast::buffers_cat(cab, http::make_chunk_last()));
  else if (!c.cabecera.empty() || !c.pendiente.empty())
    escribirEnSocket(c, beast::buffers_cat(cab, net::buffer(c.pendiente)));
  c.cabecera.clear();
  c.pendiente.clear();
}
}  // namespace

bool escribir(Intercambio& ix, std::string_view datos) {
  Conexion& c = *ix.conexion;
  if (ix.estado == 0) ix.estado = 200;
  if (c.fuera) return false;
  if (!admiteCuerpo(ix.estado)) return true;
  if (c.cabecerasEnviadas && c.esHead) return true;
  // Con las cabeceras ya fuera y nada pendiente, sale tal cual, sin copiarlo antes.
  if (c.cabecerasEnviadas && c.cabecera.empty() && c.pendiente.empty() && !datos.empty()) {
    const auto b = net::buffer(datos.data(), datos.size());
    if (c.troceado)
      escribirEnSocket(c, http::make_chunk(b));
    else
      escribirEnSocket(c, b);
    return !c.fuera;
  }
  c.pendiente.append(datos);
  // Una petición HEAD espera al final: sus cabeceras dicen cuánto habría medido el cuerpo.
  if (!c.cabecerasEnviadas && !c.esHead && c.pendiente.size() > kBufferAntesDeTrocear) enviarCabeceras(ix, false);
  if (c.cabecerasEnviadas) enviarPendiente(c);
  return !c.fuera;
}

bool vaciar(Intercambio& ix) {
  Conexion& c = *ix.conexion;
  if (c.fuera) return false;
  if (c.esHead) return true;
  if (!c.cabecerasEnviadas) enviarCabeceras(ix, false);
  enviarPendiente(c);
  return !c.fuera;
}

int socketNavegador(const Intercambio& ix) { return ix.conexion->sock.native_handle(); }

void cortarRespuesta(Intercambio& ix) {
  Conexion& c = *ix.conexion;
  c.cortada = true;
  c.cerrar = true;
}

void terminarRespuesta(Intercambio& ix) {
  Conexion& c = *ix.conexion;
  // Cortada, ni siquiera lleva longitud: va troceada y sin el trozo final.
  if (!c.cabecerasEnviadas) enviarCabeceras(ix, !c.cortada);
  enviarPendiente(c, !c.cortada);
}

