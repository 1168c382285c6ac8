#include "seccion_cabeceras.h"

SeccionCabeceras examinarCabeceras(std::string_view datos) {
  std::size_t inicio = 0;
  for (bool primera = true;; primera = false) {
    const std::size_t limite = primera ? kLimiteLineaPeticion : kLimiteCampo;
    const auto demasiadoLarga = primera ? SeccionCabeceras::LineaPeticionLarga : SeccionCabeceras::CampoLargo;
    const std::size_t fin = datos.find('\n', inicio);
    if (fin == std::string_view::npos) {
      if (datos.size() - inicio > limite) return demasiadoLarga;
      return datos.size() > kLimiteCabeceras ? SeccionCabeceras::Demasiada : SeccionCabeceras::Incompleta;
    }
    if (fin > kLimiteCabeceras) return SeccionCabeceras::Demasiada;
    // Beast rechaza un salto sin retorno de carro; no hace falta esperar más para saberlo.
    if (fin == inicio || datos[fin - 1] != '\r') return SeccionCabeceras::MalFormada;
    const std::string_view linea = datos.substr(inicio, fin - 1 - inicio);
    if (linea.empty()) return SeccionCabeceras::Completa;
    if (linea.size() > limite) return demasiadoLarga;
    // Beast une las líneas plegadas con un espacio, pero dos servidores pueden leerlas distinto.
    if (!primera && (linea.front() == ' ' || linea.front() == '\t')) return SeccionCabeceras::MalFormada;
    inicio = fin + 1;
  }
}
