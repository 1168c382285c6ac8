#include "ajustes.h"

#include <curl/curl.h>

#include <memory>

Ajustes& ajustes() {
  static Ajustes a;
  return a;
}

namespace {
using Url = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

std::string parte(CURLU* u, CURLUPart cual) {
  char* v = nullptr;
  if (curl_url_get(u, cual, &v, 0) != CURLUE_OK || !v) return {};
  std::string s = v;
  curl_free(v);
  return s;
}
}  // namespace

std::optional<std::string> normalizarUrlNube(const std::string& valor) {
  std::string s = valor;
  while (!s.empty() && s.back() == '/') s.pop_back();
  if (s.empty()) return std::nullopt;
  Url u(curl_url(), curl_url_cleanup);
  // Sin esquema no hay anfitrión: "nube" a secas no es una URL.
  if (curl_url_set(u.get(), CURLUPART_URL, s.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return std::nullopt;
  std::string anfitrion = parte(u.get(), CURLUPART_HOST);
  if (anfitrion.empty()) return std::nullopt;
  // La forma normalizada de la URL analizada, sin la "/" que curl añade a una ruta vacía.
  std::string forma = parte(u.get(), CURLUPART_URL);
  std::string ruta = parte(u.get(), CURLUPART_PATH);
  if (ruta == "/" && forma.size() && forma.back() == '/' && s.find('/', s.find("://") + 3) == std::string::npos)
    forma.pop_back();
  return forma;
}
