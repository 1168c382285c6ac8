#include "cliente_http.h"

#include <string_view>

#include "peticion_saliente.h"

namespace {
size_t guardar(char* datos, size_t, size_t n, void* destino) {
  static_cast<RespuestaCorta*>(destino)->cuerpo.append(datos, n);
  return n;
}
size_t cortar(char*, size_t, size_t, void*) { return 0; }  // abortar al primer byte del cuerpo

// Sin leer el cuerpo, la respuesta está completa con sus cabeceras: se corta ahí mismo, así
// un cuerpo que tarda no hace agotar el límite a una respuesta que ya llegó.
size_t cortarTrasCabeceras(char* datos, size_t, size_t n, void* p) {
  auto* r = static_cast<RespuestaCorta*>(p);
  const std::string_view linea(datos, n);
  if (const long codigo = codigoDeLineaDeEstado(linea)) r->estado = codigo;
  else if ((linea == "\r\n" || linea == "\n") && r->estado >= 200) return 0;
  return n;
}
}  // namespace

std::optional<RespuestaCorta> obtener(const std::string& url, long limiteMs, bool leerCuerpo) {
  PeticionSaliente p;
  p.url = url;
  p.limiteTotalMs = limiteMs;
  Transferencia t(p);
  RespuestaCorta r;
  curl_easy_setopt(t.easy(), CURLOPT_WRITEFUNCTION, leerCuerpo ? guardar : cortar);
  curl_easy_setopt(t.easy(), CURLOPT_WRITEDATA, &r);
  if (!leerCuerpo) {
    curl_easy_setopt(t.easy(), CURLOPT_HEADERFUNCTION, cortarTrasCabeceras);
    curl_easy_setopt(t.easy(), CURLOPT_HEADERDATA, &r);
  }
  const auto c = t.realizar();
  r.estado = t.codigoRespuesta();
  if (!c || (*c != CURLE_OK && !(*c == CURLE_WRITE_ERROR && !leerCuerpo))) return std::nullopt;
  if (r.estado == 0) return std::nullopt;
  return r;
}
