#!/usr/bin/env bash
# Instala lo que falte, compila y arranca el lanzador.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencias.sh
scripts/compilar.sh
exec build/brisel "$@"
