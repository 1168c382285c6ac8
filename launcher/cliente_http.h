#pragma once
// Peticiones salientes cortas con libcurl (interfaz multi).
#include <curl/curl.h>

#include <optional>
#include <string>

struct RespuestaCorta {
  long estado = 0;
  std::string cuerpo;
};

// Realiza una transferencia ya configurada. Devuelve el código de libcurl.
CURLcode realizar(CURL* easy);

// GET sin proxy con un límite total en milisegundos. Nada si no llegó respuesta.
// Con leerCuerpo falso, la conexión se corta en cuanto llegan las cabeceras.
std::optional<RespuestaCorta> obtener(const std::string& url, long limiteMs, bool leerCuerpo = true);
