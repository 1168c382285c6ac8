/*
 * Fixed launcher values; the default cloud URL comes from the BRISEL_NUBE_PREDETERMINADA build
 * macro.
 */
#pragma once
// Valores fijos del lanzador.
#include <string_view>

inline constexpr std::string_view kNombreProducto = "Brisel";
inline constexpr std::string_view kVersion = "2.18.1";
inline constexpr std::string_view kIdAplicacion = "duziduz";
// Ports 47821 to 47825 inclusive, tried in order both to find a running copy and to listen.
inline constexpr int kPrimerPuerto = 47821;
inline constexpr int kUltimoPuerto = 47825;
inline constexpr std::string_view kUrlMotor = "http://127.0.0.1:11434";
inline constexpr std::string_view kNubePredeterminada = BRISEL_NUBE_PREDETERMINADA;
