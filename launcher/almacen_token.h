#pragma once
// El token del dispositivo entre ejecuciones: en el almacén de credenciales del sistema, o en el
// archivo "Brisel/cuenta.json" de la carpeta de configuración donde no hay almacén. Es un secreto:
// nunca va a la consola, a un registro ni a una página.
#include <optional>
#include <string>
#include <string_view>

// El token guardado, vacío si no hay. Se lee de nuevo en cada llamada, sin copia en memoria.
// Si el almacén no tiene la entrada, vale el archivo (el de una instalación anterior, por ejemplo).
std::string leerToken();
// Lo guarda en el almacén, sustituyendo el anterior; sin almacén, en el archivo. Falso si no se pudo.
bool guardarToken(const std::string& token);
// Borra la entrada del almacén y el archivo; que no estén no es un error.
void borrarToken();

// El archivo del token, solo (sin el almacén del sistema). Nada si no hay o no se puede leer.
std::optional<std::string> leerArchivoToken();
// Falso si no se pudo; nunca deja un temporal con el token detrás.
bool escribirArchivoToken(const std::string& token);
// Para las pruebas: se llama con el temporal ya creado y la carpeta ya comprobada, antes de escribir.
void fijarGanchoPruebaToken(void (*gancho)());

// Ruta del archivo del token: carpeta de configuración + "/Brisel/cuenta.json".
std::string rutaArchivoToken();
// Un token con caracteres de control partiría la cabecera Authorization: no se acepta.
bool tokenAceptable(std::string_view token);
