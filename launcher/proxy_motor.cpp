// Las dos rutas del motor local: /api/ (el proxy) y /app/arrancar-motor.
#include <string>
#include <string_view>

#include "constantes.h"
#include "json_lanzador.h"
#include "manejadores.h"
#include "motor.h"
#include "reenvio.h"
#include "respuestas.h"

namespace {
// Con la forma de los errores del propio motor, para que la página muestre el texto igual.
constexpr std::string_view kMotorParado = R"({"error":"El motor de IA no está en marcha."})";
}  // namespace

void manejarMotor(Intercambio& ix) {
  const Peticion& pet = ix.peticion;
  PeticionSaliente r;
  // Ruta y consulta crudas, tal como llegaron: el motor ve "/api/…" sin cambios.
  r.url = std::string(kUrlMotor) + pet.ruta + (pet.tieneConsulta ? "?" + pet.consulta : "");
  r.metodo = pet.metodo;
  r.cuerpo = pet.cuerpo;
  // Nada del navegador (cookies, Origin, Accept…): solo el tipo del cuerpo, siempre.
  // "Accept:" vacío quita el que libcurl pondría por su cuenta.
  r.cabeceras = {"Content-Type: application/json", "Accept:"};
  r.trozo = 16384;
  r.limiteTotalMs = 0;  // una generación o una descarga pueden durar horas
  r.maxRedirecciones = 0;
  r.proxyDelEntorno = false;
  switch (reenviar(ix, r)) {
    case ResultadoReenvio::Respondio:
    case ResultadoReenvio::NavegadorSeFue:
      return;
    case ResultadoReenvio::SinRespuesta:
      ponerCabecera(ix.respuesta, "Content-Type", "application/json");
      fijarEstado(ix, 502);
      escribir(ix, kMotorParado);
      return;
    case ResultadoReenvio::NoSePudoArmar:
      errorPlano(ix, 500, "no se pudo preparar la petición al motor");
      return;
  }
}

void manejarArrancarMotor(Intercambio& ix) {
  // La página espera a esta respuesta para volver a listar los modelos: va después de comprobar.
  const nlohmann::json respuesta = {{"ok", asegurarMotor()}};
  escribir(ix, jsonLanzador(respuesta));
}
