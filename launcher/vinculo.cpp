/*
 * Links this computer to a cloud account through a code. manejarVincular asks the cloud to start a
 * link, gives the page only the code and address, and leaves a detached thread polling with the
 * code and secret under the attempt number from empezarIntentoVinculo; polling ends at the
 * deadline, when esperarSiguienteSondeo returns false or when tratarSondeo reports the answer
 * settled. manejarEstadoCuenta reports the shared link state and manejarSalirCuenta revokes and
 * deletes the stored token.
 */
#include "vinculo.h"

#include <curl/curl.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "ajustes.h"
#include "almacen_token.h"
#include "cliente_nube.h"
#include "estado_vinculo.h"
#include "hilo_suelto.h"
#include "json_lanzador.h"
#include "manejadores.h"
#include "respuestas.h"
#include "so_otros.h"
#include "texto.h"

namespace {
constexpr std::string_view kSinConexion = R"({"error":"No hay conexión con Brisel. Comprueba tu internet."})";
constexpr std::string_view kNoSePudoIniciar =
    R"({"error":"Brisel no ha podido iniciar la conexión. Inténtalo más tarde."})";

constexpr auto kEsperaSondeo = std::chrono::seconds(2);
constexpr auto kDuracionSondeo = std::chrono::minutes(15);

// Percent-escapes the value with libcurl; if the handle or the escape cannot be made, the result
// is empty.
std::string codificar(const std::string& valor) {
  std::string s;
  if (CURL* e = curl_easy_init()) {
    if (char* c = curl_easy_escape(e, valor.c_str(), static_cast<int>(valor.size()))) {
      s = c;
      curl_free(c);
    }
    curl_easy_cleanup(e);
  }
  return s;
}

void revocarToken(const std::string& token) {
  llamarNube("POST", ajustes().urlNube + "/nube/dispositivo/revocar", nullptr, {"Authorization: Bearer " + token});
}

// Pregunta a la nube cada 2 s durante 15 minutos si el usuario confirmó el código.
// Los fallos no se dicen: el siguiente sondeo llegará igual.
void sondear(std::uint64_t intento, const std::string& codigo, const std::string& secreto) {
  const auto limite = std::chrono::steady_clock::now() + kDuracionSondeo;
  // Built once, with code and secret escaped so their characters cannot break the query string.
  const std::string url =
      ajustes().urlNube + "/nube/dispositivo/estado?c=" + codificar(codigo) + "&s=" + codificar(secreto);
  const AccionesToken acciones{guardarToken, revocarToken};
  while (std::chrono::steady_clock::now() < limite) {
    if (!esperarSiguienteSondeo(intento, kEsperaSondeo)) return;
    const auto r = llamarNube("GET", url, nullptr, {});
    // A call with no response is skipped; the next round of the loop asks again.
    if (r && tratarSondeo(intento, r->cuerpo, acciones)) return;
  }
}
}  // namespace

std::optional<std::map<std::string, std::string>> miembrosSinMayusculas(std::string_view cuerpo,
                                                                        const std::vector<std::string>& nombres) {
  const auto j = nlohmann::ordered_json::parse(cuerpo, nullptr, false);
  // Parsing without exceptions marks bad input as discarded; a JSON null is treated as an object
  // with no members.
  if (j.is_discarded() || !(j.is_object() || j.is_null())) return std::nullopt;
  std::map<std::string, std::string> m;
  // Every requested name exists, empty, before reading. E.g. {"Codigo":"A1","CODIGO":null} gives
  // codigo "A1" since null is skipped, while a member "url":3 makes the whole result empty.
  for (const auto& n : nombres) m[n];
  if (j.is_null()) return m;
  for (const auto& [clave, valor] : j.items())
    for (const auto& n : nombres) {
      if (!igualesSinMayusculas(clave, n)) continue;
      if (valor.is_string()) m[n] = valor.get<std::string>();
      else if (!valor.is_null()) return std::nullopt;
    }
  return m;
}

bool esDireccionWeb(std::string_view url) {
  const auto dos = url.find("://");
  return dos != std::string_view::npos &&
         (igualesSinMayusculas(url.substr(0, dos), "http") || igualesSinMayusculas(url.substr(0, dos), "https")) &&
         url.size() > dos + 3;
}

void manejarVincular(Intercambio& ix) {
  const std::string cuerpo = jsonLanzador({{"equipo", nombreEquipo()}});
  const auto r = llamarNube("POST", ajustes().urlNube + "/nube/dispositivo/iniciar", &cuerpo,
                            {"Content-Type: application/json"});
  ponerCabecera(ix.respuesta, "Content-Type", "application/json");
  // The status here is 200 on every path; failures travel as an "error" member in the body.
  fijarEstado(ix, 200);
  if (!r) {
    escribir(ix, kSinConexion);
    return;
  }
  // A cloud status other than 200, an unreadable body or an empty code all end as the same start
  // error.
  auto m = r->estado == 200 ? miembrosSinMayusculas(r->cuerpo, {"codigo", "secreto", "url"}) : std::nullopt;
  if (!m || (*m)["codigo"].empty()) {
    escribir(ix, kNoSePudoIniciar);
    return;
  }
  const std::uint64_t intento = empezarIntentoVinculo();
  // Sin quien pregunte por la confirmación, no se abre la página para confirmar.
  if (!lanzarHiloSuelto([intento, codigo = (*m)["codigo"], secreto = (*m)["secreto"]] { sondear(intento, codigo, secreto); })) {
    escribir(ix, kNoSePudoIniciar);
    return;
  }
  // An address that is not http or https, including an empty one, is not opened but is still
  // returned to the page.
  if (esDireccionWeb((*m)["url"])) abrirUrl((*m)["url"]);
  // El secreto se queda en el lanzador: la página solo ve el código y la dirección.
  escribir(ix, jsonLanzador({{"codigo", (*m)["codigo"]}, {"url", (*m)["url"]}}));
}

void manejarEstadoCuenta(Intercambio& ix) {
  const std::string estado = estadoVinculo();
  // Connected needs both the "ok" state and a stored token.
  const bool conectada = estado == "ok" && !leerToken().empty();
  nlohmann::json respuesta = {{"conectada", conectada}, {"estado", estado}};
  if (estado == "error") respuesta["motivo"] = motivoVinculo();
  ponerCabecera(ix.respuesta, "Content-Type", "application/json");
  escribir(ix, jsonLanzador(respuesta));
}

void manejarSalirCuenta(Intercambio& ix) {
  // La revocación no depende de que la página siga esperando; la respuesta sale cuando termina.
  if (const std::string token = leerToken(); !token.empty()) revocarToken(token);
  borrarToken();
  fijarEstadoVinculo("nada");
  sinContenido(ix);
}
