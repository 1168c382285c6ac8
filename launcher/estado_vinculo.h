#pragma once
// El estado de la vinculación en esta ejecución ("nada", "pendiente", "ok", "caducado" o "error")
// y lo que hace con él cada respuesta del sondeo. Solo se toca con su cerrojo. Hay un solo
// intento en curso: empezar otro termina el sondeo del anterior.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

std::string estadoVinculo();
// Con el estado "error", por qué (para mostrarlo); vacío en los demás.
std::string motivoVinculo();
void fijarEstadoVinculo(std::string_view estado);

// Un código nuevo: el estado pasa a "pendiente". Devuelve el número del intento, que solo crece.
std::uint64_t empezarIntentoVinculo();

// Espera antes del siguiente sondeo del intento. Falso si mientras tanto empezó otro: el sondeo
// de este intento termina en el acto.
bool esperarSiguienteSondeo(std::uint64_t intento, std::chrono::milliseconds espera);

struct AccionesToken {
  std::function<bool(const std::string&)> guardar;  // falso si no se pudo
  std::function<void(const std::string&)> revocar;
};

// Trata la respuesta de un sondeo del intento dado. Verdadero si ese sondeo ha terminado (también
// si ya hay un intento más nuevo). Solo el intento en curso vincula o caduca; un token que no se
// guarda (de un intento viejo, o porque el almacén no lo admitió) se revoca.
bool tratarSondeo(std::uint64_t intento, std::string_view cuerpo, const AccionesToken& acciones);
