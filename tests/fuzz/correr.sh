#!/usr/bin/env bash
# Compila los fuzzers (clang, ASan + UBSan) y pasa cada uno durante N segundos (20 por defecto).
# Una pasada larga a mano: tests/fuzz/correr.sh 1800
set -euo pipefail
cd "$(dirname "$0")/../.."
segundos=${1:-20}
cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_rutas fuzz_peticion >/dev/null
for f in rutas peticion; do
  corpus=$(mktemp -d)
  cp tests/fuzz/semillas/$f/* "$corpus"/
  echo "fuzz_$f: ${segundos} s"
  if ! build-fuzz/fuzz_$f -max_total_time="$segundos" -max_len=8192 -print_final_stats=0 \
      -artifact_prefix="$corpus/" "$corpus" >"$corpus/registro" 2>&1; then
    tail -n 40 "$corpus/registro"
    echo "fuzz_$f encontró un fallo; el caso está en $corpus"
    exit 1
  fi
  rm -rf "$corpus"
done
