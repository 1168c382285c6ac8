#include "cliente_http.h"

#include <cstdlib>
#include <memory>
#include <string_view>

CURLcode realizar(CURL* easy) {
  CURLM* multi = curl_multi_init();
  if (!multi) return CURLE_OUT_OF_MEMORY;
  curl_multi_add_handle(multi, easy);
  int activos = 1;
  CURLcode resultado = CURLE_OK;
  while (activos) {
    if (curl_multi_perform(multi, &activos) != CURLM_OK) {
      resultado = CURLE_FAILED_INIT;
      break;
    }
    if (activos) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  int quedan = 0;
  while (CURLMsg* m = curl_multi_info_read(multi, &quedan))
    if (m->msg == CURLMSG_DONE) resultado = m->data.result;
  curl_multi_remove_handle(multi, easy);
  curl_multi_cleanup(multi);
  return resultado;
}

namespace {
size_t guardar(char* datos, size_t, size_t n, void* destino) {
  auto* r = static_cast<RespuestaCorta*>(destino);
  r->cuerpo.append(datos, n);
  return n;
}
size_t cortar(char*, size_t, size_t, void*) { return 0; }  // abortar al primer byte del cuerpo

// Sin leer el cuerpo, la respuesta está completa con sus cabeceras: se corta ahí mismo, así
// un cuerpo que tarda no hace agotar el límite a una respuesta que ya llegó.
size_t cortarTrasCabeceras(char* datos, size_t, size_t n, void* p) {
  auto* r = static_cast<RespuestaCorta*>(p);
  const std::string_view linea(datos, n);
  if (linea.starts_with("HTTP/")) {
    const auto espacio = linea.find(' ');
    r->estado = espacio == std::string_view::npos ? 0 : std::atol(std::string(linea.substr(espacio + 1, 3)).c_str());
  } else if ((linea == "\r\n" || linea == "\n") && r->estado >= 200) {
    return 0;
  }
  return n;
}
}  // namespace

std::optional<RespuestaCorta> obtener(const std::string& url, long limiteMs, bool leerCuerpo) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
  if (!easy) return std::nullopt;
  RespuestaCorta r;
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROXY, "");  // nunca un proxy hacia el bucle local
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limiteMs);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, leerCuerpo ? guardar : cortar);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
  if (!leerCuerpo) {
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, cortarTrasCabeceras);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &r);
  }
  const CURLcode c = realizar(e);
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &r.estado);
  if (c != CURLE_OK && !(c == CURLE_WRITE_ERROR && !leerCuerpo)) return std::nullopt;
  if (r.estado == 0) return std::nullopt;
  return r;
}
