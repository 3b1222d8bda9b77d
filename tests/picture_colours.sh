#!/usr/bin/env bash
# A true-colour BMP brought into the editor with its own colours, through kyvo-play: LOAD PAL
# takes the colours of the picture's pixels as the palette, and CUT BMP with the right button
# then finds each pixel's own colour in it.
set -u
play="$1/kyvo-play"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/check.sh"
mkdir "$work/run" "$work/bin"
printf '\001' >"$work/bin/KYVO.CNF"
cd "$work"

# 40 x 30 pixels in 60 purples and blues that the built-in palette lacks, in bands of 2 x 3;
# each 8-bit sample has low bits that the 6-bit levels drop.
# The same pixels as a 24-bit BMP with a 40-byte header: rows bottom up, blue green red, each
# padded to 4 bytes.
python3 - <<'PY'
import struct
w, h = 40, 30
def colour(x, y):
    i = (x // 2 + (y // 3) * 20) % 60
    return (4 * (30 + i % 20) + i % 4, 4 * (5 + 7 * (i // 20)) + 3, 4 * (40 + i % 7) + 1)
px = b"".join(bytes(colour(x, y)) for y in range(h) for x in range(w))
open("pic.ppm", "wb").write(b"P6\n%d %d\n255\n" % (w, h) + px)
rows = b"".join(b"".join(bytes(colour(x, y)[::-1]) for x in range(w)).ljust((3 * w + 3) // 4 * 4, b"\0")
                for y in reversed(range(h)))
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
open("run/pic.bmp", "wb").write(b"BM" + struct.pack("<IHHI", 54 + len(rows), 0, 0, 54) + info + rows)
PY
cat >cut.play <<'PLAY'
click 320 150         # 16x16
click 55 442          # LOAD PAL
click 250 175         # pic.bmp, the only file in the list
click 490 459 right   # CUT BMP, the picture's colours matched to the palette
click 250 175         # pic.bmp
click 7 5             # the piece from (7, 5)
dump cut.raw
shot cut.png
PLAY
"$play" --cwd "$work/run" --env PATH="$work/bin" cut.play >out 2>err

check "the picture is a 24-bit BMP" '[ "$(od -An -tu2 -j28 -N2 run/pic.bmp | tr -d " ")" = 24 ]'
check "the dump" '[ "$(stat -c %s cut.raw)" -eq $((768 + 640 * 480)) ]'
check "the palette: the picture's colours in the order of first use" 'python3 - <<PY
import sys
d = open("cut.raw", "rb").read()
dac = [tuple(d[3 * i:3 * i + 3]) for i in range(256)]
p = open("pic.ppm", "rb").read().split(b"\n", 3)[3]
px = [tuple(v >> 2 for v in p[3 * i:3 * i + 3]) for i in range(40 * 30)]
order = list(dict.fromkeys(px))
sys.exit(dac[:len(order)] != order or len(order) != 60)
PY'
check "the piece: every pixel in its own colour" 'python3 - <<PY
import sys
d = open("cut.raw", "rb").read()
dac, screen = d[:768], d[768:]
p = open("pic.ppm", "rb").read().split(b"\n", 3)[3]
bad = 0
for r in range(16):
    for c in range(16):
        i = screen[(52 + r) * 640 + 552 + c]  # the image box, centred on (560, 60)
        want = tuple(v >> 2 for v in p[3 * ((5 + r) * 40 + 7 + c):][:3])
        bad += tuple(dac[3 * i:3 * i + 3]) != want
sys.exit(bad)
PY'

exit $fail
