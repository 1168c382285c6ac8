#pragma once
// Ajustes del proceso: se escriben durante el arranque, antes de servir, y luego solo se leen.
#include <optional>
#include <string>

struct Ajustes {
  std::string urlNube;      // esquema://anfitrión[:puerto], sin "/" final
  bool sinNavegador = false;
  std::string urlLanzador;  // "http://127.0.0.1:<puerto>"
};

Ajustes& ajustes();

// El valor de BRISEL_WEB_NUBE ya normalizado, o nada si no sirve (vacío, ilegible o sin anfitrión).
std::optional<std::string> normalizarUrlNube(const std::string& valor);
