#include <libsecret/secret.h>

#include <malloc.h>

#include <cstdlib>
#include <mutex>

#include "constantes.h"
#include "so_otros.h"

void abrirUrl(const std::string& url) { lanzarSinEsperar({"xdg-open", url}); }

std::string_view nombreSO() { return "linux"; }

std::vector<std::string> rutasFijasMotor() { return {"/usr/local/bin/ollama", "/usr/bin/ollama"}; }

std::string carpetaConfiguracion() {
  std::string carpeta;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  const char* tmp = std::getenv("TMPDIR");
  if (xdg && xdg[0] == '/') carpeta = xdg;  // una ruta relativa no vale, como manda XDG
  else if (home && *home) carpeta = std::string(home) + "/.config";
  else if (tmp && *tmp) carpeta = tmp;
  else carpeta = "/tmp";
  while (carpeta.size() > 1 && carpeta.back() == '/') carpeta.pop_back();
  return carpeta;
}

// --- Secret Service (libsecret) ---
namespace {
const SecretSchema* esquemaToken() {
  static const SecretSchema esquema = [] {
    SecretSchema e{};
    // La entrada se reconoce solo por servicio y cuenta, como una contraseña genérica del llavero
    // de macOS, aunque la haya creado otra herramienta con otro esquema.
    e.name = "app.brisel.Escritorio";
    e.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
    e.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    e.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return e;
  }();
  return &esquema;
}

const std::string& nombreServicio() {
  static const std::string n(kNombreProducto);
  return n;
}

// libsecret se usa desde varios hilos; un cerrojo evita carreras al crear sus objetos compartidos.
std::mutex& cerrojoSecretos() {
  static std::mutex m;
  return m;
}

// GLib cierra el proceso si el bus de sesión compartido se cae; al lanzador no le toca morir por eso.
void prepararBus() {
  if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    g_object_unref(bus);
  }
}

// Sin bus, sin nadie que atienda el servicio o sin respuesta: no hay almacén.
// Un error propio del servicio (bloqueado, cancelado, sin colección) es un fallo del almacén.
Credencial clasificar(GError* error) {
  const bool sinAlmacen =
      error->domain == G_DBUS_ERROR ||
      (error->domain == G_IO_ERROR && error->code != G_IO_ERROR_CANCELLED && error->code != G_IO_ERROR_DBUS_ERROR);
  g_error_free(error);
  return sinAlmacen ? Credencial::SinAlmacen : Credencial::Fallo;
}
}  // namespace

Credencial leerCredencial(std::string& secreto) {
  std::lock_guard guarda(cerrojoSecretos());
  prepararBus();
  GError* error = nullptr;
  gchar* valor = secret_password_lookup_sync(esquemaToken(), nullptr, &error, "service", nombreServicio().c_str(),
                                             "account", "cuenta", nullptr);
  if (error) {
    secret_password_free(valor);
    return clasificar(error);
  }
  if (!valor) return Credencial::NoEsta;
  secreto = valor;
  secret_password_free(valor);  // borra la copia de libsecret antes de soltarla
  return Credencial::Hecho;
}

Credencial guardarCredencial(const std::string& secreto) {
  std::lock_guard guarda(cerrojoSecretos());
  prepararBus();
  GError* error = nullptr;
  // Sustituye a la entrada que haya: la que tenga otros atributos además de estos no se
  // reemplazaría sola y quedarían dos.
  secret_password_clear_sync(esquemaToken(), nullptr, &error, "service", nombreServicio().c_str(), "account", "cuenta",
                             nullptr);
  if (error) return clasificar(error);
  const gboolean hecho =
      secret_password_store_sync(esquemaToken(), SECRET_COLLECTION_DEFAULT, nombreServicio().c_str(), secreto.c_str(),
                                 nullptr, &error, "service", nombreServicio().c_str(), "account", "cuenta", nullptr);
  if (error) return clasificar(error);
  return hecho ? Credencial::Hecho : Credencial::Fallo;
}

Credencial borrarCredencial() {
  std::lock_guard guarda(cerrojoSecretos());
  prepararBus();
  GError* error = nullptr;
  const gboolean borrada = secret_password_clear_sync(esquemaToken(), nullptr, &error, "service",
                                                      nombreServicio().c_str(), "account", "cuenta", nullptr);
  if (error) return clasificar(error);
  return borrada ? Credencial::Hecho : Credencial::NoEsta;
}

// Con una zona por hilo, cada ráfaga de conexiones deja memoria repartida que no vuelve.
void limitarZonasMemoria() { ::mallopt(M_ARENA_MAX, 2); }

void devolverMemoriaLibre() { ::malloc_trim(0); }
