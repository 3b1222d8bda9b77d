#!/usr/bin/env bash
# Makes the pictures of this folder: crops of photos and a sprite sheet from Debian packages
# (see README.md for their licences), and one smooth picture drawn here.
# Needs apt-get (an updated list), dpkg-deb, ImageMagick's convert and python3.
# Usage: bench/pictures/make.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
apt-get download python3-skimage pingus-data >/dev/null
for deb in *.deb; do dpkg-deb -x "$deb" x; done
photos=x/usr/lib/python3/dist-packages/skimage/data
sprites=x/usr/share/games/pingus/data/images

# crop SOURCE WxH+X+Y NAME
crop() { convert "$1" -crop "$2" +repage -strip "PNG24:$here/$3.png"; }
crop "$photos/astronaut.png" 256x128+96+64 astronaut
crop "$photos/chelsea.png" 256x128+100+50 chelsea
crop "$photos/coffee.png" 256x128+280+80 coffee
crop "$photos/rocket.jpg" 128x256+250+0 rocket
crop "$photos/hubble_deep_field.jpg" 128x128+440+380 hubble
convert "$sprites/worldobjs/teleportertarget.png" -strip "PNG32:$here/teleporter.png"

# A smooth sky with soft light spots, 256 x 128, as 8-bit RGB.
python3 - "$here/smooth.png" <<'PY'
import math, struct, sys, zlib

w, h = 256, 128
spots = [(60, 40, 30, (255, 190, 90)), (190, 80, 45, (120, 220, 255)), (130, 110, 25, (250, 120, 200))]
rows = b""
for y in range(h):
    row = bytearray([0])
    for x in range(w):
        c = [20 + 60 * y / h, 40 + 80 * x / w, 110 + 100 * (1 - y / h)]
        for sx, sy, r, col in spots:
            f = math.exp(-((x - sx) ** 2 + (y - sy) ** 2) / (2 * r * r))
            c = [a + (b - a) * f for a, b in zip(c, col)]
        row += bytes(min(255, max(0, round(v))) for v in c)
    rows += row

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
PY
