#pragma once
// Una petición y su respuesta, tal como las ven los manejadores de ruta.
// El servidor (servidor_http.cpp) es el único que habla con el socket.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using Cabeceras = std::vector<std::pair<std::string, std::string>>;

struct Peticion {
  std::string metodo;    // "GET", "POST"…
  std::string destino;   // tal como llegó: "/ruta?consulta"
  std::string ruta;      // la parte de la ruta, cruda (sin decodificar)
  std::string consulta;  // la consulta cruda, sin "?"; vacía si no hay
  bool tieneConsulta = false;
  // La ruta por segmentos, cada uno decodificado ("%2F" no separa): "/a/b/" da {"a", "b", ""}.
  std::vector<std::string> segmentos;
  Cabeceras cabeceras;
  std::string cuerpo;      // leído antes de llamar al manejador, hasta el límite de la ruta
  bool cuerpoCortado = false;  // el cuerpo seguía más allá del límite
};

struct Conexion;  // propia del servidor

struct Intercambio {
  Peticion peticion;
  // Cabeceras de la respuesta; cuentan las presentes aunque su valor sea vacío.
  Cabeceras respuesta;
  int estado = 0;  // 0 mientras no se haya fijado
  Conexion* conexion = nullptr;
};

// Busca una cabecera sin distinguir mayúsculas.
std::optional<std::string> cabecera(const Cabeceras& cs, std::string_view nombre);
void ponerCabecera(Cabeceras& cs, std::string_view nombre, std::string valor);
void quitarCabecera(Cabeceras& cs, std::string_view nombre);

// Fija el estado de la respuesta (solo cuenta la primera vez, y antes de enviar nada).
void fijarEstado(Intercambio& ix, int estado);
// Añade bytes al cuerpo de la respuesta. Falso si el navegador ya no está.
bool escribir(Intercambio& ix, std::string_view datos);
// Envía ya al navegador lo escrito hasta ahora. Falso si el navegador ya no está.
bool vaciar(Intercambio& ix);
// El socket del navegador, para vigilar si cierra mientras se espera a otro.
int socketNavegador(const Intercambio& ix);
// La respuesta ya empezada se rompió a medias (el otro servidor falló): sale lo escrito y la
// conexión se cierra sin marcar el final del cuerpo, así el navegador la ve cortada y no completa.
void cortarRespuesta(Intercambio& ix);
