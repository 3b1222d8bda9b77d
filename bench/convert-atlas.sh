#!/usr/bin/env bash
# kyvo-convert import of a multiatlas whose 256 textures alternate between two pictures, a
# 16384 x 16384 RGBA PNG (about 1 MB of zlib data) and a small one, one frame each: with the big
# picture's frames at its top, then at its bottom (so that all its rows are read), then the
# latter with --own-palette. Prints the wall-clock time and the peak resident memory.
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
small = {"frame": {"x": 0, "y": 0, "w": 16, "h": 16}}
for name, y in (("top", 0), ("bottom", 16384 - 16)):
    big = {"frame": {"x": 0, "y": y, "w": 16, "h": 16}}
    textures = [{"image": "big.png", "frames": [big]} if i % 2 == 0 else {"image": "small.png", "frames": [small]}
                for i in range(256)]
    json.dump({"textures": textures}, open(name + ".json", "w"))
PY

printf '%-56s %5s %9s %12s\n' "command" "exit" "seconds" "peak KiB"
for cmd in "--data top.json" "--data bottom.json" "--data bottom.json --own-palette"; do
  cmd="import $cmd -o out.kyv"
  t0=$(date +%s%N)
  read -r rc kib < <(py max-rss "$kc" $cmd)
  t1=$(date +%s%N)
  printf '%-56s %5s %9.2f %12s\n' "$cmd" "$rc" "$(((t1 - t0) / 1000000))e-3" "$kib"
done
