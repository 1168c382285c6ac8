#pragma once
// El árbol web incrustado al compilar: rutas relativas ("fuentes/OFL.txt") y contenido.
#include <string_view>
#include <vector>

struct ArchivoWeb {
  std::string_view ruta;
  std::string_view datos;
};

const std::vector<ArchivoWeb>& archivosWeb();
