#include <gtest/gtest.h>

#include <string>

#include "seccion_cabeceras.h"

namespace {
// Campos de 20 bytes hasta pasar de `bytes`.
std::string camposCortos(std::size_t bytes) {
  std::string s;
  while (s.size() <= bytes) s += "X-Corto: 1234567890\r\n";
  return s;
}
}  // namespace

TEST(SeccionCabeceras, JuicioAntesDeBeast) {
  using S = SeccionCabeceras;
  const std::string h = "Host: 127.0.0.1:47821\r\n";
  const std::string linea = "GET / HTTP/1.1\r\n";
  const struct {
    std::string datos;
    S esperado;
  } casos[] = {
      {"", S::Incompleta},
      {"GET / HTT", S::Incompleta},
      {linea + h, S::Incompleta},
      {linea + h + "\r\n", S::Completa},
      {linea + h + "\r\nGET /otra", S::Completa},  // lo que sigue es de la siguiente petición
      {linea + h + "X: uno\r\n dos\r\n\r\n", S::MalFormada},
      {linea + h + "X: uno\r\n\tdos\r\n\r\n", S::MalFormada},
      {"GET / HTTP/1.1\n" + h, S::MalFormada},
      {linea + "Host: x\n\r\n", S::MalFormada},
      {"\n", S::MalFormada},
      // Los límites, justo en ellos y un byte por encima; también sin esperar al final de la línea.
      {"GET /" + std::string(kLimiteLineaPeticion - 14, 'a') + " HTTP/1.1\r\n" + h + "\r\n", S::Completa},
      {"GET /" + std::string(kLimiteLineaPeticion - 13, 'a') + " HTTP/1.1\r\n" + h + "\r\n", S::LineaPeticionLarga},
      {"GET /" + std::string(kLimiteLineaPeticion, 'a'), S::LineaPeticionLarga},
      {linea + "X: " + std::string(kLimiteCampo - 3, 'v') + "\r\n\r\n", S::Completa},
      {linea + "X: " + std::string(kLimiteCampo - 2, 'v') + "\r\n\r\n", S::CampoLargo},
      {linea + std::string(kLimiteCampo + 1, 'n'), S::CampoLargo},
      {linea + std::string(70000, 'n') + ": x\r\n\r\n", S::CampoLargo},
      // La línea a medias se mide desde su comienzo, no desde el del búfer: muchos campos cortos
      // que juntos pasan de 32 KiB, y una línea corta sin terminar, aún esperan.
      {linea + camposCortos(kLimiteCampo + 100) + "X-Ultima: a", S::Incompleta},
  };
  for (const auto& c : casos) EXPECT_EQ(examinarCabeceras(c.datos), c.esperado) << c.datos.substr(0, 60);

  // Muchos campos, cada uno dentro del límite, que juntos pasan de la sección entera.
  std::string muchas = linea;
  while (muchas.size() <= kLimiteCabeceras) muchas += "X: " + std::string(1000, 'v') + "\r\n";
  EXPECT_EQ(examinarCabeceras(muchas), S::Demasiada);
  EXPECT_EQ(examinarCabeceras(muchas + "\r\n"), S::Demasiada);
}
