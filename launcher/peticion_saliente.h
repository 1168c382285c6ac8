#pragma once
// Toda petición que sale del lanzador (los dos proxies, las sondas del motor y de otra copia, las
// llamadas de la vinculación) se arma y se realiza aquí con libcurl: solo http y https también al
// redirigir, nunca un proxy hacia el bucle local, y un token que no sigue a otro origen.
#include <curl/curl.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PeticionSaliente {
  std::string url;
  std::string metodo = "GET";
  std::optional<std::string_view> cuerpo;  // sin él, nada; un POST sin cuerpo sale con longitud cero
  // "Nombre: valor", en este orden; "Nombre:" quita la que libcurl pondría por su cuenta.
  std::vector<std::string> cabeceras;
  long limiteTotalMs = 0;        // 0: sin límite
  long maxRedirecciones = 0;     // 0: no se siguen
  bool proxyDelEntorno = false;  // falso: nunca un proxy (tráfico del bucle local)
  std::size_t trozo = 0;         // lo más que libcurl entrega de una vez; 0: lo suyo
};

// El token del equipo va en una cabecera Authorization puesta a mano. Desde 7.83.0, libcurl no la
// repite tras una redirección que cambie de anfitrión, de puerto o de esquema (de https a http,
// por ejemplo) mientras CURLOPT_UNRESTRICTED_AUTH siga apagado. Con una biblioteca más antigua
// en tiempo de ejecución, una petición con token no sigue redirecciones.
bool curlProtegeAutorizacion();

// El código de una línea de estado ("HTTP/1.1 200 OK" da 200); 0 si no lo es.
long codigoDeLineaDeEstado(std::string_view linea);

// Una transferencia de libcurl ya armada; quien la usa pone sus funciones de lectura.
class Transferencia {
 public:
  explicit Transferencia(const PeticionSaliente& p);
  // Falso si no se pudo armar (sin memoria, una URL que libcurl no acepta).
  bool armada() const { return armada_; }
  CURL* easy() const { return easy_.get(); }

  // Qué hacer en el bucle mientras dura: `trasVuelta` tras cada vuelta de libcurl y `alPoderLeer`
  // cuando `vigilado` (el socket del navegador) se puede leer. Si devuelven falso, se abandona.
  // `alPoderLeer` puede dejar de vigilar poniendo `vigilado` a -1.
  struct Bucle {
    int vigilado = -1;
    std::function<bool()> trasVuelta;
    std::function<bool()> alPoderLeer;
  };
  // El código de libcurl al terminar, o nada si se abandonó antes.
  std::optional<CURLcode> realizar(Bucle& bucle);
  std::optional<CURLcode> realizar();
  long codigoRespuesta() const;

 private:
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy_;
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> cabeceras_;
  bool armada_ = false;
};
