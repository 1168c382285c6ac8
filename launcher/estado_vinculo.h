#pragma once
// El estado de la vinculación en esta ejecución ("nada", "pendiente", "ok" o "caducado") y lo que
// hace con él cada respuesta del sondeo. Solo se toca con su cerrojo.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

std::string estadoVinculo();
void fijarEstadoVinculo(std::string_view estado);

// Un código nuevo: el estado pasa a "pendiente". Devuelve el número del intento, que solo crece.
std::uint64_t empezarIntentoVinculo();

struct AccionesToken {
  std::function<bool(const std::string&)> guardar;  // falso si no se pudo
  std::function<void(const std::string&)> revocar;
};

// Trata la respuesta de un sondeo del intento dado. Verdadero si ese sondeo ha terminado.
// Un "ok" de cualquier intento vincula (el usuario confirmó ese código); un "caducado" solo cuenta
// si no hay un intento más nuevo, que el usuario puede estar confirmando.
bool tratarSondeo(std::uint64_t intento, std::string_view cuerpo, const AccionesToken& acciones);
