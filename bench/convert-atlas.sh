#!/usr/bin/env bash
# kyvo-convert import of a multiatlas whose 256 textures alternate between two pictures, a
# 16384 x 16384 RGBA PNG (about 1 MB of zlib data) and a small one, one frame each; then the
# same list with --own-palette. Prints the wall-clock time and the peak resident memory.
# Usage: bench/convert-atlas.sh BUILD_DIR
set -euo pipefail
kc=$(cd "${1:?usage: bench/convert-atlas.sh BUILD_DIR}" && pwd)/kyvo-convert
lib=$(cd "$(dirname "$0")/../tests/lib" && pwd)
py() { python3 "$lib/convert_check.py" "$@"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

py make-png-bomb big.png 16384 16384
convert -size 64x64 xc:red PNG32:small.png
python3 - <<'PY'
import json
frame = {"frame": {"x": 0, "y": 0, "w": 16, "h": 16}, "rotated": False, "trimmed": False}
textures = [{"image": "big.png" if i % 2 == 0 else "small.png",
             "frames": [dict(frame, filename=f"f{i}")]} for i in range(256)]
json.dump({"textures": textures}, open("switch.json", "w"))
PY

printf '%-48s %5s %9s %12s\n' "command" "exit" "seconds" "peak KiB"
for extra in "" "--own-palette"; do
  cmd="import --data switch.json -o out.kyv $extra"
  t0=$(date +%s%N)
  read -r rc kib < <(py max-rss "$kc" $cmd)
  t1=$(date +%s%N)
  printf '%-48s %5s %9.2f %12s\n' "$cmd" "$rc" "$(((t1 - t0) / 1000000))e-3" "$kib"
done
