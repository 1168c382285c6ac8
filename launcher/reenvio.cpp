#include "reenvio.h"

#include <sys/socket.h>

#include <cerrno>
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


// Cabeceras de respuesta: con redirecciones y "100 Continue" llegan varias; cuenta la última.
size_t alRecibirCabecera(char* datos, size_t, size_t n, void* p) {
  auto* e = static_cast<Estado*>(p);
  std::string_view linea(datos, n);
  if (empiezaSinMayusculas(linea, "HTTP/")) {
    e->tipo.reset();
    e->cabecerasCompletas = false;
    e->conUbicacion = false;
    e->codigo = codigoDeLineaDeEstado(linea);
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

// Un cambio de protocolo o un estado que HTTP no tiene no se puede pasar al navegador: cuenta
// como si no hubiera respuesta.
bool estadoReenviable(long codigo) { return codigo >= 200 && codigo <= 599; }

// Lo único que las páginas piden por los proxies es JSON o líneas de JSON. Cualquier otra cosa
// (un HTML con script, por ejemplo) saldría desde el origen del lanzador: va en un sandbox.
bool tipoEsperado(std::string_view tipo) {
  const std::string_view medio = recortar(tipo.substr(0, tipo.find(';')));
  return igualesSinMayusculas(medio, "application/json") || igualesSinMayusculas(medio, "application/x-ndjson");
}

void empezarRespuesta(Estado& e) {
  if (e.empezada) return;
  e.empezada = true;
  const std::string tipo = e.tipo.value_or("");
  ponerCabecera(e.ix->respuesta, "Content-Type", tipo);
  if (!tipoEsperado(tipo)) ponerCabecera(e.ix->respuesta, "Content-Security-Policy", "sandbox");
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
  if (!e->empezada && !estadoReenviable(e->codigo)) return 0;  // corta: no hay nada que pasar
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

// Lo que libcurl entrega de la respuesta va al estado del reenvío.
void leerRespuestaEn(Transferencia& t, Estado& e) {
  curl_easy_setopt(t.easy(), CURLOPT_HEADERFUNCTION, alRecibirCabecera);
  curl_easy_setopt(t.easy(), CURLOPT_HEADERDATA, &e);
  curl_easy_setopt(t.easy(), CURLOPT_WRITEFUNCTION, alRecibirCuerpo);
  curl_easy_setopt(t.easy(), CURLOPT_WRITEDATA, &e);
}

// Tras cada vuelta sale lo leído; si el navegador cierra mientras se espera, se abandona.
void vigilarNavegador(Transferencia::Bucle& b, Estado& e, int fd) {
  b.vigilado = fd;
  b.trasVuelta = [&e] { return enviarLote(e); };
  b.alPoderLeer = [&e, &b] {
    bool seguirVigilando = true;
    if (navegadorCerro(b.vigilado, seguirVigilando)) {
      e.navegadorFuera = true;
      return false;
    }
    if (!seguirVigilando) b.vigilado = -1;
    return true;
  };
}
}  // namespace

ResultadoReenvio reenviar(Intercambio& ix, const PeticionSaliente& p) {
  Transferencia t(p);
  if (!t.armada()) return ResultadoReenvio::NoSePudoArmar;
  Estado e;
  e.ix = &ix;
  e.sigueRedirecciones = p.maxRedirecciones > 0;
  e.trozo = p.trozo;
  e.lote.reserve(p.trozo);
  leerRespuestaEn(t, e);
  Transferencia::Bucle bucle;
  vigilarNavegador(bucle, e, socketNavegador(ix));
  const std::optional<CURLcode> resultado = t.realizar(bucle);
  enviarLote(e);

  if (e.navegadorFuera && !e.empezada) return ResultadoReenvio::NavegadorSeFue;
  // Lo que no es una respuesta HTTP (basura, HTTP/0.9, una redirección a ftp://, un esquema que
  // libcurl no tiene permitido) es que no hubo respuesta, no un fallo al armar la petición.
  if (!e.empezada && (!e.cabecerasCompletas || !estadoReenviable(e.codigo))) return ResultadoReenvio::SinRespuesta;
  empezarRespuesta(e);  // respuesta sin cuerpo
  // El otro servidor cayó a media respuesta (o se agotó el límite): el navegador debe verla
  // cortada, no terminada como si estuviera completa.
  if (!e.navegadorFuera && resultado != CURLE_OK) cortarRespuesta(ix);
  return ResultadoReenvio::Respondio;
}
