#pragma once
// Qué codificaciones de contenido admite el cliente según su Accept-Encoding.
#include <string_view>

// Si la lista (todas las líneas Accept-Encoding unidas con ",") admite gzip: "gzip" o "x-gzip"
// con peso mayor que 0, o, si no se nombra, "*" con peso mayor que 0. "gzip;q=0" lo rechaza
// aunque haya "*"; una lista vacía o un peso mal escrito no lo admiten.
bool aceptaGzip(std::string_view acceptEncoding);
