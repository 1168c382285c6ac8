#pragma once
// Todo JSON que escribe el lanzador: miembros por orden de nombre, sin espacios,
// "<", ">" y "&" escapados y un salto de línea al final.
#include <nlohmann/json.hpp>
#include <string>

std::string jsonLanzador(const nlohmann::json& valor);
