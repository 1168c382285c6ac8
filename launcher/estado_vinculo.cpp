#include "estado_vinculo.h"

#include <condition_variable>
#include <map>
#include <mutex>

#include "almacen_token.h"
#include "vinculo.h"

namespace {
struct Estado {
  std::mutex cerrojo;
  std::condition_variable cambioDeIntento;
  std::string texto = "nada";
  std::string motivo;  // con "error": por qué, para la página
  std::uint64_t ultimoIntento = 0;
};

constexpr std::string_view kNoSeGuardo = "No se pudo guardar la conexión en este equipo. Inténtalo de nuevo.";

Estado& estado() {
  static Estado e;
  return e;
}
}  // namespace

std::string estadoVinculo() {
  std::lock_guard g(estado().cerrojo);
  return estado().texto;
}

std::string motivoVinculo() {
  std::lock_guard g(estado().cerrojo);
  return estado().motivo;
}

void fijarEstadoVinculo(std::string_view texto) {
  std::lock_guard g(estado().cerrojo);
  estado().texto = texto;
  estado().motivo.clear();
}

std::uint64_t empezarIntentoVinculo() {
  std::uint64_t intento;
  {
    std::lock_guard g(estado().cerrojo);
    estado().texto = "pendiente";
    estado().motivo.clear();
    intento = ++estado().ultimoIntento;
  }
  estado().cambioDeIntento.notify_all();
  return intento;
}

bool esperarSiguienteSondeo(std::uint64_t intento, std::chrono::milliseconds espera) {
  Estado& e = estado();
  std::unique_lock g(e.cerrojo);
  return !e.cambioDeIntento.wait_for(g, espera, [&] { return e.ultimoIntento != intento; });
}

bool tratarSondeo(std::uint64_t intento, std::string_view cuerpo, const AccionesToken& acciones) {
  auto m = miembrosSinMayusculas(cuerpo, {"estado", "token"}).value_or(std::map<std::string, std::string>{});
  Estado& e = estado();
  if (m["estado"] == "ok") {
    bool guardado = false;
    {
      // El token se guarda con el cerrojo tomado, y solo el del intento en curso: el de un código
      // anterior (que el usuario ya no ve) no sustituye al que está confirmando. Si no se pudo
      // guardar, la página lo dice en vez de seguir esperando.
      std::lock_guard g(e.cerrojo);
      if (intento == e.ultimoIntento) {
        guardado = acciones.guardar(m["token"]);
        e.texto = guardado ? "ok" : "error";
        if (!guardado) e.motivo = kNoSeGuardo;
      }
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
  std::lock_guard g(e.cerrojo);
  return intento != e.ultimoIntento;
}
