#pragma once
// Peticiones salientes cortas: las sondas del motor y de otra copia del lanzador, en el bucle local.
#include <optional>
#include <string>

struct RespuestaCorta {
  long estado = 0;
  std::string cuerpo;
};

// GET sin proxy con un límite total en milisegundos. Nada si no llegó respuesta.
// Con leerCuerpo falso, la conexión se corta en cuanto llegan las cabeceras.
std::optional<RespuestaCorta> obtener(const std::string& url, long limiteMs, bool leerCuerpo = true);
