#pragma once
// El motor local: dónde está instalado su programa, si contesta y cómo ponerlo en marcha.
#include <optional>
#include <string>

// Primero PATH, después las rutas fijas del sistema (ahí basta con que exista). Sin caché.
std::optional<std::string> rutaProgramaMotor();

// ¿Contesta el motor? GET /api/version con 1,5 s como mucho: sí solo con estado 200.
bool motorResponde();

// Se asegura de que el motor esté en marcha: si no contesta, inicia "ollama serve" y espera
// hasta unos 15 s a que conteste. El hijo nunca se para, aunque no llegue a contestar.
bool asegurarMotor();
