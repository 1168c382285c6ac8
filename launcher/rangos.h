#pragma once
// La cabecera Range ("bytes=0-99,-500") sobre un archivo de `tamano` bytes.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct Rango {
  std::uint64_t inicio = 0, largo = 0;
};

enum class ResultadoRangos { Ninguno, Validos, Invalidos, SinSolape };

struct Rangos {
  ResultadoRangos resultado = ResultadoRangos::Ninguno;
  std::vector<Rango> lista;
};

Rangos analizarRangos(std::string_view cabecera, std::uint64_t tamano);
