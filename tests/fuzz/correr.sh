#!/usr/bin/env bash
# Compila los fuzzers (clang, ASan + UBSan) y pasa cada uno durante N segundos (20 por defecto).
# Una pasada larga a mano: tests/fuzz/correr.sh 1800
set -euo pipefail
cd "$(dirname "$0")/../.."
segundos=${1:-20}
cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_rutas fuzz_peticion >/dev/null
# Semillas con campos de más de 64 KiB (lo que Beast no puede guardar): se generan aquí para no
# guardar archivos enormes. Por eso fuzz_peticion admite entradas de hasta 128 KiB.
semillasLargas() {
  local h=$'Host: 127.0.0.1:47821\r\n' relleno
  relleno=$(head -c 70000 /dev/zero | tr '\0' a)
  printf 'GET /api?%s HTTP/1.1\r\n%s\r\n' "$relleno" "$h" >"$1/linea-larga"
  printf 'GET //%s HTTP/1.1\r\n%s\r\n' "$relleno" "$h" >"$1/redireccion-larga"
  printf 'GET /app/info HTTP/1.1\r\n%sX-Largo: %s\r\n\r\n' "$h" "$relleno" >"$1/valor-largo"
  printf 'GET /app/info HTTP/1.1\r\n%s%s: x\r\n\r\n' "$h" "$relleno" >"$1/nombre-largo"
}
for f in rutas peticion; do
  corpus=$(mktemp -d)
  cp tests/fuzz/semillas/$f/* "$corpus"/
  opciones=(-max_len=8192)
  if [ $f = peticion ]; then
    semillasLargas "$corpus"
    opciones=(-max_len=131072 -dict=tests/fuzz/peticion.dict)
  fi
  echo "fuzz_$f: ${segundos} s"
  if ! build-fuzz/fuzz_$f -max_total_time="$segundos" "${opciones[@]}" -print_final_stats=0 \
      -artifact_prefix="$corpus/" "$corpus" >"$corpus/registro" 2>&1; then
    tail -n 40 "$corpus/registro"
    echo "fuzz_$f encontró un fallo; el caso está en $corpus"
    exit 1
  fi
  rm -rf "$corpus"
done
