#include "motor.h"

#include <sys/stat.h>

#include "so_otros.h"

std::optional<std::string> rutaProgramaMotor() {
  if (auto r = buscarEnPath("ollama")) return r;
  for (const auto& ruta : rutasFijasMotor()) {
    struct stat st{};
    if (::stat(ruta.c_str(), &st) == 0) return ruta;
  }
  return std::nullopt;
}
