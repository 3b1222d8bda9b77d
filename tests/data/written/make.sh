#!/usr/bin/env bash
# Makes the pictures of this folder once, with the machine's ImageMagick: pictures of the kinds
# other tools write, for the readers' tests. They are kept in the tree (so that the tests read
# the same files whatever ImageMagick a machine has); run this only to make them anew, then
# tests/lib/references.py make to record their pixels.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
data=$(dirname "$here")
py() { python3 "$data/../lib/convert_check.py" "$@"; }
cd "$here"
rm -rf grid pattern && mkdir grid pattern

# From grid-24.bmp: 100 x 50, 40 colours.
g=$data/grid-24.bmp
convert "$g" PNG24:grid/rgb.png
convert "$g" -alpha set -channel A -fx i/w +channel PNG32:grid/rgba.png
convert "$g" -colorspace Gray -define png:color-type=0 -depth 8 grid/grey.png
convert "$g" PNG8:grid/palette.png
convert "$g" -crop 100x10+0+0 -define png:bit-depth=4 -define png:color-type=3 grid/four.png
convert "$g" -interlace PNG PNG24:grid/interlaced.png
convert -size 4x300 gradient:red-blue -depth 16 PNG48:grid/deep.png
convert -size 64x8 gradient: -alpha set -channel A -fx i/w +channel -depth 16 \
  -define png:color-type=4 grid/deep-grey.png

# From a 64 x 32 pattern in the 16 colours of convert_check.py colours16.
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
py make-picture "$t/rgb.pam" 64 32
py make-picture "$t/rgba.pam" 64 32 alpha
py make-picture "$t/grey.pam" 64 32 grey
convert "$t/rgb.pam" PNG24:pattern/rgb.png
convert "$t/rgba.pam" PNG32:pattern/rgba.png
convert "$t/grey.pam" -type Grayscale pattern/grey.png
convert "$t/rgb.pam" -colors 16 PNG8:pattern/palette.png
convert "$t/rgb.pam" -colors 16 -define png:bit-depth=4 -define png:color-type=3 pattern/four.png
convert "$t/rgb.pam" -interlace PNG PNG24:pattern/interlaced.png
convert "$t/rgba.pam" PNG64:pattern/sixteen.png
convert "$t/rgb.pam" -type Palette BMP3:pattern/rle.bmp
convert "$t/rgb.pam" -type TrueColor BMP3:pattern/true.bmp

# More colours than a palette holds; plain red cells; a two-frame interlaced GIF.
convert -size 64x64 xc: -channel R -fx "i/w" -channel G -fx "j/h" -channel B -fx "(i*j)%7/6" \
  -depth 8 PNG24:many.png
convert -size 64x64 xc:red red-64x64.png
convert -size 30x40 xc:red red-30x40.png
convert -delay 7 -size 20x10 xc:red xc:blue -interlace GIF two-frames.gif
