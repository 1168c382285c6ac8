#pragma once
// Comparaciones de texto ASCII sin distinguir mayúsculas (nombres de cabecera, miembros JSON) y el
// recorte de los espacios de los lados.
#include <cctype>
#include <string_view>

inline bool igualesSinMayusculas(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

inline bool empiezaSinMayusculas(std::string_view s, std::string_view prefijo) {
  return s.size() >= prefijo.size() && igualesSinMayusculas(s.substr(0, prefijo.size()), prefijo);
}

// Sin espacios, tabuladores ni saltos de línea a los lados (valores de cabecera, partes de una lista).
inline std::string_view recortar(std::string_view s) {
  constexpr std::string_view blancos = " \t\r\n";
  while (!s.empty() && blancos.find(s.front()) != std::string_view::npos) s.remove_prefix(1);
  while (!s.empty() && blancos.find(s.back()) != std::string_view::npos) s.remove_suffix(1);
  return s;
}
