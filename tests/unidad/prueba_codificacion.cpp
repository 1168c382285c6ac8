/*
 * Accept-Encoding cases: names ignore case and x-gzip counts, spaces and empty list items are
 * ignored, q=0 refuses, an explicit gzip;q=0 beats a wildcard in either order, and q above 1, with
 * more than three decimals or not a number is not accepted.
 */
#include <gtest/gtest.h>

#include "codificacion.h"

TEST(Codificacion, AceptaGzip) {
  const struct {
    const char* cabecera;
    bool acepta;
  } casos[] = {
      {"gzip", true},
      {"gzip, deflate, br, zstd", true},
      {"GZIP", true},
      {"x-gzip", true},
      {" deflate ,  gzip ; q=0.5 ", true},
      {"gzip;q=1.000", true},
      {"gzip;q=0.001", true},
      {"gzip;Q=0.8", true},
      {"*", true},
      {"br, *;q=0.1", true},
      {"", false},
      {"identity", false},
      {"deflate, br", false},
      {"gzip;q=0", false},
      {"gzip;q=0.000", false},
      {"gzip; q=0.", false},
      {"gzip;q=0, *", false},
      {"*, gzip;q=0", false},
      {"*;q=0", false},
      {"gzip;q=2", false},
      {"gzip;q=1.5", false},
      {"gzip;q=0.0001", false},
      {"gzip;q=", false},
      {"gzip;q=abc", false},
      {"gzipx", false},
      {"gz", false},
      {",,gzip,,", true},
  };
  for (const auto& c : casos) EXPECT_EQ(aceptaGzip(c.cabecera), c.acepta) << '"' << c.cabecera << '"';
}
