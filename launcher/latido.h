#pragma once
// El último latido de la página y el vigilante que cierra el lanzador cuando dejan de llegar.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

inline constexpr std::int64_t kSilencioMaximo = 90;     // segundos
inline constexpr std::int64_t kGraciaInicial = 60;      // segundos
inline constexpr std::chrono::seconds kPeriodoVigilante{10};

// Segundos Unix enteros del último latido.
std::atomic<std::int64_t>& ultimoLatido();
std::int64_t ahoraUnix();

// Más de 90 s de silencio (91 o más) terminan el proceso.
bool debeTerminar(std::int64_t ahora, std::int64_t ultimo);

// Cada periodo compara la hora con el último latido; llama a terminar() cuando toca y vuelve.
void vigilar(const std::function<std::int64_t()>& ahora, const std::function<void(std::chrono::seconds)>& dormir,
             const std::function<void()>& terminar);

// Termina el proceso con estado 0 sin cerrar nada.
[[noreturn]] void terminarProceso();
