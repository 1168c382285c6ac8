#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "so_otros.h"

namespace {
std::string carpetaTemporal() {
  std::string plantilla = "/tmp/brisel-procesos-XXXXXX";
  return ::mkdtemp(plantilla.data()) ? plantilla : "";
}
}  // namespace

TEST(Procesos, UnArchivoSinPermisoDeEjecucionNoSeInicia) {
  const std::string dir = carpetaTemporal();
  ASSERT_FALSE(dir.empty());
  const std::string ruta = dir + "/ollama";
  std::ofstream(ruta) << "#!/bin/sh\nexit 0\n";
  ::chmod(ruta.c_str(), 0644);
  EXPECT_FALSE(iniciarPrograma({ruta, "serve"}).has_value());
  EXPECT_FALSE(iniciarPrograma({dir + "/no-existe", "serve"}).has_value());
  std::remove(ruta.c_str());
  ::rmdir(dir.c_str());
}

TEST(Procesos, ElHijoSeIniciaConSusArgumentosYSeRecoge) {
  const std::string dir = carpetaTemporal();
  ASSERT_FALSE(dir.empty());
  const std::string salida = dir + "/salida";
  // La salida estándar del hijo es /dev/null: lo que deba quedar va a un archivo.
  const auto pid = iniciarPrograma({"/bin/sh", "-c", "echo \"$1\" > \"$2\"; echo perdido", "sh", "serve", salida});
  ASSERT_TRUE(pid.has_value());
  esperarPrograma(*pid);
  // Ya recogido: no queda nada que esperar.
  EXPECT_EQ(::waitpid(*pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  std::string linea;
  std::getline(std::ifstream(salida), linea);
  EXPECT_EQ(linea, "serve");
  std::remove(salida.c_str());
  ::rmdir(dir.c_str());
}

// Un descriptor abierto sin CLOEXEC en el lanzador (como los sockets de libcurl) no llega al hijo,
// lo inicie iniciarPrograma (el motor) o lanzarSinEsperar (el navegador).
TEST(Procesos, ElHijoSoloRecibeLaEntradaYSalidaEstandar) {
  const std::string dir = carpetaTemporal();
  ASSERT_FALSE(dir.empty());
  int tuberia[2];
  ASSERT_EQ(::pipe(tuberia), 0);  // sin CLOEXEC a propósito
  const struct {
    const char* quien;
    void (*iniciar)(const std::vector<std::string>&);
  } casos[] = {
      {"iniciarPrograma", [](const std::vector<std::string>& a) { esperarPrograma(iniciarPrograma(a).value_or(-1)); }},
      {"lanzarSinEsperar", lanzarSinEsperar},
  };
  for (const auto& c : casos) {
    const std::string salida = dir + "/" + c.quien;
    // La lista se escribe aparte y se renombra al final: lanzarSinEsperar no espera al hijo.
    c.iniciar({"/bin/sh", "-c", "exec 1>\"$1.tmp\"; ls /proc/$$/fd; mv \"$1.tmp\" \"$1\"",
               "sh", salida});
    for (int i = 0; i < 500 && ::access(salida.c_str(), F_OK) != 0; ++i) ::usleep(10000);
    std::ifstream lista(salida);
    std::vector<std::string> fds;
    for (std::string l; std::getline(lista, l);) fds.push_back(l);
    EXPECT_EQ(fds, (std::vector<std::string>{"0", "1", "2"})) << c.quien;
    std::remove(salida.c_str());
  }
  ::close(tuberia[0]);
  ::close(tuberia[1]);
  ::rmdir(dir.c_str());
}
