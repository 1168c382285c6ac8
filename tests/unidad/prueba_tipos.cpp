/*
 * Tests content-type detection. tipoPorExtension maps a few known extensions regardless of case
 * and returns "" for the rest. tipoPorContenido sniffs the leading bytes for signatures, markup or
 * plain text. tipoDeArchivo uses the extension first and falls back to sniffing when it yields "".
 */
#include <gtest/gtest.h>

#include <string>

#include "tipos_contenido.h"

using namespace std::string_literals;

TEST(TiposContenido, PorExtension) {
  const struct {
    const char *nombre, *tipo;
  } casos[] = {
      {"index.html", "text/html; charset=utf-8"},
      {"rol.js", "text/javascript; charset=utf-8"},
      {"marca.css", "text/css; charset=utf-8"},
      {"logo.svg", "image/svg+xml"},
      {"iconos/icono-192.png", "image/png"},
      {"INDEX.HTML", "text/html; charset=utf-8"},
      {"fuentes/sora.woff2", ""},
      {"manifest.webmanifest", ""},
      {"fuentes/OFL.txt", ""},
      {"sinextension", ""},
      {"carpeta.js/archivo", ""},
  };
  // "carpeta.js/archivo" giving "" shows that only the final path component's extension counts.
  // woff2, webmanifest and txt are unmapped, so their content decides.
  for (const auto& c : casos) EXPECT_EQ(tipoPorExtension(c.nombre), c.tipo) << c.nombre;
}

TEST(TiposContenido, PorContenido) {
  const struct {
    // Built with the s literal so that embedded NUL bytes, as in "wOF2\0\1\0\0", stay in the data;
    // a plain const char* would end at the first NUL.
    std::string datos;
    const char* tipo;
  } casos[] = {
      {"wOF2\0\1\0\0"s, "font/woff2"},
      {"wOFF\0\1\0\0"s, "font/woff"},
      {"{\n  \"name\": \"Brisel\"\n}\n", "text/plain; charset=utf-8"},
      {"SIL OPEN FONT LICENSE", "text/plain; charset=utf-8"},
      {"", "text/plain; charset=utf-8"},
      {"  <!DOCTYPE html><html>", "text/html; charset=utf-8"},
      {"<p>hola</p>", "text/html; charset=utf-8"},
      {"<pre>", "text/plain; charset=utf-8"},  // no es una de las etiquetas que cuentan
      {"<?xml version=\"1.0\"?>", "text/xml; charset=utf-8"},
      {"\x89PNG\r\n\x1a\n....", "image/png"},
      {"%PDF-1.7", "application/pdf"},
      {"PK\x03\x04rest"s, "application/zip"},
      {"GIF89a", "image/gif"},
      {"RIFF\1\2\3\4WEBPVP8 "s, "image/webp"},
      {"\xEF\xBB\xBFhola", "text/plain; charset=utf-8"},
      {"\x01\x02binario"s, "application/octet-stream"},
  };
  // Leading whitespace before <!DOCTYPE still counts as HTML. A UTF-8 BOM, JSON and empty input
  // fall to text/plain. Bytes that look binary give application/octet-stream.
  for (const auto& c : casos) EXPECT_EQ(tipoPorContenido(c.datos), c.tipo) << c.datos;
}

TEST(TiposContenido, ElNombreManda) {
  // Un .js que empieza como HTML sigue siendo JavaScript; un .txt se deduce por su contenido.
  EXPECT_EQ(tipoDeArchivo("a.js", "<html>"), "text/javascript; charset=utf-8");
  EXPECT_EQ(tipoDeArchivo("OFL.txt", "Copyright"), "text/plain; charset=utf-8");
  // .woff2 is unmapped too, so the wOF2 signature picks font/woff2.
  EXPECT_EQ(tipoDeArchivo("x.woff2", "wOF2...."), "font/woff2");
}
