// Proxy /nube/: reenvía a Brisel Nube los nombres permitidos con la identidad del equipo
// (nunca las cabeceras del navegador) y devuelve la respuesta a trozos.
#include <array>
#include <string>
#include <string_view>

#include "ajustes.h"
#include "almacen_token.h"
#include "cliente_nube.h"
#include "constantes.h"
#include "manejadores.h"
#include "reenvio.h"
#include "respuestas.h"
#include "so_otros.h"

namespace {
// Lo único que la página puede pedir a la nube desde el escritorio: ruta entera, tal cual.
constexpr std::array<std::string_view, 18> kPermitidos = {
    "info",     "chat",      "votar",        "suscribir", "portal",    "titulo",
    "perfil",   "regalos",   "canjear",      "rol",       "comprar",   "preferencias",
    "facturas", "historial", "dev",          "cuenta/borrar", "compartir", "memoria",
};

constexpr std::size_t kTrozoNube = 8192;

// Sin respuesta de la nube, la página lee "info" como nube no disponible y el resto como error.
constexpr std::string_view kInfoSinConexion = R"({"disponible":false})";
constexpr std::string_view kSinConexion =
    "{\"error\":\"No hay conexión con Brisel Nube. Comprueba tu internet o usa el modo Privado.\"}\n";

bool permitido(std::string_view nombre) {
  for (auto p : kPermitidos)
    if (p == nombre) return true;
  return false;
}

// La ruta decodificada sin "/nube/": los segmentos vuelven a unirse con "/".
std::string nombrePedido(const std::vector<std::string>& segmentos) {
  std::string nombre;
  for (std::size_t i = 1; i < segmentos.size(); ++i) {
    if (i > 1) nombre += '/';
    nombre += segmentos[i];
  }
  return nombre;
}
}  // namespace

void manejarNube(Intercambio& ix) {
  const Peticion& pet = ix.peticion;
  const std::string nombre = nombrePedido(pet.segmentos);
  if (!permitido(nombre)) {
    errorPlano(ix, 404, "404 page not found");
    return;
  }

  PeticionSaliente r;
  r.url = ajustes().urlNube + "/nube/" + nombre;
  if (!pet.consulta.empty()) r.url += "?" + pet.consulta;
  r.metodo = pet.metodo;
  r.cuerpo = pet.cuerpo;  // ya cortado en el límite de la ruta, sin error
  r.cabeceras = {
      "Content-Type: application/json",
      "X-Brisel-Cliente: escritorio",
      "User-Agent: Brisel-Escritorio/" + std::string(kVersion) + " (" + std::string(nombreSO()) + ")",
  };
  // El token se lee en cada petición: la vinculación puede cambiarlo en cualquier momento.
  // libcurl lo quita si una redirección lleva a otro origen (ver curlProtegeAutorizacion).
  const std::string token = leerToken();
  if (!token.empty()) r.cabeceras.push_back("Authorization: Bearer " + token);
  r.cabeceras.push_back("Accept:");  // ni siquiera el "Accept" que curl pondría por su cuenta
  r.trozo = kTrozoNube;
  r.limiteTotalMs = kLimiteNubeMs;
  r.maxRedirecciones = kRedireccionesNube;
  r.proxyDelEntorno = true;

  switch (reenviar(ix, r)) {
    case ResultadoReenvio::Respondio:
    case ResultadoReenvio::NavegadorSeFue:
      return;
    case ResultadoReenvio::NoSePudoArmar:
      errorPlano(ix, 500, "");
      return;
    case ResultadoReenvio::SinRespuesta:
      ponerCabecera(ix.respuesta, "Content-Type", "application/json");
      fijarEstado(ix, 200);
      escribir(ix, nombre == "info" ? kInfoSinConexion : kSinConexion);
      return;
  }
}
