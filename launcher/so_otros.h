#pragma once
// Lo que depende del sistema operativo. Una implementación por sistema:
// so_otros_linux.cpp, so_otros_macos.cpp; lo común de POSIX en so_otros_posix.cpp.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Abre la URL en el navegador predeterminado sin esperar al programa ni mirar su resultado.
void abrirUrl(const std::string& url);

// La única línea que el lanzador escribe en la consola cuando no puede arrancar.
void aviso(const std::string& linea);

// Nombres del sistema y del procesador para los que se compiló ("linux"/"darwin", "amd64"/"arm64").
std::string_view nombreSO();
std::string_view nombreArq();

// Rutas fijas donde puede estar instalado el motor, después de buscarlo en PATH.
std::vector<std::string> rutasFijasMotor();

// Almacén de credenciales del usuario (llavero de macOS, Secret Service en Linux): una sola
// entrada con el nombre del producto y la cuenta "cuenta". El secreto nunca se escribe en ningún registro.
enum class Credencial {
  Hecho,       // leída, guardada o borrada
  NoEsta,      // el almacén responde pero no tiene la entrada
  SinAlmacen,  // no hay almacén que conteste
  Fallo,       // el almacén contesta pero no hizo lo pedido
};
Credencial leerCredencial(std::string& secreto);
Credencial guardarCredencial(const std::string& secreto);
Credencial borrarCredencial();

// Carpeta de configuración del usuario, sin "/" final. Sin HOME: TMPDIR, o "/tmp".
std::string carpetaConfiguracion();

// La memoria del proceso: pocas zonas del asignador aunque haya muchos hilos (cada una se queda
// con lo que usó), y devolver al sistema lo libre tras una ráfaga. Sin efecto donde no aplica.
void limitarZonasMemoria();
void devolverMemoriaLibre();

// --- Común a POSIX ---
// Sube el límite blando de descriptores abiertos hasta el duro. Devuelve el límite que queda.
long elevarLimiteDescriptores();
// Inicia un programa con la E/S estándar en /dev/null, sin esperarlo ni recogerlo.
void lanzarSinEsperar(const std::vector<std::string>& argumentos);
// Busca un ejecutable (archivo normal con permiso de ejecución) en los directorios de PATH.
std::optional<std::string> buscarEnPath(const std::string& programa);
// Nombre del equipo; vacío si no se puede leer.
std::string nombreEquipo();
// Inicia un programa (ruta completa) con el entorno y la carpeta actuales y la E/S estándar en
// /dev/null, en su propio grupo de procesos. Devuelve su pid, o nada si no se pudo iniciar.
std::optional<int> iniciarPrograma(const std::vector<std::string>& argumentos);
// Espera a que termine un hijo iniciado con iniciarPrograma y lo recoge; su estado no importa.
void esperarPrograma(int pid);
