#!/usr/bin/env bash
# E in the editor, through kyvo-play: the sheet and the frame list it writes are the bytes of
# kyvo-convert export for the same objects in the palette on the screen (here DEFAULT.SVP
# changed in the palette editor), not in the start palette, with the background colour (the
# right button's) as the clear index.
set -u
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/check.sh"
cd "$work"
mkdir run conv
printf '\0' >run/KYVO.CNF
python3 "$here/lib/convert_check.py" colours16 run/DEFAULT.SVP

cat >steps <<'EOF'
click 320 150
drag 245 115 300 115
click 150 372
drag 245 135 300 175
key >
wait
key y
wait
click 100 380
drag 245 115 245 200
# the background colour 10, painted with the right button: E makes it clear
click 120 373 right
drag 265 115 265 200 right
# EDIT PAL: entry 0 made red, the palette saved as P.SVP, the window closed
click 55 464
wait
drag 190 200 190 150
click 220 295
type P
key Enter
wait
move 467 312
key c
wait
key e
type walk
key Enter
wait
key Enter
key s
type walk
key Enter
wait
key Esc
key y
EOF
check "the session ends by itself" '"$build/kyvo-play" --cwd run steps >/dev/null 2>&1'
check "P.SVP differs from DEFAULT.SVP" '! cmp -s run/P.SVP run/DEFAULT.SVP'
(cd conv && "$build/kyvo-convert" export ../run/WALK.KYV -o WALK.PNG --data WALK.JSON \
  --palette ../run/P.SVP --transparent 10)
check "the sheet is kyvo-convert's" 'cmp run/WALK.PNG conv/WALK.PNG'
check "the frame list is kyvo-convert's" 'cmp run/WALK.JSON conv/WALK.JSON'
(cd conv && "$build/kyvo-convert" export ../run/WALK.KYV -o START.PNG --palette ../run/DEFAULT.SVP \
  --transparent 10)
check "the start palette would give another sheet" '! cmp -s run/WALK.PNG conv/START.PNG'
(cd conv && "$build/kyvo-convert" export ../run/WALK.KYV -o OPAQUE.PNG --palette ../run/P.SVP)
check "no clear colour would give another sheet" '! cmp -s run/WALK.PNG conv/OPAQUE.PNG'
check "two frames" '[ "$(grep -c "\"filename\": \"WALK_00[01].png\"" run/WALK.JSON)" = 2 ]'
exit $fail
