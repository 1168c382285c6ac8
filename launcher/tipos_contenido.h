#pragma once
// Tipo de contenido de las respuestas: por extensión y, si no, mirando los primeros bytes.
#include <string>
#include <string_view>

// Tipo por la extensión del nombre según la tabla propia; vacío si no la conoce.
std::string tipoPorExtension(std::string_view nombre);

// Tipo deducido de los primeros 512 bytes, como hacen los navegadores.
std::string tipoPorContenido(std::string_view datos);

// El tipo con que se sirve un archivo del árbol.
std::string tipoDeArchivo(std::string_view nombre, std::string_view datos);
