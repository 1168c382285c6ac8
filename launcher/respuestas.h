#pragma once
// Respuestas comunes del lanzador.
#include <string>
#include <string_view>

#include "intercambio.h"

// Error en texto plano: estado, tipo texto, "nosniff" y el mensaje con un salto de línea.
void errorPlano(Intercambio& ix, int estado, std::string_view mensaje);
// Redirección 301 a otra ubicación.
void redirigir(Intercambio& ix, const std::string& ubicacion);
// Respuesta sin cuerpo (204).
void sinContenido(Intercambio& ix);
