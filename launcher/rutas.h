#pragma once
// Rutas de las peticiones: decodificación de segmentos y forma limpia.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Decodifica %XX; nada si hay un escape mal formado.
std::optional<std::string> decodificarPorciento(std::string_view crudo);

// Segmentos de una ruta cruda, cada uno decodificado ("%2F" no separa).
// La ruta "/a/b/" da {"a", "b", ""}. Nada si algún escape está mal formado.
std::optional<std::vector<std::string>> segmentosDecodificados(std::string_view rutaCruda);

// La ruta cruda en forma limpia: sin segmentos "." ni "..", sin barras dobles, empezando por "/",
// con la "/" final conservada. Una ruta ya limpia vuelve igual.
std::string limpiarRuta(std::string_view rutaCruda);
