#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "so_otros.h"

std::optional<std::string> buscarEnPath(const std::string& programa) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string_view resto = path;
  while (true) {
    const auto dos = resto.find(':');
    std::string dir(resto.substr(0, dos));
    if (dir.empty()) dir = ".";
    const std::string candidato = dir + "/" + programa;
    struct stat st{};
    if (::stat(candidato.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111)) return candidato;
    if (dos == std::string_view::npos) break;
    resto.remove_prefix(dos + 1);
  }
  return std::nullopt;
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
      ::execve(programa->c_str(), argv.data(), environ);
      ::_exit(127);
    }
    ::_exit(0);
  }
  int estado = 0;
  ::waitpid(hijo, &estado, 0);  // el hijo intermedio termina al instante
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
