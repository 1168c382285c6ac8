/*
 * Answers /app/info with a JSON object of the app id, name, version, OS, architecture, cloud URL
 * and whether the engine program is found.
 */
#include "ajustes.h"
#include "constantes.h"
#include "json_lanzador.h"
#include "manejadores.h"
#include "motor.h"
#include "so_otros.h"

void manejarInfo(Intercambio& ix) {
  // The engine flag searches PATH and fixed paths on every request.
  const nlohmann::json info = {
      {"app", kIdAplicacion},
      {"arq", nombreArq()},
      {"nombre", kNombreProducto},
      {"ollamaInstalado", rutaProgramaMotor().has_value()},
      {"so", nombreSO()},
      {"version", kVersion},
      {"web", ajustes().urlNube},
  };
  // Sin Content-Type: el servidor lo deduce del cuerpo ("text/plain; charset=utf-8").
  escribir(ix, jsonLanzador(info));
}
