#include "peticion_saliente.h"

#include <cstdlib>

#include "texto.h"

// Antes de 7.83.0 la cabecera Authorization seguía a otro puerto o a http tras una redirección.
#if LIBCURL_VERSION_NUM < 0x075300
#error "hace falta libcurl 7.83.0 o posterior"
#endif

bool curlProtegeAutorizacion() {
  const curl_version_info_data* v = curl_version_info(CURLVERSION_NOW);
  return v && v->version_num >= 0x075300;
}

long codigoDeLineaDeEstado(std::string_view linea) {
  if (!empiezaSinMayusculas(linea, "HTTP/")) return 0;
  const auto espacio = linea.find(' ');
  return espacio == std::string_view::npos ? 0 : std::atol(std::string(linea.substr(espacio + 1, 3)).c_str());
}

Transferencia::Transferencia(const PeticionSaliente& p)
    : easy_(curl_easy_init(), curl_easy_cleanup), cabeceras_(nullptr, curl_slist_free_all) {
  CURL* c = easy_.get();
  if (!c) return;
  curl_slist* lista = nullptr;
  bool conToken = false;
  for (const auto& h : p.cabeceras) {
    lista = curl_slist_append(lista, h.c_str());
    conToken = conToken || empiezaSinMayusculas(h, "Authorization:");
  }
  // Sin "Expect: 100-continue": los cuerpos grandes no esperan permiso para salir.
  lista = curl_slist_append(lista, "Expect:");
  cabeceras_.reset(lista);

  armada_ = lista && curl_easy_setopt(c, CURLOPT_URL, p.url.c_str()) == CURLE_OK;
  // Nunca un puntero nulo: con él libcurl pediría el cuerpo a su función de lectura (la entrada estándar).
  const std::string_view cuerpo = p.cuerpo.value_or(std::string_view());
  const char* datos = cuerpo.data() ? cuerpo.data() : "";
  const bool conCuerpo = p.cuerpo && (p.metodo != "GET" || !cuerpo.empty());
  if (p.metodo == "HEAD") {
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else if (conCuerpo || p.metodo == "POST") {
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(cuerpo.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, datos);
    // POST va sin método a medida para que una redirección 301/302/303 lo cambie a GET como es debido.
    if (p.metodo != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, p.metodo.c_str());
  } else if (p.metodo == "GET") {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, p.metodo.c_str());
  }
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, lista);
  // Solo HTTP(S), también al seguir redirecciones: una respuesta no puede llevarnos a file:// o ftp://.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // respuestas comprimidas llegan ya descomprimidas
  if (p.trozo > 0) curl_easy_setopt(c, CURLOPT_BUFFERSIZE, static_cast<long>(p.trozo));
  if (p.limiteTotalMs > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, p.limiteTotalMs);
  if (p.maxRedirecciones > 0 && (!conToken || curlProtegeAutorizacion())) {
    // El token nunca sigue a otro origen: ni otro anfitrión, ni otro puerto, ni http tras https.
    curl_easy_setopt(c, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, p.maxRedirecciones);
  }
  // Sin CURLOPT_PROXY, libcurl toma http_proxy, https_proxy y no_proxy del entorno.
  if (!p.proxyDelEntorno) curl_easy_setopt(c, CURLOPT_PROXY, "");
}

std::optional<CURLcode> Transferencia::realizar() {
  Bucle sinMas;
  return realizar(sinMas);
}

std::optional<CURLcode> Transferencia::realizar(Bucle& bucle) {
  std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), curl_multi_cleanup);
  if (!armada_ || !multi) return std::nullopt;
  curl_multi_add_handle(multi.get(), easy());
  int activos = 1;
  while (true) {
    if (curl_multi_perform(multi.get(), &activos) != CURLM_OK) break;
    if (bucle.trasVuelta && !bucle.trasVuelta()) break;
    if (!activos) break;
    curl_waitfd extra{bucle.vigilado, CURL_WAIT_POLLIN, 0};
    const bool vigilando = bucle.vigilado >= 0;
    curl_multi_poll(multi.get(), vigilando ? &extra : nullptr, vigilando ? 1 : 0, 1000, nullptr);
    if (vigilando && (extra.revents & CURL_WAIT_POLLIN) && bucle.alPoderLeer && !bucle.alPoderLeer()) break;
  }
  std::optional<CURLcode> resultado;
  int quedan = 0;
  while (CURLMsg* m = curl_multi_info_read(multi.get(), &quedan))
    if (m->msg == CURLMSG_DONE) resultado = m->data.result;
  curl_multi_remove_handle(multi.get(), easy());
  return resultado;
}

long Transferencia::codigoRespuesta() const {
  long codigo = 0;
  curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &codigo);
  return codigo;
}
