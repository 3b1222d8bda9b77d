#!/usr/bin/env bash
# kyvo-convert's own palettes against pngquant (Debian's) on every picture of bench/pictures,
# at 256 and 16 colours: without dithering against pngquant --nofs, with --dither against
# pngquant's default dithering. Every error is KYVO's measure (kyvo-colour-error: the mean
# and largest sum of the three 6-bit level differences over the opaque pixels) of an indexed
# PNG read by KYVO's reader: pngquant's output, and the export of kyvo-convert's import.
# Times are the median wall-clock milliseconds of RUNS runs of import and of pngquant.
# Usage: bench/pngquant.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "${1:?usage: bench/pngquant.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-9}
kc=$build/kyvo-convert
measure=$build/kyvo-colour-error
pictures=$(cd "$(dirname "$0")/pictures" && pwd)
command -v pngquant >/dev/null || { echo "needs pngquant (apt-get install pngquant)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# median_ms CMD...: runs it $runs times, prints the median in milliseconds.
median_ms() {
  local times=() t0 t1
  for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true  # pngquant ends with 98/99 when the quality is not met
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v n="$runs" 'NR == int((n + 1) / 2) { printf "%.1f", $1 / 1000 }'
}

# kyvo PICTURE COLOURS [--dither]: "error largest ms" of import, measured on its export.
kyvo() {
  local pic=$1 n=$2 w
  shift 2
  w=$(identify -format %w "$pic" 2>/dev/null || python3 -c "import struct,sys; print(struct.unpack('>I', open(sys.argv[1],'rb').read()[16:20])[0])" "$pic")
  local import=("$kc" import "$pic" -o k.kyv --grid 64x64 --own-palette --colors "$n" "$@" --palette-out k.svp)
  local ms
  ms=$(median_ms "${import[@]}")
  "${import[@]}" 2>/dev/null
  "$kc" export k.kyv --palette k.svp --columns $((w / 64)) -o k.png
  echo "$("$measure" "$pic" k.png) $ms"
}

# pngquant PICTURE COLOURS [OPTIONS]: "error largest ms".
quant() {
  local pic=$1 n=$2
  shift 2
  local ms
  ms=$(median_ms pngquant "$@" -f -o q.png "$n" "$pic")
  pngquant "$@" -f -o q.png "$n" "$pic" 2>/dev/null || true
  echo "$("$measure" "$pic" q.png) $ms"
}

printf '%-11s %4s | %-18s %-18s | %-18s %-18s\n' "" "" "kyvo" "pngquant --nofs" "kyvo --dither" "pngquant"
printf '%-11s %4s | %-18s %-18s | %-18s %-18s\n' picture cols "mean max ms" "mean max ms" "mean max ms" "mean max ms"
for pic in "$pictures"/*.png; do
  for n in 256 16; do
    printf '%-11s %4s | %-18s %-18s | %-18s %-18s\n' "$(basename "$pic" .png)" "$n" \
      "$(kyvo "$pic" "$n")" "$(quant "$pic" "$n" --nofs)" \
      "$(kyvo "$pic" "$n" --dither)" "$(quant "$pic" "$n")"
  done
done
