// El servidor de archivos sobre el árbol incrustado, envuelto en sinCache.
#include <map>
#include <random>
#include <set>
#include <string>

#include "arbol_web.h"
#include "codificacion.h"
#include "manejadores.h"
#include "rangos.h"
#include "respuestas.h"
#include "rutas.h"
#include "texto.h"
#include "tipos_contenido.h"

namespace {
struct Arbol {
  std::map<std::string, ArchivoWeb, std::less<>> archivos;  // "fuentes/OFL.txt" → datos y copia gzip
  // Keys are folder paths without a trailing slash, with the root as "". Entries are names, with
  // subfolders ending in "/".
  std::map<std::string, std::set<std::string>, std::less<>> carpetas;  // "" y "fuentes" → entradas
};

const Arbol& arbol() {
  // Built once, on the first call, from the embedded file list.
  static const Arbol a = [] {
    Arbol a;
    a.carpetas[""];
    for (const auto& f : archivosWeb()) {
      std::string ruta(f.ruta);
      a.archivos[ruta] = f;
      // Cada carpeta intermedia aparece en su carpeta madre con "/" al final.
      std::string madre;
      std::size_t inicio = 0;
      // For "fuentes/OFL.txt", the root gets "fuentes/", then carpetas["fuentes"] is created, and
      // after the loop it gets "OFL.txt".
      for (auto barra = ruta.find('/'); barra != std::string::npos; barra = ruta.find('/', inicio)) {
        const std::string nombre = ruta.substr(inicio, barra - inicio);
        a.carpetas[madre].insert(nombre + "/");
        madre = ruta.substr(0, barra);
        a.carpetas[madre];
        inicio = barra + 1;
      }
      a.carpetas[madre].insert(ruta.substr(inicio));
    }
    return a;
  }();
  return a;
}

// manejarArchivos sets no-store first, so it is removed here.
void errorDeArchivos(Intercambio& ix, int estado, std::string_view mensaje) {
  // Los errores no se marcan como no-store.
  quitarCabecera(ix.respuesta, "Cache-Control");
  errorPlano(ix, estado, mensaje);
}

std::string escaparHtml(std::string_view s) {
  std::string r;
  for (char c : s) {
    switch (c) {
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '&': r += "&amp;"; break;
      case '"': r += "&#34;"; break;
      case '\'': r += "&#39;"; break;
      default: r += c;
    }
  }
  return r;
}

// Letters, digits and "-._~/" stay as they are; any other byte becomes an uppercase %XX, so a
// space becomes "%20".
std::string escaparRuta(std::string_view s) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string r;
  for (unsigned char c : s) {
    if (std::isalnum(c) || std::string_view("-._~/").find(static_cast<char>(c)) != std::string_view::npos) {
      r += static_cast<char>(c);
    } else {
      r += '%';
      r += hex[c >> 4];
      r += hex[c & 15];
    }
  }
  return r;
}

void listarCarpeta(Intercambio& ix, const std::set<std::string>& entradas) {
  ponerCabecera(ix.respuesta, "Content-Type", "text/html; charset=utf-8");
  std::string html = "<!doctype html>\n<meta name=\"viewport\" content=\"width=device-width\">\n<pre>\n";
  for (const auto& e : entradas)
    html += "<a href=\"" + escaparHtml(escaparRuta(e)) + "\">" + escaparHtml(e) + "</a>\n";
  html += "</pre>\n";
  fijarEstado(ix, 200);
  if (ix.peticion.metodo != "HEAD") escribir(ix, html);
}

// "/a/b/" gives "b"; "/" gives "".
std::string ultimoSegmento(std::string_view ruta) {
  while (!ruta.empty() && ruta.back() == '/') ruta.remove_suffix(1);
  const auto barra = ruta.rfind('/');
  return std::string(barra == std::string_view::npos ? ruta : ruta.substr(barra + 1));
}

// Todas las líneas Accept-Encoding de la petición como una sola lista.
std::string codificacionesAdmitidas(const Cabeceras& cabeceras) {
  std::string lista;
  for (const auto& [nombre, valor] : cabeceras)
    if (igualesSinMayusculas(nombre, "Accept-Encoding")) lista += (lista.empty() ? "" : ",") + valor;
  return lista;
}

void servirArchivo(Intercambio& ix, std::string_view nombre, const ArchivoWeb& archivo) {
  const std::string_view datos = archivo.datos;
  const bool head = ix.peticion.metodo == "HEAD";
  ponerCabecera(ix.respuesta, "Content-Type", tipoDeArchivo(nombre, datos));
  ponerCabecera(ix.respuesta, "Accept-Ranges", "bytes");
  // Con copia gzip, lo que se manda depende de Accept-Encoding: que ninguna caché intermedia
  // dé una a quien pidió la otra.
  const bool conGzip = !archivo.gzip.empty() && archivo.gzip.size() < datos.size();
  if (conGzip) ponerCabecera(ix.respuesta, "Vary", "Accept-Encoding");

  // Sin fecha ni etiqueta, un If-Range nunca coincide: se sirve el archivo entero.
  Rangos rangos;
  // Only GET and HEAD without If-Range look at Range; anything else gets the whole file.
  const bool admiteRangos = (ix.peticion.metodo == "GET" || head) && !cabecera(ix.peticion.cabeceras, "If-Range");
  if (admiteRangos) rangos = analizarRangos(cabecera(ix.peticion.cabeceras, "Range").value_or(""), datos.size());
  if (rangos.resultado == ResultadoRangos::Invalidos) {
    errorDeArchivos(ix, 416, "invalid range");
    return;
  }
  if (rangos.resultado == ResultadoRangos::SinSolape) {
    ponerCabecera(ix.respuesta, "Content-Range", "bytes */" + std::to_string(datos.size()));
    errorDeArchivos(ix, 416, "invalid range: failed to overlap");
    return;
  }
  std::uint64_t suma = 0;
  for (const auto& r : rangos.lista) suma += r.largo;
  // On a 100-byte file, "0-99,0-99" adds up to 200, so the whole file goes out with 200.
  if (suma > datos.size()) rangos.lista.clear();  // pedir más que el archivo: se sirve entero

  const std::string total = std::to_string(datos.size());
  // With inicio 10 and largo 20 on 100 bytes, the header is "bytes 10-29/100".
  if (rangos.lista.size() == 1) {
    const Rango r = rangos.lista.front();
    ponerCabecera(ix.respuesta, "Content-Range",
                  "bytes " + std::to_string(r.inicio) + "-" + std::to_string(r.inicio + r.largo - 1) + "/" + total);
    ponerCabecera(ix.respuesta, "Content-Length", std::to_string(r.largo));
    fijarEstado(ix, 206);
    if (!head) escribir(ix, datos.substr(r.inicio, r.largo));
    return;
  }
  if (rangos.lista.size() > 1) {
    // Two random 64-bit values make 32 hex digits; the buffer keeps one byte for the terminator.
    std::mt19937_64 azar{std::random_device{}()};
    char frontera[33];
    std::snprintf(frontera, sizeof frontera, "%016llx%016llx", static_cast<unsigned long long>(azar()),
                  static_cast<unsigned long long>(azar()));
    const std::string tipo = tipoDeArchivo(nombre, datos);
    std::string cuerpo;
    for (const auto& r : rangos.lista) {
      // Each part has its own delimiter, Content-Range and Content-Type, and the closing delimiter
      // ends with "--".
      cuerpo += "\r\n--" + std::string(frontera) + "\r\nContent-Range: bytes " + std::to_string(r.inicio) + "-" +
                std::to_string(r.inicio + r.largo - 1) + "/" + total + "\r\nContent-Type: " + tipo + "\r\n\r\n";
      cuerpo.append(datos.substr(r.inicio, r.largo));
    }
    cuerpo += "\r\n--" + std::string(frontera) + "--\r\n";
    ponerCabecera(ix.respuesta, "Content-Type", "multipart/byteranges; boundary=" + std::string(frontera));
    ponerCabecera(ix.respuesta, "Content-Length", std::to_string(cuerpo.size()));
    fijarEstado(ix, 206);
    if (!head) escribir(ix, cuerpo);
    return;
  }
  // Los rangos de arriba son siempre del archivo sin comprimir; el archivo entero va comprimido
  // si el cliente lo admite.
  const bool comprimido = conGzip && aceptaGzip(codificacionesAdmitidas(ix.peticion.cabeceras));
  if (comprimido) ponerCabecera(ix.respuesta, "Content-Encoding", "gzip");
  const std::string_view cuerpo = comprimido ? archivo.gzip : datos;
  ponerCabecera(ix.respuesta, "Content-Length", std::to_string(cuerpo.size()));
  fijarEstado(ix, 200);
  if (!head) escribir(ix, cuerpo);
}
}  // namespace

void manejarArchivos(Intercambio& ix) {
  ponerCabecera(ix.respuesta, "Cache-Control", "no-store");
  // A path with a bad escape is treated as "/".
  const std::string rutaUrl = decodificarPorciento(ix.peticion.ruta).value_or("/");
  const std::string consulta = ix.peticion.tieneConsulta ? "?" + ix.peticion.consulta : "";
  constexpr std::string_view indice = "/index.html";
  // Any path ending in "/index.html" goes to its folder ("./"), keeping the query string.
  if (rutaUrl.size() >= indice.size() && rutaUrl.compare(rutaUrl.size() - indice.size(), indice.size(), indice) == 0) {
    redirigir(ix, "./" + consulta);
    return;
  }
  // Both the leading and trailing slashes are removed so the name matches tree keys; the root
  // becomes "".
  std::string nombre = limpiarRuta(rutaUrl);
  while (!nombre.empty() && nombre.back() == '/') nombre.pop_back();
  if (!nombre.empty() && nombre.front() == '/') nombre.erase(0, 1);

  const Arbol& a = arbol();
  const bool barraFinal = rutaUrl.back() == '/';
  if (auto c = a.carpetas.find(nombre); c != a.carpetas.end()) {
    // The redirect is relative: "/fuentes" goes to "fuentes/", which resolves to "/fuentes/".
    if (!barraFinal) {
      redirigir(ix, ultimoSegmento(rutaUrl) + "/" + consulta);
      return;
    }
    // A folder's index.html is served if it has one; otherwise its entries are listed.
    const std::string rutaIndice = nombre.empty() ? "index.html" : nombre + "/index.html";
    if (auto i = a.archivos.find(rutaIndice); i != a.archivos.end())
      servirArchivo(ix, i->first, i->second);
    else
      listarCarpeta(ix, c->second);
    return;
  }
  if (auto f = a.archivos.find(nombre); f != a.archivos.end()) {
    if (barraFinal) {
      // "/fuentes/OFL.txt/" goes to "../OFL.txt", which resolves to "/fuentes/OFL.txt".
      redirigir(ix, "../" + ultimoSegmento(rutaUrl) + consulta);
      return;
    }
    servirArchivo(ix, f->first, f->second);
    return;
  }
  errorDeArchivos(ix, 404, "404 page not found");
}
