#!/usr/bin/env bash
# kyvo-convert's peak memory on pictures of 16384 x 16384: a 68-byte PNG that claims that size,
# a 1,080-byte RLE8 BMP of it (its data only the end code, so every pixel is 0), and an RGBA
# PNG of it whose pixels are all 0 (about 1 MB of zlib data), each given to `info` and to
# `import --grid 2x2 --count 1`; the RGBA one also imported whole (the last row of 64 x 64
# cells, which needs every row), by a frame list of one frame at its top, and with
# --own-palette; then a real sheet of 256 objects of 64 x 64 for scale. Prints the exit code
# and the peak resident memory.
# Usage: bench/convert-memory.sh BUILD_DIR
set -euo pipefail
kc=$(cd "${1:?usage: bench/convert-memory.sh BUILD_DIR}" && pwd)/kyvo-convert
lib=$(cd "$(dirname "$0")/../tests/lib" && pwd)
py() { python3 "$lib/convert_check.py" "$@"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

py make-big-png claim.png 16384 16384
py make-rle-bmp rle.bmp 16384 16384
py make-png-bomb bomb.png 16384 16384
py make-full-kyv full.kyv
"$kc" export full.kyv -o full.png 2>/dev/null
printf '{"frames": [{"frame": {"x": 0, "y": 0, "w": 16, "h": 16}}], "meta": {"image": "bomb.png"}}' >top.json

one="-o out.kyv --grid 2x2 --count 1"
last="-o out.kyv --grid 64x64 --first 65280"
printf '%-68s %5s %12s\n' "command" "exit" "peak KiB"
while read -r cmd; do
  read -r rc kib < <(py max-rss "$kc" $cmd)
  printf '%-68s %5s %12s\n' "$cmd" "$rc" "$kib"
done <<LIST
info claim.png
import claim.png $one
info rle.bmp
import rle.bmp $one
info bomb.png
import bomb.png $one
import bomb.png $last
import -o out.kyv --data top.json
import bomb.png $one --own-palette
import bomb.png $last --own-palette
info full.png
import full.png $one
LIST
