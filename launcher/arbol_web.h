#pragma once
// El árbol web incrustado al compilar: rutas relativas ("fuentes/OFL.txt"), contenido y, en los
// archivos de texto, su copia gzip (vacía en los demás).
#include <string_view>
#include <vector>

struct ArchivoWeb {
  std::string_view ruta;
  std::string_view datos;
  std::string_view gzip;
};

const std::vector<ArchivoWeb>& archivosWeb();
