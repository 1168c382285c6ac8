#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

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
