#!/usr/bin/env bash
# Vuelve a traer las fuentes de web/fuentes/ desde los paquetes de npm de Fontsource, comprueba
# sus tamaños y rehace OFL.txt (las tres líneas de copyright y un solo texto de la licencia).
# Con "--comprobar" solo mira los tamaños de los archivos ya guardados, sin red.
# Los paquetes no van en package.json: se bajan con npm pack a una carpeta temporal.
set -euo pipefail
cd "$(dirname "$0")/.."
destino=web/fuentes

# paquete|archivo|bytes
fuentes=(
  "@fontsource-variable/sora@5.3.0|sora-latin-wght-normal.woff2|33652"
  "@fontsource-variable/sora@5.3.0|sora-latin-ext-wght-normal.woff2|15548"
  "@fontsource-variable/source-serif-4@5.3.1|source-serif-4-latin-wght-normal.woff2|50936"
  "@fontsource-variable/source-serif-4@5.3.1|source-serif-4-latin-ext-wght-normal.woff2|42212"
  "@fontsource-variable/source-serif-4@5.3.1|source-serif-4-latin-wght-italic.woff2|51576"
  "@fontsource-variable/jetbrains-mono@5.3.1|jetbrains-mono-latin-wght-normal.woff2|40404"
  "@fontsource-variable/jetbrains-mono@5.3.1|jetbrains-mono-latin-ext-wght-normal.woff2|15196"
)
# En este orden van las líneas de copyright en OFL.txt.
paquetes=(@fontsource-variable/sora@5.3.0 @fontsource-variable/source-serif-4@5.3.1 @fontsource-variable/jetbrains-mono@5.3.1)

comprobar() {
  local mal=0 linea archivo bytes real
  for linea in "${fuentes[@]}"; do
    IFS='|' read -r _ archivo bytes <<<"$linea"
    real=$(stat -c %s "$1/$archivo" 2>/dev/null || echo ausente)
    if [ "$real" != "$bytes" ]; then
      echo "$archivo: $real bytes, se esperaban $bytes" >&2
      mal=1
    fi
  done
  return $mal
}

if [ "${1:-}" = --comprobar ]; then
  comprobar "$destino" && echo "Fuentes correctas."
  exit
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
carpeta_de() { local p=${1#@}; echo "$tmp/${p//\//-}"; }

for p in "${paquetes[@]}"; do
  d=$(carpeta_de "$p")
  mkdir -p "$d"
  tgz=$(cd "$tmp" && npm pack --silent --no-fund "$p" | tail -n 1)
  tar xzf "$tmp/$tgz" -C "$d"
done

for linea in "${fuentes[@]}"; do
  IFS='|' read -r p archivo _ <<<"$linea"
  cp "$(carpeta_de "$p")/package/files/$archivo" "$tmp/$archivo"
done
comprobar "$tmp"

# Cada LICENSE trae su línea de copyright y luego el mismo texto de la OFL 1.1.
cuerpo=""
for p in "${paquetes[@]}"; do
  lic="$(carpeta_de "$p")/package/LICENSE"
  resto=$(tail -n +2 "$lic" | md5sum)
  if [ -z "$cuerpo" ]; then cuerpo=$resto
  elif [ "$resto" != "$cuerpo" ]; then echo "$p trae otro texto de licencia" >&2; exit 1
  fi
done

mkdir -p "$destino"
for linea in "${fuentes[@]}"; do
  IFS='|' read -r _ archivo _ <<<"$linea"
  cp "$tmp/$archivo" "$destino/$archivo"
done
{
  for p in "${paquetes[@]}"; do head -n 1 "$(carpeta_de "$p")/package/LICENSE"; done
  tail -n +2 "$(carpeta_de "${paquetes[0]}")/package/LICENSE"
} >"$destino/OFL.txt"
echo "Fuentes y OFL.txt al día en $destino."
