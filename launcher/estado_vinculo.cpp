#include "estado_vinculo.h"

#include <map>
#include <mutex>

#include "almacen_token.h"
#include "vinculo.h"

namespace {
struct Estado {
  std::mutex cerrojo;
  std::string texto = "nada";
  std::uint64_t ultimoIntento = 0;
};

Estado& estado() {
  static Estado e;
  return e;
}
}  // namespace

std::string estadoVinculo() {
  std::lock_guard g(estado().cerrojo);
  return estado().texto;
}

void fijarEstadoVinculo(std::string_view texto) {
  std::lock_guard g(estado().cerrojo);
  estado().texto = texto;
}

std::uint64_t empezarIntentoVinculo() {
  std::lock_guard g(estado().cerrojo);
  estado().texto = "pendiente";
  return ++estado().ultimoIntento;
}

bool tratarSondeo(std::uint64_t intento, std::string_view cuerpo, const AccionesToken& acciones) {
  auto m = miembrosSinMayusculas(cuerpo, {"estado", "token"}).value_or(std::map<std::string, std::string>{});
  Estado& e = estado();
  if (m["estado"] == "ok") {
    bool guardado;
    {
      // El token se guarda con el cerrojo tomado; si no se pudo, el estado sigue "pendiente".
      std::lock_guard g(e.cerrojo);
      guardado = acciones.guardar(m["token"]);
      if (guardado) e.texto = "ok";
    }
    // Un token emitido que nadie guarda seguiría valiendo en la nube: se revoca. Uno con
    // caracteres de control no puede ir en una cabecera.
    if (!guardado && !m["token"].empty() && tokenAceptable(m["token"])) acciones.revocar(m["token"]);
    return true;
  }
  if (m["estado"] == "caducado") {
    std::lock_guard g(e.cerrojo);
    if (intento == e.ultimoIntento) e.texto = "caducado";
    return true;
  }
  return false;
}
