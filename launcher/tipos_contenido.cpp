/*
 * Picks the content type for a served file: the small extension table first and, only when it has
 * no entry, a sniff of the first 512 bytes. The sniff runs fixed stages in order and the first hit
 * wins: HTML tags, an XML declaration, exact byte prefixes, masked signatures, an MP4 box check,
 * and finally a scan for control bytes that chooses between octet-stream and UTF-8 plain text.
 * Only the HTML and XML stages skip leading whitespace.
 */
#include "tipos_contenido.h"

#include <algorithm>
#include <array>
#include <cctype>

std::string tipoPorExtension(std::string_view nombre) {
  const auto punto = nombre.rfind('.');
  // A '/' after the last dot means the dot belongs to a directory, as in "a.b/c", so there is no
  // extension; a name with no dot also gives empty.
  if (punto == std::string_view::npos || nombre.find('/', punto) != std::string_view::npos) return {};
  std::string ext(nombre.substr(punto));
  // Lowercased so "INDEX.HTML" matches ".html"; anything not in the table, such as ".jpg", returns
  // empty and leaves the choice to the content.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".html") return "text/html; charset=utf-8";
  if (ext == ".js") return "text/javascript; charset=utf-8";
  if (ext == ".css") return "text/css; charset=utf-8";
  if (ext == ".svg") return "image/svg+xml";
  if (ext == ".png") return "image/png";
  return {};
}

namespace {
bool esEspacio(unsigned char c) { return c == '\t' || c == '\n' || c == '\x0c' || c == '\r' || c == ' '; }

// Firma con máscara: los bytes de datos & máscara deben dar el patrón.
struct Mascara {
  std::string_view mascara, patron, tipo;
  bool saltarEspacios;
};

bool coincide(std::string_view datos, const Mascara& m) {
  std::size_t i = 0;
  if (m.saltarEspacios)
    while (i < datos.size() && esEspacio(datos[i])) ++i;
  if (datos.size() - i < m.patron.size()) return false;
  // A zero mask byte makes the matching data byte irrelevant; the length check above keeps i + k
  // inside the data.
  for (std::size_t k = 0; k < m.patron.size(); ++k)
    if ((static_cast<unsigned char>(datos[i + k]) & static_cast<unsigned char>(m.mascara[k])) !=
        static_cast<unsigned char>(m.patron[k]))
      return false;
  return true;
}

// Etiqueta HTML: sin distinguir mayúsculas y seguida de espacio o ">".
bool esEtiquetaHtml(std::string_view datos, std::string_view etiqueta) {
  std::size_t i = 0;
  while (i < datos.size() && esEspacio(datos[i])) ++i;
  // Needs room for the tag plus one terminator byte; requiring ' ' or '>' there keeps "<A" from
  // matching "<ABBR".
  if (datos.size() - i < etiqueta.size() + 1) return false;
  for (std::size_t k = 0; k < etiqueta.size(); ++k) {
    unsigned char c = datos[i + k];
    // Clearing bit 0x20 folds a lowercase ASCII letter onto its uppercase form, e.g. 'h' (0x68)
    // becomes 'H' (0x48); non-letters such as '<' or '!' are compared exactly.
    if (etiqueta[k] >= 'A' && etiqueta[k] <= 'Z') c &= 0xDF;
    if (c != static_cast<unsigned char>(etiqueta[k])) return false;
  }
  const char fin = datos[i + etiqueta.size()];
  return fin == ' ' || fin == '>';
}

bool empieza(std::string_view d, std::string_view p) { return d.substr(0, p.size()) == p; }

bool esMp4(std::string_view d) {
  if (d.size() < 12) return false;
  // The first four bytes, read big-endian, give the box length; the whole box must fit in the
  // data, which is at most 512 bytes here.
  const std::size_t largoCaja = (std::size_t(static_cast<unsigned char>(d[0])) << 24) |
                                (std::size_t(static_cast<unsigned char>(d[1])) << 16) |
                                (std::size_t(static_cast<unsigned char>(d[2])) << 8) |
                                std::size_t(static_cast<unsigned char>(d[3]));
  if (d.size() < largoCaja || largoCaja % 4 != 0 || d.substr(4, 4) != "ftyp") return false;
  // Walks four-byte slots from offset 8 to the end of the box, skipping offset 12; a length of 24
  // checks offsets 8, 16 and 20, comparing three bytes at each.
  for (std::size_t st = 8; st + 3 <= largoCaja; st += 4) {
    if (st == 12) continue;  // la versión menor no cuenta
    if (d.substr(st, 3) == "mp4") return true;
  }
  return false;
}
}  // namespace

std::string tipoPorContenido(std::string_view datos) {
  using namespace std::string_view_literals;
  datos = datos.substr(0, 512);
  static constexpr std::array etiquetas = {"<!DOCTYPE HTML"sv, "<HTML"sv, "<HEAD"sv, "<SCRIPT"sv, "<IFRAME"sv,
                                           "<H1"sv, "<DIV"sv, "<FONT"sv, "<TABLE"sv, "<A"sv, "<STYLE"sv,
                                           "<TITLE"sv, "<B"sv, "<BODY"sv, "<BR"sv, "<P"sv, "<!--"sv};
  // Tags are tried first, so data opening with one of them is HTML even if later bytes would count
  // as binary.
  for (auto e : etiquetas)
    if (esEtiquetaHtml(datos, e)) return "text/html; charset=utf-8";
  {
    std::size_t i = 0;
    while (i < datos.size() && esEspacio(datos[i])) ++i;
    if (empieza(datos.substr(i), "<?xml")) return "text/xml; charset=utf-8";
  }
  struct Prefijo { std::string_view patron, tipo; };
  static constexpr std::array prefijos = {
      Prefijo{"%PDF-"sv, "application/pdf"sv},
      Prefijo{"%!PS-Adobe-"sv, "application/postscript"sv},
      Prefijo{"\xFE\xFF"sv, "text/plain; charset=utf-16be"sv},
      Prefijo{"\xFF\xFE"sv, "text/plain; charset=utf-16le"sv},
      Prefijo{"\xEF\xBB\xBF"sv, "text/plain; charset=utf-8"sv},
      Prefijo{"\x00\x00\x01\x00"sv, "image/x-icon"sv},
      Prefijo{"\x00\x00\x02\x00"sv, "image/x-icon"sv},
      Prefijo{"BM"sv, "image/bmp"sv},
      Prefijo{"GIF87a"sv, "image/gif"sv},
      Prefijo{"GIF89a"sv, "image/gif"sv},
      Prefijo{"\x89PNG\x0D\x0A\x1A\x0A"sv, "image/png"sv},
      Prefijo{"\xFF\xD8\xFF"sv, "image/jpeg"sv},
      Prefijo{"ID3"sv, "audio/mpeg"sv},
      Prefijo{"OggS\x00"sv, "application/ogg"sv},
      Prefijo{"MThd\x00\x00\x00\x06"sv, "audio/midi"sv},
      Prefijo{"\x1A\x45\xDF\xA3"sv, "video/webm"sv},
      Prefijo{"\x00\x01\x00\x00"sv, "font/ttf"sv},
      Prefijo{"OTTO"sv, "font/otf"sv},
      Prefijo{"ttcf"sv, "font/collection"sv},
      Prefijo{"wOFF"sv, "font/woff"sv},
      Prefijo{"wOF2"sv, "font/woff2"sv},
      Prefijo{"\x1F\x8B\x08"sv, "application/x-gzip"sv},
      Prefijo{"PK\x03\x04"sv, "application/zip"sv},
      Prefijo{"Rar!\x1A\x07\x00"sv, "application/x-rar-compressed"sv},
      Prefijo{"Rar!\x1A\x07\x01\x00"sv, "application/x-rar-compressed"sv},
      Prefijo{"\x00\x61\x73\x6D"sv, "application/wasm"sv},
  };
  // Compared at offset 0 with no whitespace skip; the first entry in table order that matches
  // wins.
  for (const auto& p : prefijos)
    if (empieza(datos, p.patron)) return std::string(p.tipo);
  static constexpr std::array mascaras = {
      Mascara{"\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF"sv, "RIFF\x00\x00\x00\x00WEBPVP"sv, "image/webp"sv, false},
      Mascara{"\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv, "FORM\x00\x00\x00\x00" "AIFF"sv, "audio/aiff"sv, false},
      Mascara{"\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv, "RIFF\x00\x00\x00\x00" "AVI "sv, "video/avi"sv, false},
      Mascara{"\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv, "RIFF\x00\x00\x00\x00WAVE"sv, "audio/wave"sv, false},
  };
  for (const auto& m : mascaras)
    if (coincide(datos, m)) return std::string(m.tipo);
  if (esMp4(datos)) return "video/mp4";
  // Any byte in these ranges makes the data binary; tab, LF, form feed, CR and 0x1B are allowed in
  // text. Empty data reaches here and comes out as plain text.
  for (unsigned char c : datos)
    if (c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1A) || (c >= 0x1C && c <= 0x1F))
      return "application/octet-stream";
  return "text/plain; charset=utf-8";
}

std::string tipoDeArchivo(std::string_view nombre, std::string_view datos) {
  // A known extension always wins, so the data is examined only when the table has no entry for
  // the name.
  std::string t = tipoPorExtension(nombre);
  return t.empty() ? tipoPorContenido(datos) : t;
}
