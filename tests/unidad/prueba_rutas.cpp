/*
 * Tests the request path helpers. limpiarRuta collapses repeated slashes and resolves "." and
 * "..", including their percent-escaped forms, without climbing above the root.
 * segmentosDecodificados splits on literal slashes and then decodes each segment.
 * decodificarPorciento decodes escapes and rejects malformed ones.
 */
#include <gtest/gtest.h>

#include "rutas.h"

TEST(Rutas, FormaLimpia) {
  const struct {
    const char *entrada, *limpia;
  } casos[] = {
      {"/", "/"},
      {"", "/"},
      {"/marca.css", "/marca.css"},
      {"/fuentes/", "/fuentes/"},
      {"//marca.css", "/marca.css"},
      {"/a//b/", "/a/b/"},
      {"/./marca.css", "/marca.css"},
      {"/a/./b", "/a/b"},
      {"/a/../b", "/b"},
      {"/../../x", "/x"},
      {"/a/..", "/"},
      {"/a/.", "/a"},
      {"/a/%2e%2e/b", "/b"},        // ".." escrito con escapes sigue siendo ".."
      {"/a/%2E/b", "/a/b"},
      {"/a%2F..%2Fb", "/a%2F..%2Fb"},  // una barra codificada no separa segmentos
      {"/app/info/", "/app/info/"},
      {"/api/chat?x", "/api/chat?x"},  // la consulta no llega aquí; se trata como nombre
  };
  // Both an empty path and "/../../x" show that cleaning never leaves the root: "" becomes "/" and
  // the leading ".." segments are discarded.
  for (const auto& c : casos) EXPECT_EQ(limpiarRuta(c.entrada), c.limpia) << c.entrada;
}

TEST(Rutas, SegmentosDecodificados) {
  using V = std::vector<std::string>;
  EXPECT_EQ(*segmentosDecodificados("/app/info"), (V{"app", "info"}));
  // A trailing slash yields a final empty segment, so "/api/" and "/api" stay distinguishable.
  EXPECT_EQ(*segmentosDecodificados("/api/"), (V{"api", ""}));
  EXPECT_EQ(*segmentosDecodificados("/"), (V{""}));
  EXPECT_EQ(*segmentosDecodificados("/app/%69nfo"), (V{"app", "info"}));
  // The path is split before decoding, so %2F ends up as a slash inside one segment.
  EXPECT_EQ(*segmentosDecodificados("/nube/cuenta%2Fborrar"), (V{"nube", "cuenta/borrar"}));
  EXPECT_EQ(*segmentosDecodificados("/a%20b/%C3%B1"), (V{"a b", "ñ"}));
  // A truncated "%" or a non-hex digit makes the whole result empty instead of a partial list.
  for (const char* malo : {"/%", "/%2", "/%zz", "/a/%g0"}) EXPECT_FALSE(segmentosDecodificados(malo)) << malo;
}

TEST(Rutas, DecodificarPorciento) {
  EXPECT_EQ(*decodificarPorciento("a%2Fb%2f"), "a/b/");
  // %00 is accepted and decodes to a single NUL byte.
  EXPECT_EQ(*decodificarPorciento("%00"), std::string(1, '\0'));
  EXPECT_EQ(*decodificarPorciento("+"), "+");  // en la ruta "+" no es un espacio
  EXPECT_FALSE(decodificarPorciento("abc%"));
}
