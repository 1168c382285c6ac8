#include <gtest/gtest.h>

#include <cstdlib>

#include "almacen_token.h"
#include "estado_vinculo.h"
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

// Lo que hace cada respuesta del sondeo con el estado y con el token, con uno o dos intentos en marcha.
TEST(Vinculo, RespuestasDelSondeo) {
  using Lista = std::vector<std::string>;
  const struct {
    int intentos;      // cuántos códigos se pidieron
    int responde;      // el sondeo de cuál (1 es el más antiguo)
    const char* cuerpo;
    bool guardaBien;
    bool termina;
    const char* estado;
    Lista guardados, revocados;
  } casos[] = {
      {1, 1, R"({"estado":"pendiente"})", true, false, "pendiente", {}, {}},
      {1, 1, "esto no es JSON", true, false, "pendiente", {}, {}},
      {1, 1, R"({"estado":"ok","token":"t1"})", true, true, "ok", {"t1"}, {}},
      {1, 1, R"({"ESTADO":"ok","Token":"t1"})", true, true, "ok", {"t1"}, {}},
      // No se pudo guardar: "error" (la página lo dice) y el token emitido no queda vivo en la nube.
      {1, 1, R"({"estado":"ok","token":"t1"})", false, true, "error", {"t1"}, {"t1"}},
      // Lo que no puede ir en una cabecera no se manda; sin token no hay nada que revocar.
      {1, 1, R"({"estado":"ok","token":"t\r\nX: 1"})", false, true, "error", {"t\r\nX: 1"}, {}},
      {1, 1, R"({"estado":"ok"})", false, true, "error", {""}, {}},
      {1, 1, R"({"estado":"caducado"})", true, true, "caducado", {}, {}},
      // Con un intento más nuevo, que el usuario puede estar confirmando, caducar el viejo no cuenta.
      {2, 1, R"({"estado":"caducado"})", true, true, "pendiente", {}, {}},
      {2, 2, R"({"estado":"caducado"})", true, true, "caducado", {}, {}},
      // Solo vincula el código en curso: el token de uno anterior no se guarda y se revoca.
      {2, 1, R"({"estado":"ok","token":"t1"})", true, true, "pendiente", {}, {"t1"}},
      {2, 2, R"({"estado":"ok","token":"t2"})", true, true, "ok", {"t2"}, {}},
      // El sondeo de un intento sustituido termina aunque su código siga esperando.
      {2, 1, R"({"estado":"pendiente"})", true, true, "pendiente", {}, {}},
  };
  for (const auto& c : casos) {
    fijarEstadoVinculo("nada");
    std::vector<std::uint64_t> intentos;
    for (int i = 0; i < c.intentos; ++i) intentos.push_back(empezarIntentoVinculo());
    Lista guardados, revocados;
    const AccionesToken acciones{
        [&](const std::string& t) {
          guardados.push_back(t);
          return c.guardaBien;
        },
        [&](const std::string& t) { revocados.push_back(t); },
    };
    EXPECT_EQ(tratarSondeo(intentos[c.responde - 1], c.cuerpo, acciones), c.termina) << c.cuerpo;
    EXPECT_EQ(estadoVinculo(), c.estado) << c.cuerpo;
    EXPECT_EQ(motivoVinculo().empty(), std::string(c.estado) != "error") << c.cuerpo;
    EXPECT_EQ(guardados, c.guardados) << c.cuerpo;
    EXPECT_EQ(revocados, c.revocados) << c.cuerpo;
  }
}
