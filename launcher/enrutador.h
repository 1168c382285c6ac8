#pragma once
// La guarda de solo local y la tabla de rutas: el único manejador del servidor.
#include <cstddef>
#include <optional>
#include <string>

#include "intercambio.h"

// Falso si la petición no viene de una página de este mismo servidor en el bucle local.
bool peticionLocal(const Peticion& pet);

// Guarda + rutas.
void soloLocal(Intercambio& ix);

// Cuánto cuerpo necesita la ruta de esta petición antes de atenderla.
std::size_t limiteCuerpo(const Peticion& pet);

// Adónde redirigir antes de buscar una ruta (ruta sin limpiar, raíz de subárbol sin "/"), o nada.
std::optional<std::string> redireccionDeRuta(const Peticion& pet);
