/*
 * Checks analizarRangos against a table of Range headers for a resource of 100 bytes. Each case
 * compares the kind of result and every returned start and length pair, in order.
 */
#include <gtest/gtest.h>

#include "rangos.h"

TEST(Rangos, Analisis) {
  using R = ResultadoRangos;
  const struct {
    const char* cabecera;
    R resultado;
    // A range running past the end is trimmed: "bytes=50-1000" gives {50, 50}, and "bytes=-500"
    // gives the whole body {0, 100}. A range starting at or beyond 100 is dropped, so "200-300,
    // 0-1" keeps only {0, 2}.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> rangos;  // inicio, largo
  } casos[] = {
      {"", R::Ninguno, {}},
      {"bytes=0-9", R::Validos, {{0, 10}}},
      {"bytes=90-", R::Validos, {{90, 10}}},
      {"bytes=-5", R::Validos, {{95, 5}}},
      {"bytes=-500", R::Validos, {{0, 100}}},
      {"bytes=50-1000", R::Validos, {{50, 50}}},
      {"bytes=0-0, 99-99", R::Validos, {{0, 1}, {99, 1}}},
      {"bytes=100-", R::SinSolape, {}},
      {"bytes=200-300, 0-1", R::Validos, {{0, 2}}},
      {"bytes=9-1", R::Invalidos, {}},
      {"bytes=a-b", R::Invalidos, {}},
      {"items=0-1", R::Invalidos, {}},
      {"bytes=5", R::Invalidos, {}},
      {"bytes=-", R::Invalidos, {}},
  };
  for (const auto& c : casos) {
    const Rangos r = analizarRangos(c.cabecera, 100);
    EXPECT_EQ(r.resultado, c.resultado) << c.cabecera;
    // ASSERT stops this test on a size mismatch, so the loop below never indexes past the end of
    // c.rangos.
    ASSERT_EQ(r.lista.size(), c.rangos.size()) << c.cabecera;
    for (std::size_t i = 0; i < r.lista.size(); ++i) {
      EXPECT_EQ(r.lista[i].inicio, c.rangos[i].first) << c.cabecera;
      EXPECT_EQ(r.lista[i].largo, c.rangos[i].second) << c.cabecera;
    }
  }
}
