#include "cliente_nube.h"

#include <memory>

// Antes de 7.83.0 la cabecera Authorization seguía a otro puerto o a http tras una redirección.
#if LIBCURL_VERSION_NUM < 0x075300
#error "hace falta libcurl 7.83.0 o posterior"
#endif

namespace {
// Las respuestas de estas llamadas son objetos pequeños; más allá de esto no se guarda.
constexpr std::size_t kCuerpoMaximo = 1 << 20;

struct Lectura {
  RespuestaCorta r;
  bool desbordada = false;
};

size_t guardar(char* datos, size_t, size_t n, void* p) {
  auto* l = static_cast<Lectura*>(p);
  if (l->r.cuerpo.size() + n > kCuerpoMaximo) {
    l->desbordada = true;
    return 0;
  }
  l->r.cuerpo.append(datos, n);
  return n;
}
}  // namespace

bool curlProtegeAutorizacion() {
  const curl_version_info_data* v = curl_version_info(CURLVERSION_NOW);
  return v && v->version_num >= 0x075300;
}

std::optional<RespuestaCorta> llamarNube(const std::string& metodo, const std::string& url, const std::string* cuerpo,
                                         const std::vector<std::string>& cabeceras) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
  if (!easy) return std::nullopt;
  CURL* e = easy.get();

  curl_slist* lista = nullptr;
  for (const auto& h : cabeceras) lista = curl_slist_append(lista, h.c_str());
  // Solo lo que pide quien llama: ni el "Accept" de curl ni su tipo de formulario para POST.
  lista = curl_slist_append(lista, "Accept:");
  lista = curl_slist_append(lista, "Expect:");
  bool conTipo = false, conToken = false;
  for (const auto& h : cabeceras) {
    conTipo = conTipo || h.rfind("Content-Type:", 0) == 0;
    conToken = conToken || h.rfind("Authorization:", 0) == 0;
  }
  if (!conTipo) lista = curl_slist_append(lista, "Content-Type:");
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> guardaLista(lista, curl_slist_free_all);

  Lectura l;
  if (curl_easy_setopt(e, CURLOPT_URL, url.c_str()) != CURLE_OK) return std::nullopt;
  static const std::string vacio;
  if (metodo == "POST") {
    const std::string& c = cuerpo ? *cuerpo : vacio;
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(c.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, c.data());
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, lista);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // El token nunca sigue a otro origen: ni otro anfitrión, ni otro puerto, ni http tras https.
  curl_easy_setopt(e, CURLOPT_UNRESTRICTED_AUTH, 0L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, conToken && !curlProtegeAutorizacion() ? 0L : 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kRedireccionesNube);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, kLimiteNubeMs);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, guardar);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &l);
  // Sin CURLOPT_PROXY: curl toma http_proxy, https_proxy y no_proxy del entorno.

  const CURLcode c = realizar(e);
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &l.r.estado);
  if (l.r.estado == 0) return std::nullopt;
  // Un cuerpo desmedido queda cortado: quien lo lea no lo entenderá, pero la nube sí contestó.
  if (c != CURLE_OK && !(c == CURLE_WRITE_ERROR && l.desbordada)) return std::nullopt;
  return l.r;
}
