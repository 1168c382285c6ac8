#pragma once
// Reenvía la petición de la página a otro servidor y devuelve su respuesta a trozos,
// vaciando cada trozo al navegador en cuanto llega. Lo usan los dos proxies (motor y nube).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "intercambio.h"

struct Reenvio {
  std::string url;
  std::string metodo;
  std::string_view cuerpo;
  std::vector<std::string> cabeceras;  // "Nombre: valor", en este orden
  std::size_t trozo = 16384;           // tamaño máximo de cada trozo que se vacía
  long limiteTotalMs = 0;              // 0: sin límite
  long maxRedirecciones = 0;           // 0: no se siguen
  bool proxyDelEntorno = false;        // falso: nunca un proxy (tráfico del bucle local)
};

enum class ResultadoReenvio {
  Respondio,        // el otro servidor contestó; la respuesta ya salió (quizá cortada)
  SinRespuesta,     // no llegó respuesta: el que llama decide qué contestar
  NoSePudoArmar,    // la petición saliente no se pudo construir
  NavegadorSeFue,   // el navegador cerró antes de que llegara respuesta
};

// Copia el estado y el Content-Type de la respuesta (presente aunque venga vacío) y el cuerpo.
// Si el navegador cierra la conexión, la petición saliente se cancela en el acto.
ResultadoReenvio reenviar(Intercambio& ix, const Reenvio& r);
