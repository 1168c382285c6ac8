#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "so_otros.h"

namespace {
// Uno más que el mayor descriptor posible; se calcula antes de fork (tras fork, en un proceso con
// hilos, el hijo solo puede usar llamadas seguras ante señales).
int topeDescriptores() {
  const long n = ::sysconf(_SC_OPEN_MAX);
  return n > 0 && n < (1 << 20) ? static_cast<int>(n) : (1 << 20);
}

// Cierra todo descriptor por encima de la E/S estándar. Solo llamadas seguras tras fork.
void cerrarDescriptoresHeredados(int tope) {
#if defined(__linux__) && defined(SYS_close_range)
  if (::syscall(SYS_close_range, 3U, ~0U, 0U) == 0) return;
#endif
  for (int fd = 3; fd < tope; ++fd) ::close(fd);
}
}  // namespace

std::optional<std::string> buscarEnPath(const std::string& programa) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string_view resto = path;
  while (!resto.empty()) {
    const auto dos = resto.find(':');
    const std::string_view dir = resto.substr(0, dos);
    resto.remove_prefix(dos == std::string_view::npos ? resto.size() : dos + 1);
    // Un elemento vacío o relativo sería la carpeta de trabajo (o algo bajo ella): quien lanzó
    // el programa desde una carpeta descargada no pidió ejecutar lo que haya en ella.
    if (dir.empty() || dir.front() != '/') continue;
    const std::string candidato = std::string(dir) + "/" + programa;
    struct stat st{};
    if (::stat(candidato.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111)) return candidato;
  }
  return std::nullopt;
}

std::string nombreEquipo() {
  char nombre[256] = {};
  if (::gethostname(nombre, sizeof nombre - 1) != 0) return {};
  return nombre;
}

void lanzarSinEsperar(const std::vector<std::string>& argumentos) {
  if (argumentos.empty()) return;
  // Todo lo que necesita memoria se prepara antes de fork: el hijo de un proceso con hilos
  // solo puede usar llamadas seguras ante señales.
  const auto programa = argumentos[0].find('/') == std::string::npos ? buscarEnPath(argumentos[0])
                                                                      : std::optional(argumentos[0]);
  if (!programa) return;
  std::vector<char*> argv;
  for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  extern char** environ;

  const int tope = topeDescriptores();

  // Doble fork: el nieto queda huérfano y lo recoge init, así nunca queda un zombi nuestro.
  const pid_t hijo = ::fork();
  if (hijo < 0) return;
  if (hijo == 0) {
    ::setsid();
    if (::fork() == 0) {
      const int nulo = ::open("/dev/null", O_RDWR);
      if (nulo >= 0) {
        ::dup2(nulo, 0);
        ::dup2(nulo, 1);
        ::dup2(nulo, 2);
      }
      // Ni sockets del navegador o del motor ni las tuberías de libcurl: otro hilo puede tenerlos
      // abiertos sin CLOEXEC, y el programa que se abre vive más que la petición.
      cerrarDescriptoresHeredados(tope);
      ::execve(programa->c_str(), argv.data(), environ);
      ::_exit(127);
    }
    ::_exit(0);
  }
  int estado = 0;
  ::waitpid(hijo, &estado, 0);  // el hijo intermedio termina al instante
}

std::optional<int> iniciarPrograma(const std::vector<std::string>& argumentos) {
  if (argumentos.empty()) return std::nullopt;
  std::vector<char*> argv;
  for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  extern char** environ;

  posix_spawn_file_actions_t acciones;
  if (::posix_spawn_file_actions_init(&acciones) != 0) return std::nullopt;
  posix_spawnattr_t atributos;
  if (::posix_spawnattr_init(&atributos) != 0) {
    ::posix_spawn_file_actions_destroy(&acciones);
    return std::nullopt;
  }
  ::posix_spawn_file_actions_addopen(&acciones, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
  short banderas = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  // El hijo vive más que el lanzador: no debe heredar sockets ni tuberías abiertos.
#if defined(POSIX_SPAWN_CLOEXEC_DEFAULT)
  banderas |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#elif defined(__GLIBC__)
#if __GLIBC_PREREQ(2, 34)
  ::posix_spawn_file_actions_addclosefrom_np(&acciones, 3);
#else
#error "hace falta glibc 2.34 o posterior para no dejar descriptores heredados al iniciar un programa"
#endif
#else
#error "hace falta una forma de no dejar descriptores heredados al iniciar un programa"
#endif
  ::posix_spawnattr_setflags(&atributos, banderas);
  // Grupo propio: un Ctrl+C o el cierre de la consola del lanzador no paran el motor.
  ::posix_spawnattr_setpgroup(&atributos, 0);
  // El lanzador ignora SIGPIPE; el hijo vuelve al comportamiento normal y sin señales bloqueadas.
  sigset_t porDefecto, mascara;
  sigemptyset(&porDefecto);
  sigaddset(&porDefecto, SIGPIPE);
  sigemptyset(&mascara);
  ::posix_spawnattr_setsigdefault(&atributos, &porDefecto);
  ::posix_spawnattr_setsigmask(&atributos, &mascara);

  pid_t pid = 0;
  const int r = ::posix_spawn(&pid, argumentos[0].c_str(), &acciones, &atributos, argv.data(), environ);
  ::posix_spawnattr_destroy(&atributos);
  ::posix_spawn_file_actions_destroy(&acciones);
  if (r != 0) return std::nullopt;
  return static_cast<int>(pid);
}

void esperarPrograma(int pid) {
  int estado = 0;
  while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
  }
}

std::string_view nombreArq() {
#if defined(__x86_64__) || defined(_M_X64)
  return "amd64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  return "arm64";
#else
  return "desconocida";
#endif
}

void aviso(const std::string& linea) {
  std::fputs((linea + "\n").c_str(), stdout);
  std::fflush(stdout);
}

long elevarLimiteDescriptores() {
  rlimit l{};
  if (::getrlimit(RLIMIT_NOFILE, &l) != 0) return 256;
  rlimit nuevo = l;
  nuevo.rlim_cur = l.rlim_max;
#ifdef OPEN_MAX
  // macOS no admite un límite blando infinito ni por encima de OPEN_MAX.
  if (nuevo.rlim_cur == RLIM_INFINITY || nuevo.rlim_cur > OPEN_MAX) nuevo.rlim_cur = OPEN_MAX;
#endif
  if (nuevo.rlim_cur > l.rlim_cur && ::setrlimit(RLIMIT_NOFILE, &nuevo) == 0) l = nuevo;
  return l.rlim_cur == RLIM_INFINITY ? (1L << 20) : static_cast<long>(l.rlim_cur);
}
