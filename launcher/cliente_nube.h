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

// El token del equipo va en una cabecera Authorization puesta a mano. Desde 7.83.0, libcurl no la
// repite tras una redirección que cambie de anfitrión, de puerto o de esquema (de https a http,
// por ejemplo) mientras CURLOPT_UNRESTRICTED_AUTH siga apagado. Con una biblioteca más antigua
// en tiempo de ejecución, quien mande el token no debe seguir redirecciones.
bool curlProtegeAutorizacion();

// Llamada corta a la nube (sin las cabeceras de identidad del proxy). `cuerpo` nulo: sin cuerpo;
// un POST sin cuerpo sale con longitud cero. Nada si no llegó respuesta.
std::optional<RespuestaCorta> llamarNube(const std::string& metodo, const std::string& url, const std::string* cuerpo,
                                         const std::vector<std::string>& cabeceras);
