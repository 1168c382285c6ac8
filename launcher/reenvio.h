#pragma once
// Reenvía la petición de la página a otro servidor y devuelve su respuesta a trozos,
// vaciando cada trozo al navegador en cuanto llega. Lo usan los dos proxies (motor y nube).
#include "intercambio.h"
#include "peticion_saliente.h"

enum class ResultadoReenvio {
  Respondio,        // el otro servidor contestó; la respuesta ya salió (quizá cortada)
  SinRespuesta,     // no llegó respuesta: el que llama decide qué contestar
  NoSePudoArmar,    // la petición saliente no se pudo construir
  NavegadorSeFue,   // el navegador cerró antes de que llegara respuesta
};

// Copia el estado y el Content-Type de la respuesta (presente aunque venga vacío) y el cuerpo,
// en trozos de como mucho `p.trozo` bytes. Si el navegador cierra la conexión, la petición
// saliente se cancela en el acto.
ResultadoReenvio reenviar(Intercambio& ix, const PeticionSaliente& p);
