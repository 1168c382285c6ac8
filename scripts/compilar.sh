#!/usr/bin/env bash
# Configura y compila en build/; el lanzador queda en build/brisel.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
