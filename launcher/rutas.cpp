/*
 * Handles raw request paths. A path is split on "/" before percent-decoding, so an encoded slash
 * stays inside its segment. limpiarRuta resolves "." and ".." by their decoded value but keeps the
 * raw text of the segments it keeps.
 */
#include "rutas.h"

namespace {
int valorHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Every slash splits: "a//b/" gives {"a", "", "b", ""}, and "" gives one empty segment.
std::vector<std::string_view> partir(std::string_view ruta) {
  std::vector<std::string_view> partes;
  std::size_t inicio = 0;
  while (true) {
    const std::size_t fin = ruta.find('/', inicio);
    partes.push_back(ruta.substr(inicio, fin == std::string_view::npos ? fin : fin - inicio));
    if (fin == std::string_view::npos) break;
    inicio = fin + 1;
  }
  return partes;
}
}  // namespace

std::optional<std::string> decodificarPorciento(std::string_view crudo) {
  std::string s;
  s.reserve(crudo.size());
  for (std::size_t i = 0; i < crudo.size(); ++i) {
    if (crudo[i] != '%') {
      s += crudo[i];
      continue;
    }
    // A "%" needs two characters after it: "%4" or a trailing "%" makes the whole result nothing.
    if (i + 2 >= crudo.size()) return std::nullopt;
    const int alto = valorHex(crudo[i + 1]), bajo = valorHex(crudo[i + 2]);
    if (alto < 0 || bajo < 0) return std::nullopt;
    // "%2F" gives 2*16+15 = 47, a "/" byte.
    s += static_cast<char>(alto * 16 + bajo);
    i += 2;
  }
  return s;
}

std::optional<std::vector<std::string>> segmentosDecodificados(std::string_view rutaCruda) {
  if (!rutaCruda.empty() && rutaCruda.front() == '/') rutaCruda.remove_prefix(1);
  std::vector<std::string> segs;
  for (std::string_view parte : partir(rutaCruda)) {
    auto d = decodificarPorciento(parte);
    if (!d) return std::nullopt;
    segs.push_back(std::move(*d));
  }
  return segs;
}

std::string limpiarRuta(std::string_view rutaCruda) {
  std::string_view resto = rutaCruda;
  if (!resto.empty() && resto.front() == '/') resto.remove_prefix(1);
  std::vector<std::string_view> pila;
  for (std::string_view parte : partir(resto)) {
    const auto d = decodificarPorciento(parte);
    // A segment with a bad escape is judged by its raw text instead of failing the path.
    const std::string_view valor = d ? std::string_view(*d) : parte;
    if (valor.empty() || valor == ".") continue;
    // "%2e%2e" also counts as "..", and ".." at the root is dropped.
    if (valor == "..") {
      if (!pila.empty()) pila.pop_back();
      continue;
    }
    // The raw form is kept, so escapes in surviving segments pass through unchanged.
    pila.push_back(parte);
  }
  std::string limpia;
  for (std::string_view p : pila) {
    limpia += '/';
    limpia += p;
  }
  if (limpia.empty()) return "/";
  // "/a/b/" stays "/a/b/", while "/a/../" becomes "/" before this line is reached.
  if (!rutaCruda.empty() && rutaCruda.back() == '/') limpia += '/';
  return limpia;
}
