#include <gtest/gtest.h>

#include "json_lanzador.h"

TEST(JsonLanzador, OrdenSinEspaciosYSaltoFinal) {
  nlohmann::json j = {{"web", "https://x"}, {"app", "duziduz"}, {"ok", true}, {"n", 3}};
  EXPECT_EQ(jsonLanzador(j), "{\"app\":\"duziduz\",\"n\":3,\"ok\":true,\"web\":\"https://x\"}\n");
  EXPECT_EQ(jsonLanzador({{"ok", false}}), "{\"ok\":false}\n");
}

TEST(JsonLanzador, EscapaLoQueRompeHtml) {
  nlohmann::json j = {{"t", "<script>&\"</script>"}};
  EXPECT_EQ(jsonLanzador(j), "{\"t\":\"\\u003cscript\\u003e\\u0026\\\"\\u003c/script\\u003e\"}\n");
  EXPECT_EQ(jsonLanzador({{"s", "a\u2028b\u2029"}}), "{\"s\":\"a\\u2028b\\u2029\"}\n");
  EXPECT_EQ(jsonLanzador({{"s", "ñ€"}}), "{\"s\":\"ñ€\"}\n");  // el resto va tal cual en UTF-8
}

TEST(JsonLanzador, ObjetosAnidadosOrdenados) {
  nlohmann::json j = {{"b", {{"z", 1}, {"a", nullptr}}}, {"a", nlohmann::json::array({2, 1})}};
  EXPECT_EQ(jsonLanzador(j), "{\"a\":[2,1],\"b\":{\"a\":null,\"z\":1}}\n");
}

TEST(JsonLanzador, Utf8RotoNoLanzaExcepcion) {
  // An invalid UTF-8 byte becomes U+FFFD (EF BF BD) instead of raising an exception.
  EXPECT_EQ(jsonLanzador({{"s", std::string("a\xff")}}), "{\"s\":\"a\xEF\xBF\xBD\"}\n");
}
