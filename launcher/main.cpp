// Arranque del lanzador: una sola copia, el primer puerto libre, el cartel y el navegador.
#include <curl/curl.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "aforo.h"
#include "ajustes.h"
#include "cliente_http.h"
#include "constantes.h"
#include "enrutador.h"
#include "instancia.h"
#include "latido.h"
#include "motor.h"
#include "servidor_http.h"
#include "so_otros.h"

int main(int argc, char** argv) {
  // Un navegador que se va no debe matar el proceso al escribirle.
  std::signal(SIGPIPE, SIG_IGN);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  limitarZonasMemoria();
  // Cada conexión puede llevar la suya hacia el motor o la nube; queda margen para lo demás.
  const long descriptores = elevarLimiteDescriptores();
  fijarAforo(static_cast<std::size_t>(std::clamp((descriptores - 64) / 3, 16L, 1024L)));

  Ajustes& a = ajustes();
  a.sinNavegador = argc > 1 && std::string_view(argv[1]) == "--sin-navegador";

  for (int p = kPrimerPuerto; p <= kUltimoPuerto; ++p) {
    if (esInstanciaNuestra(p)) {
      if (!a.sinNavegador) abrirUrl("http://127.0.0.1:" + std::to_string(p));
      return 0;
    }
  }

  int escucha = -1, puerto = 0;
  for (int p = kPrimerPuerto; p <= kUltimoPuerto && escucha < 0; ++p) {
    escucha = escucharEnBucleLocal(p);
    puerto = p;
  }
  if (escucha < 0) {
    aviso("No se pudo abrir " + std::string(kNombreProducto) + ": puertos ocupados.");
    return 1;
  }
  a.urlLanzador = "http://127.0.0.1:" + std::to_string(puerto);
  std::thread([] { asegurarMotor(); }).detach();  // su resultado no importa aquí

  a.urlNube = std::string(kNubePredeterminada);
  if (const char* v = std::getenv("BRISEL_WEB_NUBE"))
    if (auto n = normalizarUrlNube(v)) a.urlNube = *n;

  ultimoLatido().store(ahoraUnix() + kGraciaInicial);
  std::thread([] {
    vigilar(ahoraUnix, [](std::chrono::seconds s) { std::this_thread::sleep_for(s); }, terminarProceso);
  }).detach();

  std::printf("\n  %s %s funcionando en %s\n  (esta ventana se cerrará sola al cerrar la pestaña del navegador)\n\n",
              std::string(kNombreProducto).c_str(), std::string(kVersion).c_str(), a.urlLanzador.c_str());
  std::fflush(stdout);

  if (!a.sinNavegador) {
    std::thread([url = a.urlLanzador] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      abrirUrl(url);
    }).detach();
  }

  servir(escucha, enrutar);
  terminarProceso();
}
