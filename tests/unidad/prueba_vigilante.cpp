#include <gtest/gtest.h>

#include "latido.h"

TEST(Vigilante, MasDeNoventaSegundos) {
  EXPECT_FALSE(debeTerminar(1090, 1000));
  EXPECT_TRUE(debeTerminar(1091, 1000));
  EXPECT_FALSE(debeTerminar(1000, 1060));  // durante la gracia inicial el latido está en el futuro
}

namespace {
// Reloj simulado en milisegundos; cada espera avanza el periodo más un desfase.
struct Simulacion {
  std::int64_t ms;
  std::int64_t desfasePorEspera;
  int comprobaciones = 0;
  bool terminado = false;

  int correr() {
    vigilar([this] { return ms / 1000; },
            [this](std::chrono::seconds s) {
              ms += s.count() * 1000 + desfasePorEspera;
              ++comprobaciones;
              if (comprobaciones > 100) throw std::runtime_error("no termina nunca");
            },
            [this] { terminado = true; });
    return comprobaciones;
  }
};
}  // namespace

TEST(Vigilante, SinLatidoTerminaEnLaComprobacion15o16) {
  // Arranque: último latido = ahora + 60 s.
  for (std::int64_t inicio : {1'700'000'000'000LL, 1'700'000'000'999LL, 1'700'000'000'500LL}) {
    for (std::int64_t desfase : {0LL, 1LL, 70LL}) {
      Simulacion s{inicio, desfase};
      ultimoLatido().store(inicio / 1000 + kGraciaInicial);
      const int k = s.correr();
      EXPECT_TRUE(s.terminado);
      EXPECT_TRUE(k == 15 || k == 16) << "inicio " << inicio << " desfase " << desfase << " → " << k;
    }
  }
}

TEST(Vigilante, UnLatidoReciente) {
  // Con el último latido a los 100 s, el proceso sigue a los 190 s y termina en la primera
  // comprobación que ve 91 s o más.
  Simulacion s{0, 0};
  ultimoLatido().store(100);
  s.ms = 100'000;
  const int k = s.correr();
  EXPECT_EQ(k, 10);  // a los 200 s: 100 > 90; a los 190 s: 90, todavía no
}
