#include "cliente_nube.h"

#include "peticion_saliente.h"
#include "texto.h"

namespace {
// Las respuestas de estas llamadas son objetos pequeños; más allá de esto no se guarda.
constexpr std::size_t kCuerpoMaximo = 1 << 20;

struct Lectura {
  RespuestaCorta r;
  bool desbordada = false;
};

size_t guardar(char* datos, size_t, size_t n, void* p) {
  auto* l = static_cast<Lectura*>(p);
  if (l->r.cuerpo.size() + n > kCuerpoMaximo) {
    l->desbordada = true;
    return 0;
  }
  l->r.cuerpo.append(datos, n);
  return n;
}
}  // namespace

std::optional<RespuestaCorta> llamarNube(const std::string& metodo, const std::string& url, const std::string* cuerpo,
                                         const std::vector<std::string>& cabeceras) {
  PeticionSaliente p;
  p.url = url;
  p.metodo = metodo;
  if (cuerpo) p.cuerpo = *cuerpo;
  p.cabeceras = cabeceras;
  // Solo lo que pide quien llama: ni el "Accept" de curl ni su tipo de formulario para POST.
  p.cabeceras.push_back("Accept:");
  bool conTipo = false;
  for (const auto& h : cabeceras) conTipo = conTipo || empiezaSinMayusculas(h, "Content-Type:");
  if (!conTipo) p.cabeceras.push_back("Content-Type:");
  p.limiteTotalMs = kLimiteNubeMs;
  p.maxRedirecciones = kRedireccionesNube;
  p.proxyDelEntorno = true;

  Transferencia t(p);
  Lectura l;
  curl_easy_setopt(t.easy(), CURLOPT_WRITEFUNCTION, guardar);
  curl_easy_setopt(t.easy(), CURLOPT_WRITEDATA, &l);
  const auto c = t.realizar();
  l.r.estado = t.codigoRespuesta();
  if (l.r.estado == 0 || !c) return std::nullopt;
  // Un cuerpo desmedido queda cortado: quien lo lea no lo entenderá, pero la nube sí contestó.
  if (*c != CURLE_OK && !(*c == CURLE_WRITE_ERROR && l.desbordada)) return std::nullopt;
  return l.r;
}
