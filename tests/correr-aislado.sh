#!/usr/bin/env bash
# Pasa cada archivo de pruebas que arranca el lanzador en su propia red aislada (solo el bucle
# local), así los puertos 47821-47825 y 11434 no chocan entre archivos ni con la máquina y se
# pueden pasar dos a la vez. Sin permiso para aislar, los pasa de uno en uno.
set -uo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || exit 0
if unshare -n true 2>/dev/null; then
  registro=$(mktemp -d)
  printf '%s\n' "$@" | xargs -P "${BRISEL_PARALELO:-2}" -I{} bash -c '
    f="$1"; reg="$2/$(echo "$f" | tr / _).log"
    unshare -n bash -c "ip link set lo up && node --test --test-reporter=tap \"$f\"" >"$reg" 2>&1
    rc=$?
    cuentas=$(awk "/^# (pass|fail|skipped) [0-9]+\$/ { printf \"%s%s %s\", n++ ? \", \" : \"\", \$2, \$3 }" "$reg")
    if [ $rc -eq 0 ]; then
      echo "ok      $f  ($cuentas)"
      grep -E "# SKIP" "$reg" | sed -E "s/^ *ok [0-9]+ - /        saltada: /"
    else
      echo "FALLA   $f  (${cuentas:-sin resumen})"; cat "$reg"; exit 1
    fi' _ {} "$registro"
  rc=$?
  rm -rf "$registro"
  exit $rc
else
  node --test --test-concurrency=1 "$@"
fi
