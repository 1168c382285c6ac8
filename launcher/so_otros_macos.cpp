/*
 * macOS versions of the system-dependent functions: URLs open with `open`, the configuration
 * folder sits under the home folder's Application Support, and the credential is a generic
 * password in the login keychain. Each credential function starts from the query built by
 * consultaEntrada, which matches service kNombreProducto and account "cuenta". It then adds its
 * own keys, calls one SecItem function and maps the resulting OSStatus through clasificar. The
 * memory functions do nothing here.
 */
#include <CoreFoundation/CoreFoundation.h>
#include <Security/Security.h>

#include <cstdlib>

#include "constantes.h"
#include "so_otros.h"

void abrirUrl(const std::string& url) { lanzarSinEsperar({"open", url}); }

std::string_view nombreSO() { return "darwin"; }

std::vector<std::string> rutasFijasMotor() {
  return {"/Applications/Ollama.app/Contents/Resources/ollama", "/usr/local/bin/ollama", "/opt/homebrew/bin/ollama"};
}

std::string carpetaConfiguracion() {
  const char* home = std::getenv("HOME");
  const char* tmp = std::getenv("TMPDIR");
  std::string carpeta;
  // Without HOME it falls back to TMPDIR, then "/tmp". Trailing slashes are trimmed, so "/tmp/"
  // becomes "/tmp", while "/" stays as is.
  if (home && *home) carpeta = std::string(home) + "/Library/Application Support";
  else if (tmp && *tmp) carpeta = tmp;
  else carpeta = "/tmp";
  while (carpeta.size() > 1 && carpeta.back() == '/') carpeta.pop_back();
  return carpeta;
}

// --- Llavero de inicio de sesión: una contraseña genérica, servicio = producto, cuenta "cuenta" ---
namespace {
CFStringRef cadenaCF(std::string_view s) {
  // The caller owns the returned string and must release it with CFRelease.
  return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(s.data()),
                                 static_cast<CFIndex>(s.size()), kCFStringEncodingUTF8, false);
}

// La consulta que identifica la entrada; quien la pide la suelta con CFRelease.
CFMutableDictionaryRef consultaEntrada() {
  CFMutableDictionaryRef d =
      CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFStringRef servicio = cadenaCF(kNombreProducto);
  CFStringRef cuenta = cadenaCF("cuenta");
  CFDictionarySetValue(d, kSecClass, kSecClassGenericPassword);
  CFDictionarySetValue(d, kSecAttrService, servicio);
  CFDictionarySetValue(d, kSecAttrAccount, cuenta);
  // The dictionary retains its values through kCFTypeDictionaryValueCallBacks, so the local
  // references can be dropped here.
  CFRelease(servicio);
  CFRelease(cuenta);
  return d;
}

// An unavailable keychain maps to SinAlmacen. Any status not listed maps to Fallo.
Credencial clasificar(OSStatus s) {
  if (s == errSecSuccess) return Credencial::Hecho;
  if (s == errSecItemNotFound) return Credencial::NoEsta;
  if (s == errSecNoDefaultKeychain || s == errSecNotAvailable || s == errSecNoSuchKeychain)
    return Credencial::SinAlmacen;
  return Credencial::Fallo;
}
}  // namespace

Credencial leerCredencial(std::string& secreto) {
  CFMutableDictionaryRef consulta = consultaEntrada();
  CFDictionarySetValue(consulta, kSecReturnData, kCFBooleanTrue);
  CFDictionarySetValue(consulta, kSecMatchLimit, kSecMatchLimitOne);
  CFTypeRef datos = nullptr;
  const OSStatus s = SecItemCopyMatching(consulta, &datos);
  CFRelease(consulta);
  // A success that returns no data is reported as NoEsta, so the null pointer is never read.
  if (s != errSecSuccess || !datos) return clasificar(s == errSecSuccess ? errSecItemNotFound : s);
  const auto* bytes = reinterpret_cast<const char*>(CFDataGetBytePtr(static_cast<CFDataRef>(datos)));
  // The length comes from CFDataGetLength, so a secret containing zero bytes is copied whole.
  secreto.assign(bytes, static_cast<std::size_t>(CFDataGetLength(static_cast<CFDataRef>(datos))));
  CFRelease(datos);
  return Credencial::Hecho;
}

Credencial guardarCredencial(const std::string& secreto) {
  CFDataRef datos = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(secreto.data()),
                                 static_cast<CFIndex>(secreto.size()));
  CFMutableDictionaryRef consulta = consultaEntrada();
  CFMutableDictionaryRef cambios =
      CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFDictionarySetValue(cambios, kSecValueData, datos);
  // Primero se sustituye la entrada que haya; si no hay, se crea.
  OSStatus s = SecItemUpdate(consulta, cambios);
  // When there is nothing to update, the same query gains a label and the data and becomes the new
  // item. Otherwise only the data changes.
  if (s == errSecItemNotFound) {
    CFStringRef etiqueta = cadenaCF(kNombreProducto);
    CFDictionarySetValue(consulta, kSecAttrLabel, etiqueta);
    CFDictionarySetValue(consulta, kSecValueData, datos);
    s = SecItemAdd(consulta, nullptr);
    CFRelease(etiqueta);
  }
  CFRelease(cambios);
  CFRelease(consulta);
  CFRelease(datos);
  const Credencial c = clasificar(s);
  // NoEsta after saving means nothing was stored, so it is reported as a failure.
  return c == Credencial::NoEsta ? Credencial::Fallo : c;
}

Credencial borrarCredencial() {
  CFMutableDictionaryRef consulta = consultaEntrada();
  const OSStatus s = SecItemDelete(consulta);
  CFRelease(consulta);
  // Deleting an absent entry gives NoEsta, not Hecho.
  return clasificar(s);
}

// El asignador de macOS devuelve por sí mismo las páginas libres.
void limitarZonasMemoria() {}

void devolverMemoriaLibre() {}
