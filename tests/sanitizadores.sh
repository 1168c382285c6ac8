#!/usr/bin/env bash
# Pasa las pruebas de caja negra contra una compilación con AddressSanitizer y
# UndefinedBehaviorSanitizer, y las del latido, el vínculo y el almacén del token contra una
# con ThreadSanitizer. Cualquier informe de un sanitizador es un fallo.
set -uo pipefail
cd "$(dirname "$0")/.."
registros=$(mktemp -d)
fallo=0

revisar() {
  if compgen -G "$registros/$1*" >/dev/null; then
    echo "Informes de $1:"
    cat "$registros/$1"*
    fallo=1
  fi
}

cmake --preset asan >/dev/null && cmake --build build-asan -j"$(nproc)" >/dev/null || exit 1
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" >/dev/null || fallo=1
export ASAN_OPTIONS="log_path=$registros/asan:detect_leaks=0"
export UBSAN_OPTIONS="log_path=$registros/ubsan:print_stacktrace=1"
echo "== Caja negra con ASan y UBSan"
# El paquete .deb se prueba con la compilación normal: empaquetar la de ASan no dice nada más.
BRISEL_BINARIO=$PWD/build-asan/brisel tests/correr-aislado.sh $(ls tests/caja_negra/*.test.mjs | grep -v -e vigilante -e instalar) || fallo=1
revisar asan
revisar ubsan
unset ASAN_OPTIONS UBSAN_OPTIONS

cmake --preset tsan >/dev/null && cmake --build build-tsan -j"$(nproc)" >/dev/null || exit 1
export TSAN_OPTIONS="log_path=$registros/tsan:halt_on_error=0:suppressions=$PWD/tests/tsan.supp"
ctest --test-dir build-tsan --output-on-failure -j"$(nproc)" -R 'Vigilante|Vinculo|Token' >/dev/null || fallo=1
echo "== Latido, vínculo y token con TSan"
BRISEL_BINARIO=$PWD/build-tsan/brisel tests/correr-aislado.sh \
  $(ls tests/caja_negra/{latido,vinculo,token,almacen}*.test.mjs 2>/dev/null) || fallo=1
revisar tsan
rm -rf "$registros"
exit $fallo
