#include "so_otros.h"

void abrirUrl(const std::string& url) { lanzarSinEsperar({"xdg-open", url}); }

std::string_view nombreSO() { return "linux"; }

std::vector<std::string> rutasFijasMotor() { return {"/usr/local/bin/ollama", "/usr/bin/ollama"}; }
