// Motor falso rápido para el banco de pruebas: contesta como el motor local (NDJSON troceado)
// gastando lo mínimo, para que en las medidas el cuello de botella nunca sea él.
// Un hilo por conexión, E/S bloqueante, una respuesta por conexión (Connection: close).
//
//   cc -O2 -pthread -o motor_rapido motor_rapido.c && ./motor_rapido [puerto]
//
// Lo que hace lo dice la consulta (el lanzador la pasa tal cual):
//   /api/chat?modo=latencia&lineas=N&cada=US   N líneas, una cada US µs, con la hora de salida
//                                              (CLOCK_MONOTONIC en ns, la misma de Node) en "t"
//   /api/chat?modo=caudal&bytes=N              N bytes de NDJSON en trozos de 64 KiB, sin pausa
//   /api/chat?modo=flujo&id=K&lineas=N&cada=US N líneas fijas que dependen de K y de la línea
//                                              (ver lineaFlujo; bench/banco.mjs las rehace igual)
//   /api/chat?modo=cuerpo                      lee el cuerpo entero y dice cuántos bytes llegaron
//   /api/version                               {"version":"0.9.0"}
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#define MAX_CABECERAS 65536
#define BLOQUE 65536

static char bloqueCaudal[BLOQUE];

static long long ahoraNs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void dormirHasta(long long ns) {
  struct timespec t = {ns / 1000000000LL, ns % 1000000000LL};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, NULL) == EINTR) {
  }
}

static int escribirTodo(int fd, const struct iovec* v0, int n) {
  struct iovec v[4];
  memcpy(v, v0, sizeof(struct iovec) * n);
  struct iovec* p = v;
  while (n > 0) {
    ssize_t w = writev(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    while (n > 0 && (size_t)w >= p->iov_len) {
      w -= p->iov_len;
      p++;
      n--;
    }
    if (n > 0) {
      p->iov_base = (char*)p->iov_base + w;
      p->iov_len -= w;
    }
  }
  return 0;
}

// Un trozo de la codificación troceada en una sola llamada (o el cuerpo tal cual en HTTP/1.0).
static int trozo(int fd, int troceado, const char* datos, size_t n) {
  char cab[32];
  if (!troceado) {
    struct iovec v[1] = {{(void*)datos, n}};
    return escribirTodo(fd, v, 1);
  }
  int lc = snprintf(cab, sizeof cab, "%zx\r\n", n);
  struct iovec v[3] = {{cab, (size_t)lc}, {(void*)datos, n}, {"\r\n", 2}};
  return escribirTodo(fd, v, 3);
}

static int textoFijo(int fd, const char* s) {
  struct iovec v[1] = {{(void*)s, strlen(s)}};
  return escribirTodo(fd, v, 1);
}

static long long parametro(const char* consulta, const char* nombre, long long omision) {
  if (!consulta) return omision;
  size_t ln = strlen(nombre);
  for (const char* p = consulta; p && *p; p = strchr(p, '&') ? strchr(p, '&') + 1 : NULL) {
    if (strncmp(p, nombre, ln) == 0 && p[ln] == '=') return atoll(p + ln + 1);
  }
  return omision;
}

static int esModo(const char* consulta, const char* modo) {
  if (!consulta) return 0;
  const char* p = strstr(consulta, "modo=");
  if (!p) return 0;
  p += 5;
  size_t lm = strlen(modo);
  return strncmp(p, modo, lm) == 0 && (p[lm] == '&' || p[lm] == 0);
}

// La línea k del flujo K: longitud y letras varían para que un corte o un cambio de orden se note.
static int lineaFlujo(char* b, size_t cap, long long id, long long k, long long total) {
  if (k == total) return snprintf(b, cap, "{\"model\":\"banco\",\"id\":%lld,\"done\":true}\n", id);
  int largo = (int)((id * 7 + k * 13) % 97) + 1;
  char contenido[128];
  for (int j = 0; j < largo; j++) contenido[j] = (char)('a' + (id + k + j) % 26);
  contenido[largo] = 0;
  return snprintf(b, cap,
                  "{\"model\":\"banco\",\"id\":%lld,\"i\":%lld,\"message\":{\"role\":\"assistant\",\"content\":\"%s\"},"
                  "\"done\":false}\n",
                  id, k, contenido);
}

static void atender(int fd) {
  char cab[MAX_CABECERAS + 1];
  size_t n = 0;
  char* fin = NULL;
  while (!fin) {
    if (n == MAX_CABECERAS) return;
    ssize_t r = read(fd, cab + n, MAX_CABECERAS - n);
    if (r <= 0) return;
    n += (size_t)r;
    cab[n] = 0;
    fin = strstr(cab, "\r\n\r\n");
  }
  *fin = 0;
  size_t yaCuerpo = n - (size_t)(fin + 4 - cab);

  // Línea de petición: MÉTODO DESTINO VERSIÓN
  char* sp1 = strchr(cab, ' ');
  if (!sp1) return;
  char* destino = sp1 + 1;
  char* sp2 = strchr(destino, ' ');
  if (!sp2) return;
  *sp2 = 0;
  int http10 = strncmp(sp2 + 1, "HTTP/1.0", 8) == 0;
  char* consulta = strchr(destino, '?');
  if (consulta) *consulta++ = 0;

  long long largo = 0;
  for (char* l = strstr(sp2 + 1, "\r\n"); l; l = strstr(l + 2, "\r\n")) {
    if (strncasecmp(l + 2, "content-length:", 15) == 0) largo = atoll(l + 17);
    if (strncasecmp(l + 2, "transfer-encoding:", 18) == 0) {
      textoFijo(fd, "HTTP/1.1 411 Length Required\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    }
  }

  // El cuerpo se lee entero siempre (y se cuenta).
  long long recibidos = (long long)yaCuerpo;
  static __thread char tirar[1 << 16];
  while (recibidos < largo) {
    ssize_t r = read(fd, tirar, sizeof tirar);
    if (r <= 0) return;
    recibidos += r;
  }

  const int troceado = !http10;
  const char* cabOk = troceado ? "HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\n"
                                 "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                               : "HTTP/1.0 200 OK\r\nContent-Type: application/x-ndjson\r\nConnection: close\r\n\r\n";
  char linea[512];

  if (strcmp(destino, "/api/version") == 0) {
    textoFijo(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: 19\r\n"
                  "Connection: close\r\n\r\n{\"version\":\"0.9.0\"}");
    return;
  }
  if (strcmp(destino, "/api/chat") != 0) {
    textoFijo(fd, "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 18\r\n"
                  "Connection: close\r\n\r\n404 page not found");
    return;
  }
  if (esModo(consulta, "cuerpo")) {
    char cuerpo[64];
    int lc = snprintf(cuerpo, sizeof cuerpo, "{\"recibidos\":%lld}", recibidos);
    int l = snprintf(linea, sizeof linea,
                     "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: %d\r\n"
                     "Connection: close\r\n\r\n%s",
                     lc, cuerpo);
    struct iovec v[1] = {{linea, (size_t)l}};
    escribirTodo(fd, v, 1);
    return;
  }
  if (textoFijo(fd, cabOk)) return;

  if (esModo(consulta, "latencia")) {
    long long lineas = parametro(consulta, "lineas", 100), cada = parametro(consulta, "cada", 5000) * 1000LL;
    long long inicio = ahoraNs();
    for (long long k = 0; k < lineas; k++) {
      dormirHasta(inicio + k * cada);
      int l = snprintf(linea, sizeof linea,
                       "{\"model\":\"banco\",\"t\":%lld,\"i\":%lld,\"message\":{\"role\":\"assistant\","
                       "\"content\":\"palabra \"},\"done\":false}\n",
                       ahoraNs(), k);
      if (trozo(fd, troceado, linea, (size_t)l)) return;
    }
    int l = snprintf(linea, sizeof linea, "{\"model\":\"banco\",\"done\":true}\n");
    if (trozo(fd, troceado, linea, (size_t)l)) return;
  } else if (esModo(consulta, "caudal")) {
    long long quedan = parametro(consulta, "bytes", 1 << 20);
    while (quedan > 0) {
      size_t n = quedan < BLOQUE ? (size_t)quedan : BLOQUE;
      if (trozo(fd, troceado, bloqueCaudal, n)) return;
      quedan -= (long long)n;
    }
  } else if (esModo(consulta, "flujo")) {
    long long id = parametro(consulta, "id", 0), lineas = parametro(consulta, "lineas", 100);
    long long cada = parametro(consulta, "cada", 0) * 1000LL;
    long long inicio = ahoraNs();
    for (long long k = 0; k <= lineas; k++) {
      if (cada && k > 0) dormirHasta(inicio + k * cada);
      int l = lineaFlujo(linea, sizeof linea, id, k, lineas);
      if (trozo(fd, troceado, linea, (size_t)l)) return;
    }
  }
  if (troceado) textoFijo(fd, "0\r\n\r\n");
}

static void* hilo(void* p) {
  int fd = (int)(long)p;
  atender(fd);
  shutdown(fd, SHUT_WR);
  close(fd);
  return NULL;
}

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  int puerto = argc > 1 ? atoi(argv[1]) : 11434;
  // Un bloque de líneas NDJSON de 64 KiB justos; la última se rellena hasta el final.
  const char* modelo = "{\"model\":\"banco\",\"message\":{\"role\":\"assistant\",\"content\":\"palabra palabra\"},\"done\":false}\n";
  size_t lm = strlen(modelo), p = 0;
  while (p + lm <= BLOQUE) {
    memcpy(bloqueCaudal + p, modelo, lm);
    p += lm;
  }
  memset(bloqueCaudal + p, ' ', BLOQUE - p);
  bloqueCaudal[BLOQUE - 1] = '\n';

  int s = socket(AF_INET, SOCK_STREAM, 0);
  int si = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
  struct sockaddr_in d = {0};
  d.sin_family = AF_INET;
  d.sin_port = htons((unsigned short)puerto);
  d.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(s, (struct sockaddr*)&d, sizeof d) || listen(s, 4096)) {
    perror("motor_rapido");
    return 1;
  }
  pthread_attr_t at;
  pthread_attr_init(&at);
  pthread_attr_setdetachstate(&at, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&at, 256 * 1024);
  printf("motor_rapido en 127.0.0.1:%d\n", puerto);
  fflush(stdout);
  for (;;) {
    int fd = accept(s, NULL, NULL);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      usleep(1000);
      continue;
    }
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &si, sizeof si);
    pthread_t t;
    if (pthread_create(&t, &at, hilo, (void*)(long)fd)) close(fd);
  }
}
