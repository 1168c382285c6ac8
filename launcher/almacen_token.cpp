#include "almacen_token.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <optional>

#include "constantes.h"
#include "so_otros.h"

namespace {
constexpr std::size_t kArchivoMaximo = 64 * 1024;

std::string carpetaToken() { return carpetaConfiguracion() + "/" + std::string(kNombreProducto); }

// La carpeta ha de ser nuestra y nadie más ha de poder escribir en ella: bajo /tmp (sin HOME)
// otro usuario podría haberla creado antes para leer el token o colocar el suyo.
bool carpetaFiable(const std::string& ruta) {
  struct stat st{};
  return ::stat(ruta.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 022) == 0;
}

// Crea la carpeta y las que le falten por encima, todas con modo 0700.
bool crearCarpetas(const std::string& ruta) {
  for (std::size_t i = 1;; ++i) {
    i = ruta.find('/', i);
    const std::string parte = ruta.substr(0, i);
    if (::mkdir(parte.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (i == std::string::npos) return true;
  }
}

std::optional<std::string> leerArchivo() {
  if (!carpetaFiable(carpetaToken())) return std::nullopt;
  const int fd = ::open(rutaArchivoToken().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::string contenido;
  struct stat st{};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
    char buf[4096];
    ssize_t n;
    while (contenido.size() <= kArchivoMaximo && (n = ::read(fd, buf, sizeof buf)) > 0) contenido.append(buf, n);
  }
  ::close(fd);
  if (contenido.empty() || contenido.size() > kArchivoMaximo) return std::nullopt;
  const auto j = nlohmann::json::parse(contenido, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  const auto t = j.find("token");
  if (t == j.end() || !t->is_string()) return std::nullopt;
  return t->get<std::string>();
}

// Solo se sustituye un archivo normal: un enlace simbólico (o cualquier otra cosa) en su lugar
// se rechaza, sin escribir a través de él ni quitarlo.
bool destinoSustituible(const std::string& ruta) {
  struct stat st{};
  if (::lstat(ruta.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

// Se escribe entero en un archivo nuevo (0600) que luego sustituye al anterior: nunca queda
// un token a medias ni un archivo con permisos más abiertos heredados de antes.
bool escribirArchivo(const std::string& token) {
  const std::string carpeta = carpetaToken();
  if (!crearCarpetas(carpeta) || !carpetaFiable(carpeta) || !destinoSustituible(rutaArchivoToken())) return false;
  std::string temporal = carpeta + "/.cuenta.json.XXXXXX";
  const int fd = ::mkstemp(temporal.data());
  if (fd < 0) return false;
  const std::string contenido = nlohmann::json{{"token", token}}.dump();
  bool ok = ::fchmod(fd, 0600) == 0;
  for (std::size_t hecho = 0; ok && hecho < contenido.size();) {
    const ssize_t n = ::write(fd, contenido.data() + hecho, contenido.size() - hecho);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) hecho += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporal.c_str(), rutaArchivoToken().c_str()) == 0;
  if (!ok) ::unlink(temporal.c_str());
  return ok;
}
}  // namespace

bool tokenAceptable(std::string_view token) {
  for (const unsigned char c : token)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

std::string rutaArchivoToken() { return carpetaToken() + "/cuenta.json"; }

std::string leerToken() {
  std::string token;
  if (leerCredencial(token) != Credencial::Hecho) token = leerArchivo().value_or("");
  return tokenAceptable(token) ? token : std::string();
}

bool guardarToken(const std::string& token) {
  if (!tokenAceptable(token)) return false;
  switch (guardarCredencial(token)) {
    case Credencial::Hecho: return true;
    case Credencial::SinAlmacen: return escribirArchivo(token);
    default: return false;
  }
}

void borrarToken() {
  borrarCredencial();
  ::unlink(rutaArchivoToken().c_str());
}
