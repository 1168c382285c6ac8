#include <gtest/gtest.h>

#include <cstdlib>

#include "almacen_token.h"
#include "so_otros.h"
#include "vinculo.h"

using Miembros = std::map<std::string, std::string>;

TEST(Vinculo, MiembrosSinMayusculas) {
  const std::vector<std::string> nombres = {"codigo", "secreto", "url"};
  const struct {
    const char* cuerpo;
    std::optional<Miembros> esperado;
  } casos[] = {
      {R"({"codigo":"A","secreto":"s","url":"u"})", Miembros{{"codigo", "A"}, {"secreto", "s"}, {"url", "u"}}},
      {R"({"CODIGO":"A","Secreto":"s","uRL":"u","otro":5})", Miembros{{"codigo", "A"}, {"secreto", "s"}, {"url", "u"}}},
      {R"({"codigo":"A","CODIGO":"B"})", Miembros{{"codigo", "B"}, {"secreto", ""}, {"url", ""}}},  // vale el último
      {R"({"codigo":null})", Miembros{{"codigo", ""}, {"secreto", ""}, {"url", ""}}},
      {"null", Miembros{{"codigo", ""}, {"secreto", ""}, {"url", ""}}},
      {"{}", Miembros{{"codigo", ""}, {"secreto", ""}, {"url", ""}}},
      {R"({"codigo":12})", std::nullopt},
      {R"({"url":["x"]})", std::nullopt},
      {R"(["codigo"])", std::nullopt},
      {R"("codigo")", std::nullopt},
      {"", std::nullopt},
      {R"({"codigo":"A"} basura)", std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(miembrosSinMayusculas(c.cuerpo, nombres), c.esperado) << c.cuerpo;
}

TEST(Vinculo, SoloSeAbrenDireccionesWeb) {
  EXPECT_TRUE(esDireccionWeb("https://nube.ejemplo.com/vincular?c=AB"));
  EXPECT_TRUE(esDireccionWeb("HTTP://127.0.0.1:8000/v"));
  EXPECT_FALSE(esDireccionWeb("--help"));
  EXPECT_FALSE(esDireccionWeb("-a Calculator"));
  EXPECT_FALSE(esDireccionWeb("file:///etc/passwd"));
  EXPECT_FALSE(esDireccionWeb("javascript://x"));
  EXPECT_FALSE(esDireccionWeb("https://"));
  EXPECT_FALSE(esDireccionWeb(""));
}

TEST(AlmacenToken, TokenConCaracteresDeControlNoSeAcepta) {
  EXPECT_TRUE(tokenAceptable("tok-abc.123_~+/="));
  EXPECT_TRUE(tokenAceptable(""));
  EXPECT_FALSE(tokenAceptable("tok\r\nX-Inyectada: 1"));
  EXPECT_FALSE(tokenAceptable(std::string("a\0b", 3)));
  EXPECT_FALSE(tokenAceptable("a\x7f"));
}

#ifndef __APPLE__
TEST(AlmacenToken, CarpetaDeConfiguracion) {
  const struct {
    const char *xdg, *home, *tmp, *esperada;
  } casos[] = {
      {"/x/conf", "/home/u", "/t", "/x/conf"},
      {"/x/conf/", "/home/u", "/t", "/x/conf"},
      {"relativa", "/home/u", "/t", "/home/u/.config"},
      {"", "/home/u", "/t", "/home/u/.config"},
      {nullptr, "/home/u", "/t", "/home/u/.config"},
      {nullptr, "", "/t", "/t"},
      {nullptr, nullptr, "/t/", "/t"},
      {nullptr, "", "", "/tmp"},
      {nullptr, nullptr, nullptr, "/tmp"},
  };
  const auto poner = [](const char* nombre, const char* valor) {
    if (valor) ::setenv(nombre, valor, 1);
    else ::unsetenv(nombre);
  };
  // Las variables vuelven a como estaban: las demás pruebas del mismo proceso las leen.
  std::vector<std::pair<const char*, std::optional<std::string>>> antes;
  for (const char* n : {"XDG_CONFIG_HOME", "HOME", "TMPDIR"})
    antes.emplace_back(n, std::getenv(n) ? std::optional<std::string>(std::getenv(n)) : std::nullopt);
  for (const auto& c : casos) {
    poner("XDG_CONFIG_HOME", c.xdg);
    poner("HOME", c.home);
    poner("TMPDIR", c.tmp);
    EXPECT_EQ(carpetaConfiguracion(), c.esperada) << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
    EXPECT_EQ(rutaArchivoToken(), std::string(c.esperada) + "/Brisel/cuenta.json");
  }
  for (const auto& [n, v] : antes) poner(n, v ? v->c_str() : nullptr);
}
#endif
