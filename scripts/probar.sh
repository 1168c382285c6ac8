#!/usr/bin/env bash
# Instala lo que falte, compila y pasa todas las pruebas.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencias.sh pruebas
npm ci --no-audit --no-fund --loglevel=error
scripts/compilar.sh
# Aquí está instalado todo lo que piden las pruebas: ninguna debe saltarse por falta de algo.
export BRISEL_SIN_SALTOS=1

echo "== Pruebas unitarias del lanzador"
ctest --test-dir build --output-on-failure -j"$(nproc)" | tail -n 3

shopt -s nullglob
web=(tests/web/*.test.mjs)
if [ ${#web[@]} -gt 0 ]; then
  echo "== Pruebas de la lógica de las páginas"
  node --test "${web[@]}"
fi

echo "== Pruebas del lanzador y del navegador"
tests/correr-aislado.sh tests/caja_negra/*.test.mjs tests/navegador/*.test.mjs

echo "== Sanitizadores"
tests/sanitizadores.sh

echo "== Fuzzers (pasada corta)"
tests/fuzz/correr.sh 20
