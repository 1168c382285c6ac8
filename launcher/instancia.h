#pragma once
// ¿El servidor de este puerto es un lanzador nuestro? Pregunta /app/info con 700 ms de límite.
bool esInstanciaNuestra(int puerto);

// Verdadero si el cuerpo es un objeto JSON cuyo miembro "app" es la cadena "duziduz".
#include <string_view>
bool respuestaEsNuestra(std::string_view cuerpo);
