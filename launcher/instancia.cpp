/*
 * Recognises another running launcher on a port by fetching its /app/info and matching the JSON
 * "app" member against kIdAplicacion.
 */
#include "instancia.h"

#include <nlohmann/json.hpp>
#include <string>

#include "cliente_http.h"
#include "constantes.h"

bool respuestaEsNuestra(std::string_view cuerpo) {
  // Parsing without exceptions: a malformed body yields a discarded value, which fails is_object.
  const auto j = nlohmann::json::parse(cuerpo, nullptr, false);
  if (!j.is_object()) return false;
  const auto app = j.find("app");
  return app != j.end() && app->is_string() && app->get<std::string>() == kIdAplicacion;
}

bool esInstanciaNuestra(int puerto) {
  const auto r = obtener("http://127.0.0.1:" + std::to_string(puerto) + "/app/info", 700);
  return r && respuestaEsNuestra(r->cuerpo);
}
