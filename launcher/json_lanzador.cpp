#include "json_lanzador.h"

std::string jsonLanzador(const nlohmann::json& valor) {
  // nlohmann::json guarda los objetos ordenados por nombre; dump() sin sangría no deja espacios.
  const std::string crudo = valor.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string s;
  s.reserve(crudo.size() + 16);
  // Fuera de las cadenas no aparecen estos caracteres, así que basta con sustituirlos donde estén.
  for (std::size_t i = 0; i < crudo.size(); ++i) {
    const char c = crudo[i];
    if (c == '<') s += "\\u003c";
    else if (c == '>') s += "\\u003e";
    else if (c == '&') s += "\\u0026";
    else if (c == '\xE2' && i + 2 < crudo.size() && crudo[i + 1] == '\x80' &&
             (crudo[i + 2] == '\xA8' || crudo[i + 2] == '\xA9')) {
      // U+2028 y U+2029 rompen el JavaScript anterior a ES2019.
      s += crudo[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else s += c;
  }
  s += '\n';
  return s;
}
