#include "enrutador.h"

#include <string_view>
#include <vector>

#include "manejadores.h"
#include "respuestas.h"
#include "rutas.h"

namespace {
bool empiezaPor(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

struct RutaExacta {
  std::vector<std::string_view> segmentos;
  void (*manejar)(Intercambio&);
  std::size_t limiteCuerpo;
};

// Sin cuerpo que leer, basta un poco para no cortar peticiones pequeñas sin necesidad.
constexpr std::size_t kCuerpoPequeno = 64 * 1024;

const std::vector<RutaExacta>& rutasExactas() {
  static const std::vector<RutaExacta> tabla = {
      {{"app", "cuenta", "vincular"}, manejarVincular, 0},
      {{"app", "cuenta", "estado"}, manejarEstadoCuenta, 0},
      {{"app", "cuenta", "salir"}, manejarSalirCuenta, 0},
      {{"app", "info"}, manejarInfo, 0},
      {{"app", "arrancar-motor"}, manejarArrancarMotor, 0},
      {{"app", "latido"}, manejarLatido, 0},
      {{"app", "salir"}, manejarSalir, 0},
  };
  return tabla;
}

struct Subarbol {
  std::string_view raiz;
  void (*manejar)(Intercambio&);
  std::size_t limiteCuerpo;
};

const std::vector<Subarbol>& subarboles() {
  static const std::vector<Subarbol> tabla = {
      {"api", manejarMotor, 104857600},
      {"nube", manejarNube, 25165824},
  };
  return tabla;
}

// Qué ruta atiende estos segmentos (ya decodificados).
struct Destino {
  void (*manejar)(Intercambio&);
  std::size_t limiteCuerpo;
};

Destino buscar(const std::vector<std::string>& segs) {
  for (const auto& s : subarboles())
    if (segs.size() >= 2 && segs[0] == s.raiz) return {s.manejar, s.limiteCuerpo};
  for (const auto& r : rutasExactas()) {
    if (segs.size() != r.segmentos.size()) continue;
    bool igual = true;
    for (std::size_t i = 0; i < segs.size() && igual; ++i) igual = segs[i] == r.segmentos[i];
    if (igual) return {r.manejar, r.limiteCuerpo};
  }
  return {manejarArchivos, 0};
}
}  // namespace

bool peticionLocal(const Peticion& pet) {
  const std::string host = cabecera(pet.cabeceras, "Host").value_or("");
  if (!empiezaPor(host, "127.0.0.1:") && !empiezaPor(host, "localhost:")) return false;
  const std::string origen = cabecera(pet.cabeceras, "Origin").value_or("");
  return origen.empty() || origen == "http://" + host;
}

std::optional<std::string> redireccionDeRuta(const Peticion& pet) {
  const std::string consulta = pet.tieneConsulta ? "?" + pet.consulta : "";
  const std::string limpia = limpiarRuta(pet.ruta);
  if (limpia != pet.ruta) return limpia + consulta;
  const auto segs = segmentosDecodificados(pet.ruta);
  if (segs && segs->size() == 1)
    for (const auto& s : subarboles())
      if ((*segs)[0] == s.raiz) return pet.ruta + "/" + consulta;
  return std::nullopt;
}

std::size_t limiteCuerpo(const Peticion& pet) {
  if (!peticionLocal(pet) || redireccionDeRuta(pet)) return 0;
  const auto segs = segmentosDecodificados(pet.ruta);
  if (!segs) return 0;
  const std::size_t limite = buscar(*segs).limiteCuerpo;
  return limite ? limite : kCuerpoPequeno;
}

void soloLocal(Intercambio& ix) {
  if (!peticionLocal(ix.peticion)) {
    errorPlano(ix, 403, "prohibido");
    return;
  }
  ponerCabecera(ix.respuesta, "X-Content-Type-Options", "nosniff");
  ponerCabecera(ix.respuesta, "X-Frame-Options", "DENY");
  if (auto destino = redireccionDeRuta(ix.peticion)) {
    redirigir(ix, *destino);
    return;
  }
  const auto segs = segmentosDecodificados(ix.peticion.ruta);
  buscar(*segs).manejar(ix);
}
