// Fuzzer de las rutas: limpieza, decodificación, rangos y tipos por contenido.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rangos.h"
#include "rutas.h"
#include "tipos_contenido.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const std::string_view entrada(reinterpret_cast<const char*>(datos), n);
  const std::string limpia = limpiarRuta(entrada);
  // La forma limpia empieza por "/", no tiene barras dobles y limpiarla otra vez no la cambia.
  if (limpia.empty() || limpia.front() != '/' || limpia.find("//") != std::string::npos) std::abort();
  if (limpiarRuta(limpia) != limpia) std::abort();
  if (auto segs = segmentosDecodificados(entrada))
    for (const auto& s : *segs)
      if (s.size() > n) std::abort();
  decodificarPorciento(entrada);
  const Rangos r = analizarRangos(entrada, 1000);
  for (const auto& x : r.lista)
    if (x.inicio + x.largo > 1000) std::abort();
  tipoPorContenido(entrada);
  return 0;
}
