#pragma once
// El aforo de conexiones del servidor: cuántas hay abiertas y cuáles solo esperan su siguiente
// petición. Con el aforo lleno, una conexión nueva desaloja a la que más tiempo lleva esperando
// sin mandar nada útil, así la página (latido incluido) siempre entra; solo si todas están
// atendiendo una petición, la nueva se rechaza.
#include <cstddef>

// Fija cuántas conexiones caben; se llama una vez al arrancar.
void fijarAforo(std::size_t maximo);

// Intenta hacer sitio a una conexión nueva, que queda desalojable hasta que lea su primera
// petición. Falso si el aforo está lleno de conexiones ocupadas.
bool entrarConexion(int descriptor);
// La conexión terminó. Con su descriptor (aún abierto) si su hilo no llegó a atenderla; -1 si
// ya se cerró (entonces ya no estaba entre las desalojables).
void salirConexion(int descriptor);

// Mientras exista, el descriptor se puede desalojar (cerrar su lectura desde otro hilo). Se
// destruye antes de cerrar el descriptor.
class EsperaDesalojable {
 public:
  explicit EsperaDesalojable(int descriptor);
  ~EsperaDesalojable();
  EsperaDesalojable(const EsperaDesalojable&) = delete;
  EsperaDesalojable& operator=(const EsperaDesalojable&) = delete;

 private:
  int descriptor_;
};
