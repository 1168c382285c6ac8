/*
 * Parses a Range header value against a file of `tamano` bytes and clips each range to the file.
 * An empty header gives Ninguno. A missing "bytes=" prefix, a part without "-", or a bad number
 * makes the whole header Invalidos. If every part starts past the end, the result is SinSolape.
 * Otherwise it is Validos, with the ranges in header order.
 */
#include "rangos.h"

#include <charconv>

#include "texto.h"

namespace {
// Only a string made entirely of decimal digits that fits in 64 bits counts; "", "12a", "-3" and "
// 5" give nothing.
std::optional<std::uint64_t> numero(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || fin != s.data() + s.size()) return std::nullopt;
  return v;
}
}  // namespace

Rangos analizarRangos(std::string_view cabecera, std::uint64_t tamano) {
  Rangos r;
  if (cabecera.empty()) return r;
  constexpr std::string_view prefijo = "bytes=";
  // The prefix is compared case-sensitively, so "Bytes=0-9" is invalid.
  if (cabecera.substr(0, prefijo.size()) != prefijo) return {ResultadoRangos::Invalidos, {}};
  cabecera.remove_prefix(prefijo.size());
  bool sinSolape = false;
  while (true) {
    const auto coma = cabecera.find(',');
    const std::string_view parte = recortar(cabecera.substr(0, coma));
    // Empty parts such as the middle one in "0-9,,20-29" are skipped.
    if (!parte.empty()) {
      const auto guion = parte.find('-');
      if (guion == std::string_view::npos) return {ResultadoRangos::Invalidos, {}};
      const std::string_view ini = recortar(parte.substr(0, guion)), fin = recortar(parte.substr(guion + 1));
      Rango rango;
      if (ini.empty()) {
        // "-n": los últimos n bytes.
        auto n = numero(fin);
        if (!n) return {ResultadoRangos::Invalidos, {}};
        // A suffix longer than the file takes all of it: "-500" on 300 bytes gives inicio 0, largo
        // 300.
        if (*n > tamano) *n = tamano;
        rango.inicio = tamano - *n;
        rango.largo = tamano - rango.inicio;
        r.lista.push_back(rango);
      } else {
        auto i = numero(ini);
        if (!i) return {ResultadoRangos::Invalidos, {}};
        if (*i >= tamano) {
          sinSolape = true;  // este rango cae fuera; los demás aún pueden valer
        } else {
          rango.inicio = *i;
          if (fin.empty()) {
            rango.largo = tamano - rango.inicio;
          } else {
            auto f = numero(fin);
            if (!f || *i > *f) return {ResultadoRangos::Invalidos, {}};
            // The end is clipped: with 1000 bytes, "900-2000" becomes 900-999, so largo is 100.
            if (*f >= tamano) *f = tamano - 1;
            rango.largo = *f - rango.inicio + 1;
          }
          r.lista.push_back(rango);
        }
      }
    }
    if (coma == std::string_view::npos) break;
    cabecera.remove_prefix(coma + 1);
  }
  // "bytes=" with no usable part gives Ninguno, not Invalidos.
  if (r.lista.empty()) return {sinSolape ? ResultadoRangos::SinSolape : ResultadoRangos::Ninguno, {}};
  r.resultado = ResultadoRangos::Validos;
  return r;
}
