#!/usr/bin/env bash
# Instala los paquetes de Debian que falten. Con "pruebas", también los de las pruebas.
# No dice nada cuando ya está todo.
set -euo pipefail
paquetes=(cmake g++ make pkg-config esbuild gzip libboost1.81-dev libcurl4-openssl-dev nlohmann-json3-dev libsecret-1-dev)
if [ "${1:-}" = pruebas ]; then
  paquetes+=(libgtest-dev clang libclang-rt-14-dev chromium gnome-keyring dbus dbus-x11 libsecret-tools iproute2 util-linux python3 python3-docx unzip slowhttptest openssl desktop-file-utils dpkg-dev)
  command -v node >/dev/null || paquetes+=(nodejs npm)
fi
faltan=()
for p in "${paquetes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltan+=("$p")
done
[ ${#faltan[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "Instalando: ${faltan[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${faltan[@]}" >/dev/null
