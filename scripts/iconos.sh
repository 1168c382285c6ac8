#!/usr/bin/env bash
# Dibuja los iconos PNG de web/iconos/ a partir de web/logo.svg con rsvg-convert
# (paquete librsvg2-bin). Herramienta de desarrollo: los PNG se guardan en el repositorio.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || { echo "Falta rsvg-convert (apt-get install librsvg2-bin)" >&2; exit 1; }
logo=web/logo.svg
dest=web/iconos
fondo='<rect width="64" height="64" rx="15" fill="#0d1f1a"/>'
grep -qF "$fondo" "$logo" || { echo "$logo no tiene el fondo esperado" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Cuadrado lleno, sin esquinas redondeadas: iOS y los lanzadores las recortan a su gusto.
sed "s|rx=\"15\" ||" "$logo" >"$tmp/lleno.svg"
# Enmascarable: cuadrado lleno y la marca al 80 % en el centro, dentro de la zona segura
# (el círculo central de radio 0,4 del lado); a escala 1 la marca se sale un poco de ella.
sed -e "s|rx=\"15\" ||" \
    -e "s|\(<rect [^>]*/>\)|\1<g transform=\"translate(32 32) scale(.8) translate(-32 -32)\">|" \
    -e "s|</svg>|</g></svg>|" "$logo" >"$tmp/enmascarable.svg"

mkdir -p "$dest"
rsvg-convert -w 180 -h 180 -b '#0d1f1a' "$tmp/lleno.svg" -o "$dest/apple-180.png"
rsvg-convert -w 192 -h 192 "$logo" -o "$dest/icono-192.png"
rsvg-convert -w 512 -h 512 "$logo" -o "$dest/icono-512.png"
rsvg-convert -w 512 -h 512 -b '#0d1f1a' "$tmp/enmascarable.svg" -o "$dest/maskable-512.png"
echo "Iconos dibujados en $dest."
