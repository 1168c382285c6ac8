#pragma once
// La guarda de solo local y la tabla de rutas: una sola resolución por petición da quién la
// atiende, cuánto cuerpo se lee antes y, si es el caso, su rechazo o su redirección.
#include <optional>
#include <string>

#include "servidor_http.h"

// Falso si la petición no viene de una página de este mismo servidor en el bucle local.
bool peticionLocal(const Peticion& pet);

// Adónde redirigir antes de buscar una ruta (ruta sin limpiar, raíz de subárbol sin "/"), o nada.
std::optional<std::string> redireccionDeRuta(const Peticion& pet);

// Guarda + rutas. Deja puestas las cabeceras que lleva toda respuesta que pasa la guarda.
Destino enrutar(Intercambio& ix);
