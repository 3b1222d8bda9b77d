#!/usr/bin/env bash
# kyvo-convert against ImageMagick on the same sheet: export of 256 objects of 64 x 64 to an
# indexed PNG sheet with its frame list, import of that sheet back (checked to give the same
# object file), and ImageMagick cutting the sheet into 256 PNG tiles, as a user would do it
# without kyvo-convert. Prints the median wall-clock time of RUNS runs of each and the ratios.
# Usage: bench/convert.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "${1:?usage: bench/convert.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-9}
kc=$build/kyvo-convert
lib=$(cd "$(dirname "$0")/../tests/lib" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# 256 objects of 64 x 64 with every index in use.
python3 "$lib/convert_check.py" make-full-kyv objects.kyv

# median_ms CMD...: runs it $runs times, prints the median in milliseconds.
median_ms() {
  local times=() t0 t1
  for ((i = 0; i < runs; i++)); do
    rm -rf tiles && mkdir tiles
    t0=$(date +%s%N)
    "$@" >/dev/null
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$((runs / 2 + 1))p" | awk '{printf "%.1f", $1 / 1000}'
}

export_ms=$(median_ms "$kc" export objects.kyv -o sheet.png --data sheet.json)
import_ms=$(median_ms "$kc" import sheet.png -o back.kyv --grid 64x64)
cmp objects.kyv back.kyv || { echo "bench/convert.sh: the import is not the object file" >&2; exit 1; }
crop_ms=$(median_ms convert sheet.png -crop 64x64 +repage tiles/tile_%03d.png)
[ "$(ls tiles | wc -l)" -eq 256 ] || { echo "bench/convert.sh: ImageMagick did not write 256 tiles" >&2; exit 1; }

echo "sheet: $(identify -format '%wx%h' sheet.png), $(stat -c %s sheet.png) bytes; median of $runs runs"
echo "kyvo-convert export (with --data):              $export_ms ms"
echo "kyvo-convert import (256 cells of 64 x 64):     $import_ms ms"
echo "convert SHEET.png -crop 64x64 +repage tiles:    $crop_ms ms"
awk -v e="$export_ms" -v i="$import_ms" -v c="$crop_ms" \
  'BEGIN { printf "ImageMagick / export: %.2f   ImageMagick / import: %.2f\n", c / e, c / i }'
