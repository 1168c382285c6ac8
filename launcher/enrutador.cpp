#include "enrutador.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "manejadores.h"
#include "respuestas.h"
#include "rutas.h"

namespace {
// Sin cuerpo que leer, basta un poco para no cortar peticiones pequeñas sin necesidad.
constexpr std::size_t kCuerpoPequeno = 64 * 1024;

struct Ruta {
  std::vector<std::string_view> segmentos;  // los de la ruta exacta, o solo la raíz de un subárbol
  bool subarbol;
  Manejador manejar;
  std::size_t limiteCuerpo;  // 0: el pequeño
  std::string_view metodo;   // el único admitido; vacío: todos
};

const std::vector<Ruta>& rutas() {
  static const std::vector<Ruta> tabla = {
      {{"api"}, true, manejarMotor, 104857600, ""},
      {{"nube"}, true, manejarNube, 25165824, ""},
      {{"app", "cuenta", "vincular"}, false, manejarVincular, 0, "POST"},
      {{"app", "cuenta", "estado"}, false, manejarEstadoCuenta, 0, "GET"},
      {{"app", "cuenta", "salir"}, false, manejarSalirCuenta, 0, "POST"},
      {{"app", "info"}, false, manejarInfo, 0, ""},
      {{"app", "latido"}, false, manejarLatido, 0, ""},
      {{"app", "arrancar-motor"}, false, manejarArrancarMotor, 0, "GET"},
      {{"app", "salir"}, false, manejarSalir, 0, "POST"},
  };
  return tabla;
}

// La ruta que atiende estos segmentos, o nada (el árbol de archivos).
const Ruta* buscar(const std::vector<std::string>& segs) {
  for (const auto& r : rutas()) {
    if (r.subarbol ? segs.size() < 2 : segs.size() != r.segmentos.size()) continue;
    if (std::equal(r.segmentos.begin(), r.segmentos.end(), segs.begin())) return &r;
  }
  return nullptr;
}

// Respuestas que la resolución ya deja decididas.
void prohibir(Intercambio& ix) { errorPlano(ix, 403, "prohibido"); }
void metodoNoPermitido(Intercambio& ix) { errorPlano(ix, 405, ""); }
void yaRedirigida(Intercambio&) {}
}  // namespace

bool peticionLocal(const Peticion& pet) {
  const std::string host = cabecera(pet.cabeceras, "Host").value_or("");
  if (!host.starts_with("127.0.0.1:") && !host.starts_with("localhost:")) return false;
  const std::string origen = cabecera(pet.cabeceras, "Origin").value_or("");
  if (!origen.empty() && origen != "http://" + host) return false;
  // Las imágenes, scripts y fetch no-cors de otra web no llevan Origin, pero el navegador dice
  // de dónde vienen: solo pasan las de esta misma página o las que el usuario escribió.
  const auto sitio = cabecera(pet.cabeceras, "Sec-Fetch-Site");
  return !sitio || *sitio == "same-origin" || *sitio == "none";
}

std::optional<std::string> redireccionDeRuta(const Peticion& pet) {
  const std::string consulta = pet.tieneConsulta ? "?" + pet.consulta : "";
  const std::string limpia = limpiarRuta(pet.ruta);
  if (limpia != pet.ruta) return limpia + consulta;
  if (pet.segmentos.size() == 1)
    for (const auto& r : rutas())
      if (r.subarbol && pet.segmentos[0] == r.segmentos[0]) return pet.ruta + "/" + consulta;
  return std::nullopt;
}

Destino enrutar(Intercambio& ix) {
  const Peticion& pet = ix.peticion;
  // Lo rechazado, redirigido o con otro método no lee su cuerpo: el servidor lo tira o cierra.
  if (!peticionLocal(pet)) return {prohibir, 0};
  ponerCabecera(ix.respuesta, "X-Content-Type-Options", "nosniff");
  ponerCabecera(ix.respuesta, "X-Frame-Options", "DENY");
  if (auto destino = redireccionDeRuta(pet)) {
    redirigir(ix, *destino);
    return {yaRedirigida, 0};
  }
  const Ruta* r = buscar(pet.segmentos);
  if (!r) return {manejarArchivos, kCuerpoPequeno};
  if (!r->metodo.empty() && pet.metodo != r->metodo) return {metodoNoPermitido, 0};
  return {r->manejar, r->limiteCuerpo ? r->limiteCuerpo : kCuerpoPequeno};
}
