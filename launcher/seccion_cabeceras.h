#pragma once
// Juicio de la sección de cabeceras cruda antes de dársela a Beast. Beast guarda cada campo con
// desplazamientos de 16 bits y lanza una excepción con uno más largo: aquí se rechaza antes, y
// una línea que ya pasa del límite no se espera entera.
#include <cstddef>
#include <string_view>

inline constexpr std::size_t kLimiteLineaPeticion = 32 * 1024;  // más larga: 414
inline constexpr std::size_t kLimiteCampo = 32 * 1024;          // una línea de cabecera más larga: 431
inline constexpr std::size_t kLimiteCabeceras = 1 << 20;        // la sección entera más larga: 431

enum class SeccionCabeceras {
  Incompleta,          // falta la línea vacía final y nada pasa aún de los límites
  Completa,            // hasta la línea vacía; el resto lo juzga Beast
  MalFormada,          // línea plegada (obs-fold) o salto de línea sin retorno de carro: 400
  LineaPeticionLarga,  // 414
  CampoLargo,          // 431
  Demasiada,           // 431
};

SeccionCabeceras examinarCabeceras(std::string_view datos);
