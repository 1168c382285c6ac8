#include "motor.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "cliente_http.h"
#include "constantes.h"
#include "hilo_suelto.h"
#include "so_otros.h"

namespace {
constexpr long kLimiteSondeoMs = 1500;
constexpr int kSondeosTrasArrancar = 30;
constexpr std::chrono::milliseconds kEntreSondeos{500};
}  // namespace

std::optional<std::string> rutaProgramaMotor() {
  if (auto r = buscarEnPath("ollama")) return r;
  for (const auto& ruta : rutasFijasMotor()) {
    struct stat st{};
    if (::stat(ruta.c_str(), &st) == 0) return ruta;
  }
  return std::nullopt;
}

bool motorResponde() {
  const auto r = obtener(std::string(kUrlMotor) + "/api/version", kLimiteSondeoMs, false);
  return r && r->estado == 200;
}

bool asegurarMotor() {
  if (motorResponde()) return true;
  const auto programa = rutaProgramaMotor();
  if (!programa) return false;
  const auto pid = iniciarPrograma({*programa, "serve"});
  if (!pid) return false;
  // Solo para recogerlo cuando termine: nadie lo vuelve a iniciar. Sin hilo para ello, queda
  // sin recoger hasta que el lanzador termine, pero la comprobación sigue.
  lanzarHiloSuelto([p = *pid] { esperarPrograma(p); });
  // Otro hijo (de otra comprobación) puede ser el que conteste: cualquiera vale.
  for (int i = 0; i < kSondeosTrasArrancar; ++i) {
    std::this_thread::sleep_for(kEntreSondeos);
    if (motorResponde()) return true;
  }
  return false;
}
