#include "so_otros.h"

void abrirUrl(const std::string& url) { lanzarSinEsperar({"open", url}); }

std::string_view nombreSO() { return "darwin"; }

std::vector<std::string> rutasFijasMotor() {
  return {"/Applications/Ollama.app/Contents/Resources/ollama", "/usr/local/bin/ollama", "/opt/homebrew/bin/ollama"};
}
