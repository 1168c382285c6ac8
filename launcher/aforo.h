#pragma once
// El aforo de conexiones del servidor: cuántas hay abiertas y cuáles solo esperan su siguiente
// petición. Con el aforo lleno, una conexión nueva desaloja a la que más tiempo lleva esperando
// sin mandar nada útil, así la página (latido incluido) siempre entra. Si todas están atendiendo
// una petición, la nueva ocupa una de unas pocas plazas de reserva, que solo atienden el latido
// y la identificación del lanzador (respuestas inmediatas, sin cuerpo que esperar): ni cuerpos
// que no acaban de llegar en todas las plazas dejan sin latido a una página abierta. Sin plaza
// de reserva libre, la nueva se rechaza.
#include <cstddef>

// Fija cuántas conexiones caben; se llama una vez al arrancar.
void fijarAforo(std::size_t maximo);

constexpr std::size_t kPlazasReserva = 8;

enum class Plaza { Normal, Reserva, Ninguna };

// Intenta hacer sitio a una conexión nueva. Una normal queda desalojable hasta que lea su
// primera petición; una de reserva no se desaloja (su plazo es corto).
Plaza entrarConexion(int descriptor);
// La conexión terminó. Con su descriptor (aún abierto) si su hilo no llegó a atenderla; -1 si
// ya se cerró (entonces ya no estaba entre las desalojables).
void salirConexion(int descriptor, Plaza plaza);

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
