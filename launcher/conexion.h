#pragma once
// Una conexión del servidor HTTP: su socket, lo leído y el estado de la respuesta en curso.
// La comparten la lectura de peticiones (servidor_http.cpp) y el envío de respuestas
// (intercambio.cpp); nadie más la ve.
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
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
  std::string cabecera;   // cabeceras ya formadas que salen con el primer trozo del cuerpo
  std::string pendiente;  // cuerpo aún no enviado

  explicit Conexion(int fd);
};

// Envía lo que falte de la respuesta: cabeceras, cuerpo pendiente y, si no se cortó, el final.
void terminarRespuesta(Intercambio& ix);
