#!/usr/bin/env bash
# The icon: its drawing script still makes the committed objects and palette, and every
# hicolor PNG and the window's icon show those objects' pixels, scaled by whole pixels.
set -u
build=$1
top=$(cd "$(dirname "$0")/.." && pwd)
src=$top/packaging/icon
source "$top/tests/lib/check.sh"

"$build/kyvo-play" --cwd "$work" --env PATH= "$src/draw-icon.play" -- /C >/dev/null
for f in KYVO.KYV KYVO.SVP; do
  check "draw-icon.play no longer makes $f" 'cmp -s "$work/$f" "$src/$f"'
done

# The RGBA bytes, one pixel a line, that object OBJ (0 or 1) scaled to SIZE must give:
# levels widened from 6 to 8 bits, colour 0 clear.
expected() {
  od -An -v -tu1 "$src/KYVO.SVP" "$src/KYVO.KYV" | awk -v obj="$1" -v size="$2" '
    { for (i = 1; i <= NF; i++) b[n++] = $i }
    END {
      at = 768
      for (k = 0; k < obj; k++) at += (b[at] + 1) * (b[at + 2] + 1) + 6
      side = b[at] + 1; f = size / side
      for (y = 0; y < size; y++)
        for (x = 0; x < size; x++) {
          c = b[at + 4 + int(y / f) * side + int(x / f)]
          for (j = 0; j < 3; j++) { v = b[3 * c + j]; printf "%d ", v * 4 + int(v / 16) }
          print (c == 0 ? 0 : 255)
        }
    }'
}
rgba() { pngtopam -alphapam "$1" | tail -c "$2" | od -An -v -tu1 -w4 | sed 's/^ *//; s/  */ /g'; }

# size, object drawn for it
for row in "16 0" "32 1" "48 0" "64 1" "128 1"; do
  set -- $row
  png=$build/icons/kyvo-$1.png
  # Its chunks: the size, colour type 3 (indexed), a tRNS chunk.
  [ "$(python3 "$top/tests/lib/convert_check.py" png-info "$png" | awk '{print $1, $2, $4, ($7 > 0)}')" = "$1 $1 3 1" ] ||
    { echo "FAIL: kyvo-$1.png is no $1 x $1 indexed picture with a clear colour"; fail=1; continue; }
  diff -q <(expected "$2" "$1") <(rgba "$png" $(($1 * $1 * 4))) >/dev/null ||
    { echo "FAIL: kyvo-$1.png does not show object $2 at $1 pixels"; fail=1; }
done

# The window's icon: the 64-pixel one, as RGBA bytes in the generated source.
grep -o '[0-9]*,[0-9]*,[0-9]*,[0-9]*,' "$build/generated/window_icon.cpp" | tr ',' ' ' |
  sed 's/ $//' >"$work/window.txt"
check "window icon" 'diff -q <(expected 1 64) "$work/window.txt" >/dev/null'
exit $fail
