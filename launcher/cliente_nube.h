#pragma once
// El cliente HTTP de Brisel Nube, común al proxy /nube/ y a la vinculación del equipo:
// un límite total por intercambio, redirecciones y el proxy que diga el entorno.
#include <optional>
#include <string>
#include <vector>

#include "cliente_http.h"

// Cuenta la conexión, el envío y la lectura de todo el cuerpo de la respuesta.
inline constexpr long kLimiteNubeMs = 420L * 1000;
inline constexpr long kRedireccionesNube = 10;

// Llamada corta a la nube (sin las cabeceras de identidad del proxy). `cuerpo` nulo: sin cuerpo;
// un POST sin cuerpo sale con longitud cero. Nada si no llegó respuesta.
std::optional<RespuestaCorta> llamarNube(const std::string& metodo, const std::string& url, const std::string* cuerpo,
                                         const std::vector<std::string>& cabeceras);
