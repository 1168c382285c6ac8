#include "almacen_token.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>

#include "constantes.h"
#include "so_otros.h"

namespace {
constexpr std::size_t kArchivoMaximo = 64 * 1024;
constexpr const char* kNombreArchivo = "cuenta.json";

void (*ganchoPrueba)() = nullptr;

std::string carpetaToken() { return carpetaConfiguracion() + "/" + std::string(kNombreProducto); }

// Un descriptor que se cierra solo.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }
  bool valido() const { return fd_ >= 0; }

 private:
  int fd_;
};

// La carpeta se abre una sola vez, sin seguir un enlace en su lugar, y se comprueba por ese mismo
// descriptor: ha de ser nuestra y nadie más ha de poder escribir en ella (bajo /tmp, sin HOME, otro
// usuario podría haberla creado antes). Todo lo demás se hace a través de él, así un enlace que
// alterne entre dos carpetas después de la comprobación ya no cambia dónde se lee o se escribe.
int abrirCarpetaFiable() {
  const int fd = ::open(carpetaToken().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st{};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0)
    return fd;
  if (fd >= 0) ::close(fd);
  return -1;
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

// Solo se sustituye un archivo normal: un enlace simbólico (o cualquier otra cosa) en su lugar
// se rechaza, sin escribir a través de él ni quitarlo.
bool destinoSustituible(const Descriptor& carpeta) {
  struct stat st{};
  if (::fstatat(carpeta.fd(), kNombreArchivo, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

// Un archivo nuevo, solo nuestro, con un nombre que nadie más usa en la carpeta.
std::optional<std::string> crearTemporal(const Descriptor& carpeta, int& fd) {
  std::random_device azar;
  for (int intento = 0; intento < 16; ++intento) {
    char nombre[40];
    std::snprintf(nombre, sizeof nombre, ".cuenta.json.%08x%08x", azar(), azar());
    fd = ::openat(carpeta.fd(), nombre, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return std::string(nombre);
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

bool escribirTodo(int fd, std::string_view datos) {
  for (std::size_t hecho = 0; hecho < datos.size();) {
    const ssize_t n = ::write(fd, datos.data() + hecho, datos.size() - hecho);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    hecho += static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

void fijarGanchoPruebaToken(void (*gancho)()) { ganchoPrueba = gancho; }

std::optional<std::string> leerArchivoToken() {
  const Descriptor carpeta(abrirCarpetaFiable());
  if (!carpeta.valido()) return std::nullopt;
  // Sin bloquear: una tubería con nombre en su lugar no debe dejar esperando al lanzador.
  const Descriptor archivo(::openat(carpeta.fd(), kNombreArchivo, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!archivo.valido()) return std::nullopt;
  std::string contenido;
  struct stat st{};
  if (::fstat(archivo.fd(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
    char buf[4096];
    ssize_t n;
    while (contenido.size() <= kArchivoMaximo && (n = ::read(archivo.fd(), buf, sizeof buf)) > 0)
      contenido.append(buf, static_cast<std::size_t>(n));
  }
  if (contenido.empty() || contenido.size() > kArchivoMaximo) return std::nullopt;
  const auto j = nlohmann::json::parse(contenido, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  const auto t = j.find("token");
  if (t == j.end() || !t->is_string()) return std::nullopt;
  return t->get<std::string>();
}

// Se escribe entero en un archivo nuevo (0600) que luego sustituye al anterior: nunca queda
// un token a medias ni un archivo con permisos más abiertos heredados de antes. Si algo falla,
// el temporal se borra: no queda ninguna copia suelta del token.
bool escribirArchivoToken(const std::string& token) {
  if (!crearCarpetas(carpetaToken())) return false;
  const Descriptor carpeta(abrirCarpetaFiable());
  if (!carpeta.valido() || !destinoSustituible(carpeta)) return false;
  int fd = -1;
  const auto temporal = crearTemporal(carpeta, fd);
  if (!temporal) return false;
  if (ganchoPrueba) ganchoPrueba();
  bool ok = ::fchmod(fd, 0600) == 0 && escribirTodo(fd, nlohmann::json{{"token", token}}.dump()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::renameat(carpeta.fd(), temporal->c_str(), carpeta.fd(), kNombreArchivo) == 0;
  if (!ok) ::unlinkat(carpeta.fd(), temporal->c_str(), 0);
  return ok;
}

bool tokenAceptable(std::string_view token) {
  for (const unsigned char c : token)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

std::string rutaArchivoToken() { return carpetaToken() + "/cuenta.json"; }

std::string leerToken() {
  std::string token;
  if (leerCredencial(token) != Credencial::Hecho) token = leerArchivoToken().value_or("");
  return tokenAceptable(token) ? token : std::string();
}

bool guardarToken(const std::string& token) {
  if (!tokenAceptable(token)) return false;
  switch (guardarCredencial(token)) {
    case Credencial::Hecho: return true;
    case Credencial::SinAlmacen: return escribirArchivoToken(token);
    default: return false;
  }
}

void borrarToken() {
  borrarCredencial();
  // Solo en una carpeta fiable: a través de un enlace se borraría el archivo de otra.
  if (const Descriptor carpeta(abrirCarpetaFiable()); carpeta.valido()) ::unlinkat(carpeta.fd(), kNombreArchivo, 0);
}
