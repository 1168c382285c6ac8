/*
 * Decides whether an Accept-Encoding list admits gzip. aceptaGzip splits the list on commas and
 * takes each element's name, and admitido looks through that element's parameters for q, which
 * peso turns into thousandths. The first gzip or x-gzip entry decides; if there is none, the first
 * "*" entry does.
 */
#include "codificacion.h"

#include <optional>

#include "texto.h"

namespace {
// El peso en milésimas: "1", "0.5", "0.001", "1.000"; nada si está mal escrito.
std::optional<int> peso(std::string_view q) {
  if (q.empty() || (q[0] != '0' && q[0] != '1')) return std::nullopt;
  int milesimas = (q[0] - '0') * 1000;
  if (q.size() == 1) return milesimas;
  // At most three decimals: "1.000" is five characters and passes, while "0.0005" is six and is
  // rejected.
  if (q[1] != '.' || q.size() > 5) return std::nullopt;
  int escala = 100;
  for (char c : q.substr(2)) {
    if (c < '0' || c > '9') return std::nullopt;
    milesimas += (c - '0') * escala;
    escala /= 10;
  }
  // A leading 1 with nonzero decimals goes over 1000: "1.5" gives 1000 + 500 = 1500 and is
  // rejected.
  if (milesimas > 1000) return std::nullopt;
  return milesimas;
}

// Si un elemento "nombre;q=0.5;otro=x" pesa más que 0; un peso mal escrito cuenta como 0.
bool admitido(std::string_view parametros) {
  while (!parametros.empty()) {
    const auto puntoYComa = parametros.find(';');
    const std::string_view parametro = recortar(parametros.substr(0, puntoYComa));
    if (const auto igual = parametro.find('='); igual != std::string_view::npos &&
                                                  igualesSinMayusculas(recortar(parametro.substr(0, igual)), "q"))
      return peso(recortar(parametro.substr(igual + 1))).value_or(0) > 0;
    if (puntoYComa == std::string_view::npos) break;
    parametros.remove_prefix(puntoYComa + 1);
  }
  // An element without q weighs 1 and is admitted.
  return true;
}
}  // namespace

bool aceptaGzip(std::string_view lista) {
  std::optional<bool> nombrado, comodin;
  while (true) {
    const auto coma = lista.find(',');
    const std::string_view elemento = lista.substr(0, coma);
    const auto puntoYComa = elemento.find(';');
    const std::string_view nombre = recortar(elemento.substr(0, puntoYComa));
    const std::string_view parametros = puntoYComa == std::string_view::npos ? "" : elemento.substr(puntoYComa + 1);
    // Si se nombra varias veces, vale la primera.
    if ((igualesSinMayusculas(nombre, "gzip") || igualesSinMayusculas(nombre, "x-gzip")) && !nombrado)
      nombrado = admitido(parametros);
    else if (nombre == "*" && !comodin)
      comodin = admitido(parametros);
    if (coma == std::string_view::npos) break;
    lista.remove_prefix(coma + 1);
  }
  // "*;q=0.5, gzip;q=0" sets nombrado to false, so it returns false even though the wildcard is
  // admitted.
  return nombrado.value_or(comodin.value_or(false));
}
