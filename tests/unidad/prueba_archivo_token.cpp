// El archivo del token bajo una carpeta que otro puede cambiar por un enlace en cualquier momento.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "almacen_token.h"

#ifndef __APPLE__
namespace {
namespace fs = std::filesystem;

// Cada prueba con su XDG_CONFIG_HOME; el anterior vuelve al terminar.
class ArchivoToken : public ::testing::Test {
 protected:
  // mkdtemp replaces the X's with a unique name; "otra" stands for another user's folder with mode
  // 0700, and the previous XDG_CONFIG_HOME is saved before pointing it at conf.
  void SetUp() override {
    std::string plantilla = "/tmp/brisel-token-XXXXXX";
    ASSERT_NE(::mkdtemp(plantilla.data()), nullptr);
    // Held in a function-local static so the hook lambdas, which capture nothing, reach the paths
    // through carpeta() and otra().
    raiz() = plantilla;
    fs::create_directories(raiz() + "/conf");
    fs::create_directories(otra());
    ::chmod(otra().c_str(), 0700);
    if (const char* v = std::getenv("XDG_CONFIG_HOME")) antes_ = v;
    ::setenv("XDG_CONFIG_HOME", (raiz() + "/conf").c_str(), 1);
  }
  void TearDown() override {
    // The hook is cleared first so it cannot fire in a later test.
    fijarGanchoPruebaToken(nullptr);
    if (antes_) ::setenv("XDG_CONFIG_HOME", antes_->c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(raiz());
  }
  static std::string& raiz() {
    static std::string r;
    return r;
  }
  static std::string carpeta() { return raiz() + "/conf/Brisel"; }
  static std::string otra() { return raiz() + "/otra"; }  // la carpeta de otro, adonde apunta el enlace
  static std::set<std::string> entradas(const std::string& dir) {
    std::set<std::string> e;
    for (const auto& x : fs::directory_iterator(dir)) e.insert(x.path().filename());
    return e;
  }
  static std::string leer(const std::string& ruta) {
    std::ifstream f(ruta);
    return {std::istreambuf_iterator<char>(f), {}};
  }

 private:
  std::optional<std::string> antes_;
};
}  // namespace

TEST_F(ArchivoToken, SeGuardaYSeLee) {
  ASSERT_TRUE(escribirArchivoToken("tok-1"));
  EXPECT_EQ(leerArchivoToken(), "tok-1");
  EXPECT_EQ(leer(carpeta() + "/cuenta.json"), R"({"token":"tok-1"})");
  // Only owner read and write may remain set, that is mode 0600.
  EXPECT_EQ(fs::status(carpeta() + "/cuenta.json").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // A single entry shows no temporary file was left beside it.
  EXPECT_EQ(entradas(carpeta()), std::set<std::string>{"cuenta.json"});
}

TEST_F(ArchivoToken, UnEnlaceEnLugarDeLaCarpetaSeRechaza) {
  std::ofstream(otra() + "/cuenta.json") << R"({"token":"tok-de-otro"})";
  // The Brisel folder itself is a link into otra, which holds a token that is not ours.
  fs::create_directory_symlink(otra(), carpeta());
  EXPECT_FALSE(escribirArchivoToken("tok-1"));
  EXPECT_EQ(leerArchivoToken(), std::nullopt);
  EXPECT_EQ(entradas(otra()), std::set<std::string>{"cuenta.json"});
  EXPECT_EQ(leer(otra() + "/cuenta.json"), R"({"token":"tok-de-otro"})");
  // Borrar tampoco pasa por el enlace.
  borrarToken();
  EXPECT_TRUE(fs::exists(otra() + "/cuenta.json"));
}

TEST_F(ArchivoToken, LaCarpetaCambiadaPorUnEnlaceTrasComprobarlaNoDesviaLaEscritura) {
  fijarGanchoPruebaToken([] {
    fs::rename(carpeta(), carpeta() + "-comprobada");
    fs::create_directory_symlink(otra(), carpeta());
  });
  ASSERT_TRUE(escribirArchivoToken("tok-1"));
  // The file must land in the renamed folder that was checked, not in otra through the link now at
  // the old path.
  EXPECT_TRUE(entradas(otra()).empty());
  EXPECT_EQ(entradas(carpeta() + "-comprobada"), std::set<std::string>{"cuenta.json"});
  EXPECT_EQ(leer(carpeta() + "-comprobada/cuenta.json"), R"({"token":"tok-1"})");
}

TEST_F(ArchivoToken, UnFalloNoDejaTemporalConElToken) {
  // Algo ocupa el sitio del archivo después de comprobarlo: la sustitución falla.
  fijarGanchoPruebaToken([] {
    // A non-empty folder at the file's name makes the final replacement fail.
    fs::create_directory(carpeta() + "/cuenta.json");
    std::ofstream(carpeta() + "/cuenta.json/dentro") << "x";
  });
  EXPECT_FALSE(escribirArchivoToken("tok-1"));
  // Only the blocking folder remains: the temporary file holding the token is gone after the
  // failure.
  EXPECT_EQ(entradas(carpeta()), std::set<std::string>{"cuenta.json"});
  EXPECT_TRUE(fs::is_directory(carpeta() + "/cuenta.json"));
}
#endif
