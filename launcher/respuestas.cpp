/*
 * Helpers that fill the response with a plain-text error, a 301 to a given location, or a bodiless
 * 204.
 */
#include "respuestas.h"

void errorPlano(Intercambio& ix, int estado, std::string_view mensaje) {
  // A length set earlier would not match the error body.
  quitarCabecera(ix.respuesta, "Content-Length");
  ponerCabecera(ix.respuesta, "Content-Type", "text/plain; charset=utf-8");
  ponerCabecera(ix.respuesta, "X-Content-Type-Options", "nosniff");
  fijarEstado(ix, estado);
  std::string cuerpo(mensaje);
  cuerpo += '\n';
  escribir(ix, cuerpo);
}

void redirigir(Intercambio& ix, const std::string& ubicacion) {
  ponerCabecera(ix.respuesta, "Location", ubicacion);
  fijarEstado(ix, 301);
}

void sinContenido(Intercambio& ix) { fijarEstado(ix, 204); }
