#!/usr/bin/env bash
# Pasa los seis bancos del lanzador y escribe un informe corto.
#
#   bash bench/correr.sh [--rapido] [--solo latencia,caudal,…]
#   bash bench/correr.sh --solo pagina [--rapido] [--tamanos 30,100,300] [--modos flujo,golpe] [--idiomas es,en] [--limite 240]
#                        [--partes vivo,visores,carga,lista,memoria]
#
# «pagina» (aparte: solo con --solo) es el banco de la página del chat con respuestas largas en
# Chromium (bench/pagina.mjs), con el visor de Markdown frente a markdown-it y marked (instalados
# solo para esto en bench/.pares, que git no ve), la carga, la lista de 2000 conversaciones y la
# memoria tras 50 largas; su informe es informe-pagina.md junto al binario.
# Variables: BRISEL_BINARIO (el lanzador; por omisión build/brisel, que se compila si falta) e
# INFORME (por omisión informe-banco.md junto al binario; al lado queda también el .json).
# Instala nginx y wrk (y para la página, chromium y playwright-core) si faltan. Todo corre en una
# red aislada propia (solo el bucle local), así que los puertos 11434, 47821 y 18080 no chocan con
# nada de la máquina. Hace falta ser root (o poder usar unshare -n).
set -euo pipefail
cd "$(dirname "$0")/.."

# Qué bancos tocan: el de la página solo si se pide; los del lanzador, salvo que se pida solo ella.
solo=""
previo=""
for a in "$@"; do [ "$previo" = --solo ] && solo=$a; previo=$a; done
pagina=0
lanzador=1
case ",$solo," in *,pagina,*) pagina=1 ;; esac
[ "$pagina" = 1 ] && [ -z "$(echo ",$solo," | sed 's/,pagina,/,/g; s/^,*//; s/,*$//')" ] && lanzador=0

if [ "${BRISEL_BANCO_DENTRO:-}" != 1 ]; then
  paquetes=(curl iproute2 util-linux)
  [ "$lanzador" = 1 ] && paquetes+=(wrk gcc)
  [ "$pagina" = 1 ] && paquetes+=(chromium)
  [ "$lanzador" = 0 ] || command -v nginx >/dev/null || paquetes+=(nginx-light)  # nginx de cualquier sabor sirve
  faltan=()
  for p in "${paquetes[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltan+=("$p")
  done
  if [ ${#faltan[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "Instalando: ${faltan[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${faltan[@]}" >/dev/null
  fi
  command -v node >/dev/null || { echo "Falta node (bash scripts/dependencias.sh pruebas)"; exit 1; }
  [ "$pagina" = 0 ] || [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error
  # Los visores con que se compara el de la página: solo para el banco, fuera del package.json.
  [ "$pagina" = 0 ] || [ -d bench/.pares/node_modules/marked ] ||
    npm install --no-save --no-audit --no-fund --loglevel=error --prefix bench/.pares markdown-it@15 marked@18

  binario=${BRISEL_BINARIO:-build/brisel}
  if [ -z "${BRISEL_BINARIO:-}" ] && [ ! -x "$binario" ]; then scripts/compilar.sh; fi
  [ -x "$binario" ] || { echo "No está el lanzador: $binario"; exit 1; }
  binario=$(realpath "$binario")
  informe=$(realpath -m "${INFORME:-$(dirname "$binario")/informe-banco.md}")

  temporal=$(mktemp -d)
  trap 'rm -rf "$temporal"' EXIT
  [ "$lanzador" = 0 ] || cc -O2 -pthread -o "$temporal/motor_rapido" bench/motor_rapido.c

  export BRISEL_BANCO_DENTRO=1 BRISEL_BANCO_BINARIO="$binario" BRISEL_BANCO_MOTOR="$temporal/motor_rapido" \
    BRISEL_BANCO_INFORME="$informe" BRISEL_BANCO_INFORME_PAGINA="$(dirname "$informe")/informe-pagina.md"
  unshare -n bash -c 'ip link set lo up && exec bash bench/correr.sh "$@"' _ "$@"
  [ "$lanzador" = 0 ] || echo "Informe: $informe"
  [ "$pagina" = 0 ] || echo "Informe de la página: $BRISEL_BANCO_INFORME_PAGINA"
  exit 0
fi

# Dentro de la red aislada.
ulimit -n 65536 2>/dev/null || true
if [ "$lanzador" = 1 ]; then
  node bench/banco.mjs --binario "$BRISEL_BANCO_BINARIO" --motor "$BRISEL_BANCO_MOTOR" \
    --informe "$BRISEL_BANCO_INFORME" "$@"
fi
if [ "$pagina" = 1 ]; then
  BRISEL_BINARIO="$BRISEL_BANCO_BINARIO" node bench/pagina.mjs --informe "$BRISEL_BANCO_INFORME_PAGINA" "$@"
fi
