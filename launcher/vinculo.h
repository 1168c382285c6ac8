#pragma once
// Vinculación del equipo con una cuenta de Brisel Nube por código.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Lee un objeto JSON de la nube tomando los miembros pedidos sin distinguir mayúsculas (si se
// repiten, vale el último). Los que faltan o son null quedan vacíos. Nada si el cuerpo no es un
// objeto o si un miembro pedido no es una cadena.
std::optional<std::map<std::string, std::string>> miembrosSinMayusculas(std::string_view cuerpo,
                                                                        const std::vector<std::string>& nombres);

// Solo se abren en el navegador direcciones web: lo que manda la nube va como argumento a un programa.
bool esDireccionWeb(std::string_view url);
