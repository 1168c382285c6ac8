#pragma once
// El motor local: dónde está instalado su programa.
#include <optional>
#include <string>

// Primero PATH, después las rutas fijas del sistema (ahí basta con que exista). Sin caché.
std::optional<std::string> rutaProgramaMotor();
