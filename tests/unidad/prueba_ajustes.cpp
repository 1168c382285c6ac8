/*
 * Cloud address cases: trailing slashes are stripped, repeated ones too, and a path is kept, while
 * input with no http or https scheme, no host, or an unclosed bracket in the host gives no value.
 */
#include <gtest/gtest.h>

#include "ajustes.h"

TEST(Ajustes, NormalizarUrlNube) {
  const struct {
    const char* valor;
    std::optional<std::string> esperado;
  } casos[] = {
      {"http://127.0.0.1:8931///", "http://127.0.0.1:8931"},
      {"https://nube.ejemplo.com", "https://nube.ejemplo.com"},
      {"https://nube.ejemplo.com/", "https://nube.ejemplo.com"},
      {"http://localhost:9000/base/", "http://localhost:9000/base"},
      {"nube", std::nullopt},
      {"", std::nullopt},
      {"///", std::nullopt},
      {"localhost:8080", std::nullopt},
      {"http://", std::nullopt},
      {"http://[::1", std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(normalizarUrlNube(c.valor), c.esperado) << c.valor;
}
