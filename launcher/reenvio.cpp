#include "reenvio.h"

#include <curl/curl.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>

#include "texto.h"

namespace {
struct Estado {
  Intercambio* ix = nullptr;
  std::optional<std::string> tipo;  // Content-Type de la última respuesta vista
  bool cabecerasCompletas = false;  // llegó una respuesta final
  bool empezada = false;            // ya se fijó el estado hacia el navegador
  bool navegadorFuera = false;
  bool sigueRedirecciones = false;
  bool conUbicacion = false;  // la respuesta en curso trae Location
  long codigo = 0;
  std::size_t trozo = 16384;
  // Lo leído del otro servidor y aún no escrito. Una lectura puede traer muchos trozos HTTP
  // pequeños (el motor manda cada línea en el suyo): salen juntos, en una sola escritura.
  std::string lote;
};

// Las redirecciones que curl sigue: esa respuesta no es la final y no llega al navegador.
bool esRedireccion(long codigo) {
  return codigo == 301 || codigo == 302 || codigo == 303 || codigo == 307 || codigo == 308;
}


std::string_view recortar(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Cabeceras de respuesta: con redirecciones y "100 Continue" llegan varias; cuenta la última.
size_t alRecibirCabecera(char* datos, size_t, size_t n, void* p) {
  auto* e = static_cast<Estado*>(p);
  std::string_view linea(datos, n);
  if (empiezaSinMayusculas(linea, "HTTP/")) {
    e->tipo.reset();
    e->cabecerasCompletas = false;
    e->conUbicacion = false;
    const auto espacio = linea.find(' ');
    e->codigo = espacio == std::string_view::npos ? 0 : std::atol(std::string(linea.substr(espacio + 1, 3)).c_str());
  } else if (empiezaSinMayusculas(linea, "Content-Type:")) {
    e->tipo = std::string(recortar(linea.substr(13)));
  } else if (empiezaSinMayusculas(linea, "Location:")) {
    e->conUbicacion = true;
  } else if (recortar(linea).empty() && e->codigo >= 200) {
    // Si falla la redirección que sigue, no hubo respuesta: la del 3xx no cuenta.
    e->cabecerasCompletas = !(e->sigueRedirecciones && e->conUbicacion && esRedireccion(e->codigo));
  }
  return n;
}

void empezarRespuesta(Estado& e) {
  if (e.empezada) return;
  e.empezada = true;
  ponerCabecera(e.ix->respuesta, "Content-Type", e.tipo.value_or(""));
  fijarEstado(*e.ix, static_cast<int>(e.codigo));
}

// Escribe y vacía al navegador lo pendiente. Falso si el navegador ya no está.
bool enviarLote(Estado& e) {
  if (e.navegadorFuera) return false;
  if (e.lote.empty()) return true;
  if (!escribir(*e.ix, e.lote) || !vaciar(*e.ix)) e.navegadorFuera = true;
  e.lote.clear();
  return !e.navegadorFuera;
}

size_t alRecibirCuerpo(char* datos, size_t, size_t n, void* p) {
  auto* e = static_cast<Estado*>(p);
  empezarRespuesta(*e);
  // Nunca más de un trozo retenido; el resto sale en cuanto curl termina la vuelta (sin esperar).
  if (e->lote.size() + n > e->trozo && !enviarLote(*e)) return 0;  // corta la transferencia
  e->lote.append(datos, n);
  return n;
}

// ¿Cerró el navegador? Solo se mira cuando su socket se puede leer.
bool navegadorCerro(int fd, bool& seguirVigilando) {
  char c;
  const ssize_t r = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
  if (r == 0) return true;
  if (r < 0) return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
  // Hay datos de otra petición en cola: ya no se puede saber por aquí; lo dirá la escritura.
  seguirVigilando = false;
  return false;
}
}  // namespace

ResultadoReenvio reenviar(Intercambio& ix, const Reenvio& r) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
  std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), curl_multi_cleanup);
  if (!easy || !multi) return ResultadoReenvio::NoSePudoArmar;
  CURL* c = easy.get();

  curl_slist* lista = nullptr;
  for (const auto& h : r.cabeceras) lista = curl_slist_append(lista, h.c_str());
  // Sin "Expect: 100-continue": los cuerpos grandes no esperan permiso para salir.
  lista = curl_slist_append(lista, "Expect:");
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> cabeceras(lista, curl_slist_free_all);

  Estado e;
  e.ix = &ix;
  e.sigueRedirecciones = r.maxRedirecciones > 0;
  e.trozo = r.trozo;
  e.lote.reserve(r.trozo);
  // Nunca un puntero nulo: con él libcurl pediría el cuerpo a su función de lectura (la entrada estándar).
  const char* datos = r.cuerpo.data() ? r.cuerpo.data() : "";
  bool ok = curl_easy_setopt(c, CURLOPT_URL, r.url.c_str()) == CURLE_OK;
  if (r.metodo == "GET") {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  } else if (r.metodo == "HEAD") {
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.cuerpo.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, datos);
    // POST va sin método a medida para que una redirección 301/302/303 lo cambie a GET como es debido.
    if (r.metodo != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, r.metodo.c_str());
  }
  if (r.metodo == "GET" && !r.cuerpo.empty()) {
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.cuerpo.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, datos);
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "GET");
  }
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, lista);
  // Solo HTTP(S), también al seguir redirecciones: una respuesta no puede llevarnos a file:// o ftp://.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_BUFFERSIZE, static_cast<long>(r.trozo));
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // respuestas comprimidas llegan ya descomprimidas
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, alRecibirCabecera);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &e);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, alRecibirCuerpo);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &e);
  if (r.limiteTotalMs > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, r.limiteTotalMs);
  if (r.maxRedirecciones > 0) {
    // Una cabecera Authorization no pasa a otro anfitrión, puerto o esquema al seguir una redirección.
    curl_easy_setopt(c, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, r.maxRedirecciones);
  }
  if (!r.proxyDelEntorno) curl_easy_setopt(c, CURLOPT_PROXY, "");
  if (!ok) return ResultadoReenvio::NoSePudoArmar;

  curl_multi_add_handle(multi.get(), c);
  const int fd = socketNavegador(ix);
  bool vigilar = true;
  int activos = 1;
  while (activos) {
    if (curl_multi_perform(multi.get(), &activos) != CURLM_OK) break;
    enviarLote(e);
    if (!activos || e.navegadorFuera) break;
    curl_waitfd extra{fd, CURL_WAIT_POLLIN, 0};
    curl_multi_poll(multi.get(), vigilar ? &extra : nullptr, vigilar ? 1 : 0, 1000, nullptr);
    if (vigilar && (extra.revents & CURL_WAIT_POLLIN) && navegadorCerro(fd, vigilar)) {
      e.navegadorFuera = true;
      break;
    }
  }
  CURLcode resultado = CURLE_OK;
  bool terminada = false;
  int quedan = 0;
  while (CURLMsg* m = curl_multi_info_read(multi.get(), &quedan))
    if (m->msg == CURLMSG_DONE) {
      resultado = m->data.result;
      terminada = true;
    }
  curl_multi_remove_handle(multi.get(), c);
  enviarLote(e);

  if (e.navegadorFuera && !e.empezada) return ResultadoReenvio::NavegadorSeFue;
  // Lo que no es una respuesta HTTP (basura, HTTP/0.9, una redirección a ftp://, un esquema que
  // libcurl no tiene permitido) es que no hubo respuesta, no un fallo al armar la petición.
  if (!e.cabecerasCompletas && !e.empezada) return ResultadoReenvio::SinRespuesta;
  empezarRespuesta(e);  // respuesta sin cuerpo
  // El otro servidor cayó a media respuesta (o se agotó el límite): el navegador debe verla
  // cortada, no terminada como si estuviera completa.
  if (!e.navegadorFuera && (!terminada || resultado != CURLE_OK)) cortarRespuesta(ix);
  return ResultadoReenvio::Respondio;
}
