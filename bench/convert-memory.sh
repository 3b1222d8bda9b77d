#!/usr/bin/env bash
# kyvo-convert's peak memory on pictures whose headers claim far more than their files hold:
# a 68-byte PNG claiming 16384 x 16384, a 1,080-byte RLE8 BMP of that size (its data only the
# end code, so every pixel is 0), and an RGBA PNG of that size whose pixels are all 0 (about
# 1 MB of zlib data), each given to `info` and to `import --grid 2x2 --count 1`; then a real
# sheet of 256 objects of 64 x 64 for scale. Prints the exit code and the peak resident memory.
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
"$kc" export full.kyv -o full.png

printf '%-52s %5s %12s\n' "command" "exit" "peak KiB"
for f in claim.png rle.bmp bomb.png full.png; do
  for cmd in "info $f" "import $f -o out.kyv --grid 2x2 --count 1"; do
    read -r rc kib < <(py max-rss "$kc" $cmd)
    printf '%-52s %5s %12s   (%s bytes)\n' "$cmd" "$rc" "$kib" "$(stat -c %s "$f")"
  done
done
