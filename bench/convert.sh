#!/usr/bin/env bash
# kyvo-convert against ImageMagick on the same sheet: export of 256 objects of 64 x 64 to an
# indexed PNG sheet with its frame list, import of that sheet back (checked to give the same
# object file), and ImageMagick cutting the sheet into 256 PNG tiles, as a user would do it
# without kyvo-convert. Then export --split of 256 objects of 8 x 8 against Pillow (Debian's
# python3-pil) cropping their sheet and saving each cell, once alone and 16 at a time.
# Prints the median wall-clock time of RUNS runs of each and the ratios.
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

# 256 objects of 8 x 8, their sheet, and Pillow's crop and save of it.
python3 "$lib/convert_check.py" make-kyv small.kyv $(printf '8x8 %.0s' $(seq 256))
"$kc" export small.kyv -o small.png
cat >crop.py <<'EOF'
import sys
from PIL import Image
sheet = Image.open(sys.argv[1])
cells = [(x, y) for y in range(0, sheet.height, 8) for x in range(0, sheet.width, 8)][:256]
for n, (x, y) in enumerate(cells):
    sheet.crop((x, y, x + 8, y + 8)).save(f"{sys.argv[2]}/small_{n:03d}.png")
EOF
pillow() { /usr/bin/python3 crop.py small.png "$@"; }
# at_once N CMD...: N of CMD at a time, each with a folder of its own as its last argument.
at_once() {
  local n=$1 i
  shift
  for ((i = 0; i < n; i++)); do mkdir -p tiles/$i && "$@" tiles/$i & done
  wait
}
split_ms=$(median_ms "$kc" export small.kyv --split tiles)
[ "$(ls tiles | wc -l)" -eq 256 ] || { echo "bench/convert.sh: the split did not write 256 files" >&2; exit 1; }
pillow_ms=$(median_ms pillow tiles)
[ "$(ls tiles | wc -l)" -eq 256 ] || { echo "bench/convert.sh: Pillow did not write 256 files" >&2; exit 1; }
split16_ms=$(median_ms at_once 16 "$kc" export small.kyv --split)
pillow16_ms=$(median_ms at_once 16 pillow)

echo "sheet: $(identify -format '%wx%h' sheet.png), $(stat -c %s sheet.png) bytes; median of $runs runs"
echo "kyvo-convert export (with --data):              $export_ms ms"
echo "kyvo-convert import (256 cells of 64 x 64):     $import_ms ms"
echo "convert SHEET.png -crop 64x64 +repage tiles:    $crop_ms ms"
awk -v e="$export_ms" -v i="$import_ms" -v c="$crop_ms" \
  'BEGIN { printf "ImageMagick / export: %.2f   ImageMagick / import: %.2f\n", c / e, c / i }'
echo "kyvo-convert export --split, 256 of 8 x 8:      $split_ms ms"
echo "Pillow crop and save of the same 256:           $pillow_ms ms"
echo "16 of each at a time: kyvo-convert $split16_ms ms, Pillow $pillow16_ms ms"
awk -v k="$split_ms" -v p="$pillow_ms" -v k16="$split16_ms" -v p16="$pillow16_ms" \
  'BEGIN { printf "split / Pillow: %.2f   16 at a time: %.2f\n", k / p, k16 / p16 }'
