#!/usr/bin/env bash
# kyvo-convert's command line: round trips, outside readers of what it writes (ImageMagick,
# netpbm, Python, Tiled), pictures of other tools (tests/data/written, with their pixels in
# tests/data/reference), bad input, usage errors, the same bytes every time.
set -u
kc="$(cd "$1" && pwd)/kyvo-convert"
here=$(cd "$(dirname "$0")" && pwd)
data="$here/data"
py() { python3 "$here/lib/convert_check.py" "$@"; }
source "$here/lib/check.sh"
cd "$work"
# run CODE CMD...: the exit code and one line on standard error when CODE is not 0.
run() {
  local want=$1
  shift
  "$@" >out 2>err
  local rc=$?
  [ "$rc" -eq "$want" ] || { echo "exit $rc, not $want: $*"; cat err; return 1; }
  [ "$want" -eq 0 ] || [ "$(grep -c '' err)" -ge 1 ] || { echo "nothing on stderr: $*"; return 1; }
}
# bad CODE TEXT CMD...: fails with that code, one line on stderr holding TEXT.
bad() {
  local code=$1 text=$2
  shift 2
  run "$code" "$@" || return 1
  [ "$(grep -c '' err)" -eq 1 ] && grep -qF -- "$text" err || { echo "stderr: $(cat err)"; return 1; }
}

py make-kyv objs.kyv 16x16 16x16 16x16 16x16 16x16
py colours16 c16.svp

# --- help, version, usage errors (exit 2) ---
for c in info export import palette; do
  check "$c --help" 'run 0 "$kc" $c --help && grep -q "Usage: kyvo-convert $c" out'
done
check "--version" 'run 0 "$kc" --version && grep -Eqx "kyvo-convert [0-9]+\.[0-9]+\.[0-9]+" out'
check "no command" 'run 2 "$kc"'
check "unknown option" 'run 2 "$kc" export objs.kyv -o s.png --colour 3'
check "scale out of range" 'run 2 "$kc" export objs.kyv -o s.png --scale 17'
check "export without -o" 'bad 2 "-o SHEET.png or --split DIR" "$kc" export objs.kyv'
check "-o with --split" 'run 2 "$kc" export objs.kyv -o s.png --split dir'
check "unknown palette format" 'bad 2 "p.txt: the extension names no palette format" "$kc" palette c16.svp p.txt'
check "writing bmp" 'bad 2 "bmp palettes are only read" "$kc" palette c16.svp p.bmp'
check "malformed grid" 'run 2 "$kc" import s.png -o o.kyv --grid 16by16'
check "nothing written by usage errors" '[ ! -e s.png ] && [ ! -e o.kyv ] && [ ! -e p.txt ] && [ ! -e dir ]'

# --- export: the sheet read by ImageMagick and netpbm, frames against the sheet ---
check "export" 'run 0 "$kc" export objs.kyv -o sheet.png --palette c16.svp --columns 3 --margin 2 --spacing 1 --background 4 --data sheet.json'
# 54 x 37 (2+3*16+2*1+2 by 2+2*16+1+2), 8 bits, indexed, not interlaced, 256 entries, no tRNS.
check "an indexed sheet of 256 colours" '[ "$(py png-info sheet.png)" = "54 37 8 3 0 256 0" ]'
check "ImageMagick reads it as indexed" '[ "$(identify -format "%w %h %r" sheet.png)" = "54 37 PseudoClass sRGB " ]'
check "JSON is JSON" 'python3 -m json.tool sheet.json >/dev/null'
check "frame 4 in row 2, column 2" 'python3 -c "import json,sys; f=json.load(open(\"sheet.json\"))[\"frames\"][4]; sys.exit(f[\"frame\"]!={\"x\":19,\"y\":19,\"w\":16,\"h\":16} or f[\"filename\"]!=\"objs_004.png\")"'
check "frames against the sheet (netpbm)" 'py check-sheet sheet.png objs.kyv c16.svp sheet.json 4'
check "transparent index" 'run 0 "$kc" export objs.kyv -o clear.png --palette c16.svp --scale 3 --transparent 7 --data clear.json'
check "tRNS up to index 7" '[ "$(py png-info clear.png | cut -d" " -f7)" = 8 ]'
check "index 7 clear, scaled 3" 'py check-sheet clear.png objs.kyv c16.svp clear.json 0 7'
py make-kyv mixed.kyv 16x16 32x8 2x64 8x8
check "mixed sizes: frames of the objects' own size" 'run 0 "$kc" export mixed.kyv -o mixed.png --palette c16.svp --data mixed.json && py check-sheet mixed.png mixed.kyv c16.svp mixed.json 0'
check "mixed sizes: no tileset" 'bad 1 "one size" "$kc" export mixed.kyv -o m2.png --tileset m2.tsx && [ ! -e m2.png ]'
check "split" 'run 0 "$kc" export mixed.kyv --split parts --palette c16.svp && [ "$(ls parts)" = "$(printf "mixed_000.png\nmixed_001.png\nmixed_002.png\nmixed_003.png")" ]'
check "split file" '[ "$(py png-info parts/mixed_001.png | cut -d" " -f1,2)" = "32 8" ]'

# The start palette: DEFAULT.SVP here or along PATH, else the built-in one (entry 33 is 2, 0, 0).
pixel() { py pixel "$@"; }
printf '\001\000\001\000\000\000\041\000\000\000' >sel.kyv  # 2 x 2, index 33 at (0, 1)
check "built-in palette" 'run 0 "$kc" export sel.kyv -o b.png && [ "$(pixel b.png 0 1)" = "8 0 0 255" ]'
mkdir pal && cp c16.svp pal/DEFAULT.SVP
check "DEFAULT.SVP along PATH" 'run 0 env PATH="$work/pal:$PATH" "$kc" export sel.kyv -o p.png && [ "$(pixel p.png 1 0)" = "0 0 0 255" ] && [ "$(pixel p.png 0 1)" = "0 0 0 255" ] && ! cmp -s b.png p.png'
cp c16.svp DEFAULT.SVP
check "DEFAULT.SVP here" 'run 0 "$kc" export sel.kyv -o d.png && cmp -s d.png p.png'
rm DEFAULT.SVP

# --- import: round trips back to the same bytes ---
check "round trip, padded cells skipped" 'run 0 "$kc" import sheet.png -o back.kyv --grid 16x16 --margin 2 --spacing 1 --skip-empty 4 && cmp back.kyv objs.kyv'
check "a scaled sheet cut at the scaled size" 'run 0 "$kc" import clear.png -o big.kyv --grid 48x48 --count 5 && "$kc" info big.kyv | grep -q "objects 1-5: 48 x 48"'
check "mixed sizes come back whole through their frame list" 'run 0 "$kc" import mixed.png -o mixed-frames.kyv --data mixed.json && cmp mixed-frames.kyv mixed.kyv'
check "the hash form of a frame list" 'python3 -c "import json; d=json.load(open(\"mixed.json\")); d[\"frames\"]={f[\"filename\"]: f for f in d[\"frames\"]}; json.dump(d, open(\"hash.json\", \"w\"))" && run 0 "$kc" import mixed.png -o mixed-hash.kyv --data hash.json && cmp mixed-hash.kyv mixed.kyv'
check "grid and frame list together" 'bad 2 "excludes" "$kc" import mixed.png -o x.kyv --grid 2x2 --data mixed.json'
check "export --data-format hash: keyed by the frames' names, and back to the same objects" 'run 0 "$kc" export mixed.kyv -o mh.png --palette c16.svp --data mh.json --data-format hash && python3 -c "import json,sys; f=json.load(open(\"mh.json\"))[\"frames\"]; sys.exit(list(f) != [\"mixed_%03d.png\" % i for i in range(4)] or \"filename\" in f[\"mixed_001.png\"] or f[\"mixed_001.png\"][\"frame\"][\"w\"] != 32)" && run 0 "$kc" import mh.png -o mh.kyv --data mh.json && cmp mh.kyv mixed.kyv'
check "--tag: Aseprite frameTags and PixiJS animations, the frames named by number" 'run 0 "$kc" export objs.kyv -o tags.png --data tags.json --tag walk:0-2 --tag "jump up:3-4" --tag all:0-4 && python3 -c "import json,sys; d=json.load(open(\"tags.json\")); sys.exit([f[\"filename\"] for f in d[\"frames\"]] != [\"0\", \"1\", \"2\", \"3\", \"4\"] or d[\"meta\"][\"frameTags\"] != [{\"name\": \"walk\", \"from\": 0, \"to\": 2, \"direction\": \"forward\"}, {\"name\": \"jump up\", \"from\": 3, \"to\": 4, \"direction\": \"forward\"}, {\"name\": \"all\", \"from\": 0, \"to\": 4, \"direction\": \"forward\"}] or list(d[\"animations\"].items()) != [(\"walk\", [\"0\", \"1\", \"2\"]), (\"jump up\", [\"3\", \"4\"]), (\"all\", [\"0\", \"1\", \"2\", \"3\", \"4\"])])"'
check "--tag past the last object" 'bad 1 "the tag walk runs from frame 3 to 5, and the frames are 0 to 4" "$kc" export objs.kyv -o t2.png --data t2.json --tag walk:3-5 && [ ! -e t2.png ]'
check "--tag malformed, a name twice, or without --data" 'bad 2 "not of the form NAME:FROM-TO" "$kc" export objs.kyv -o t2.png --data t2.json --tag walk:3 && bad 2 "FROM is after TO" "$kc" export objs.kyv -o t2.png --data t2.json --tag walk:3-1 && bad 2 "--tag walk:2-3: a tag named walk is given before" "$kc" export objs.kyv -o t2.png --data t2.json --tag walk:0-1 --tag walk:2-3 && run 2 "$kc" export objs.kyv -o t2.png --tag walk:0-1'
check "export of a picture points to import" 'bad 1 "sheet.png: a PNG picture, not an object file; kyvo-convert import cuts a picture into objects" "$kc" export sheet.png -o x.png'

# --- frame lists of other tools: Aseprite and TexturePacker atlases (tests/data/atlas, made by
# its make.py) come back as their frames whole, at their source size ---
atlas=$data/atlas
check "Aseprite array form: trimmed frames rebuilt, the odd one padded" 'run 0 "$kc" import "$atlas/aseprite.png" -o ase.kyv --data "$atlas/aseprite-array.json" && cmp ase.kyv "$atlas/aseprite.kyv"'
check "one warning line names the padded frame" '[ "$(grep -c "" err)" -eq 1 ] && grep -q "warning: .*aseprite-array.json: frame 4 (spark.aseprite) has an odd side, made even by a column or row of index 0" err'
check "Aseprite hash form, PICTURE left out" 'run 0 "$kc" import -o ase-hash.kyv --data "$atlas/aseprite-hash.json" && cmp ase-hash.kyv "$atlas/aseprite.kyv"'
check "TexturePacker multiatlas: rotated frames turned back, two pictures" 'run 0 "$kc" import --data "$atlas/multi.json" -o multi.kyv --count 5 && cmp multi.kyv "$atlas/multi.kyv"'
check "an unselected frame over 64 is no matter; a selected one is refused by name" 'run 0 "$kc" import --data "$atlas/multi.json" -o multi-sel.kyv --first 3 --count 2 && bad 1 "multi.json: frame 5 (ui/banner.png) is 66 x 8, more than 64 on a side" "$kc" import --data "$atlas/multi.json" -o x.kyv --first 4'
check "a multiatlas with PICTURE" 'bad 2 "multi.json: its frames lie in 2 pictures, found beside it; leave PICTURE out" "$kc" import "$atlas/multi-0.png" --data "$atlas/multi.json" -o x.kyv'
# Two RGBA textures whose colours fit in 256 only together: with --own-palette one palette of
# the pixels of both (the same whichever frames are taken), each pixel its own colour; more
# colours than allowed reduced once, over both. Matched to a palette, each dithered alike.
own="$atlas/own-0.png+$atlas/own-1.png"
check "own palette of every texture" 'run 0 "$kc" import --data "$atlas/own.json" -o own.kyv --own-palette --palette-out own.svp && [ ! -s err ] && py check-own own.kyv "$own" own.svp 16x16 0'
check "the same palette for the frames of one texture" 'run 0 "$kc" import --data "$atlas/own.json" -o own-last.kyv --own-palette --palette-out own-last.svp --first 2 && cmp own-last.svp own.svp && cmp own-last.kyv <(tail -c $((2 * 262)) own.kyv)'
check "reduced once, over both" 'run 0 "$kc" import --data "$atlas/own.json" -o own16.kyv --own-palette --colors 16 --palette-out own16.svp && [ "$(grep -c "" err)" -eq 1 ] && grep -Eq "^kyvo-convert: warning: $atlas/own.json: 256 colours \(after the 6-bit rule\) reduced to [0-9]+: " err && py check-own own16.kyv "$own" own16.svp 16x16 0 reduced'
check "every texture dithered" 'run 0 "$kc" import --data "$atlas/own.json" -o own-d.kyv --palette c16.svp --dither && run 0 "$kc" import "$atlas/own-1.png" -o own1-d.kyv --grid 16x16 --palette c16.svp --dither && cmp own1-d.kyv <(tail -c $((2 * 262)) own-d.kyv)'
# A texture in another table than the first one's: its opaque black takes the first table's
# next black (16), not the clear index 0.
printf '\x01\x00\x01\x00\x02\x02\x02\x02\x00\x00' >ta.kyv
printf '\x01\x00\x01\x00\x01\x01\x01\x01\x00\x00' >tb.kyv
python3 -c 'import sys; sys.stdout.buffer.write(bytes([63, 0, 0, 0, 0, 0] + [63] * 762))' >tb.svp
printf '{"textures": [{"image": "ta.png", "frames": [{"frame": {"x": 0, "y": 0, "w": 2, "h": 2}}]}, {"image": "tb.png", "frames": [{"frame": {"x": 0, "y": 0, "w": 2, "h": 2}}]}]}' >tables.json
check "a texture of another table matched but for the clear index" '"$kc" export ta.kyv -o ta.png --palette c16.svp && "$kc" export tb.kyv -o tb.png --palette tb.svp && run 0 "$kc" import --data tables.json -o tables.kyv && [ "$(od -An -tu1 tables.kyv | xargs)" = "1 0 1 0 2 2 2 2 0 0 1 0 1 0 16 16 16 16 0 0" ]'
# Textures that switch back and forth, under other names of the same files, give the frames
# as the list of each texture once does; the pictures are read once, however often they
# switch: a list that switches 64 times takes about the time of one that names each once.
python3 - "$atlas" <<'EOF'
import json, sys
frames = {t["image"]: t["frames"] for t in json.load(open(sys.argv[1] + "/own.json"))["textures"]}
names = [sys.argv[1] + "/own-0.png", sys.argv[1] + "/./own-1.png"]
json.dump({"textures": [{"image": names[n % 2], "frames": [frames[f"own-{n % 2}.png"][n // 2]]} for n in range(4)]},
          open("switch.json", "w"))
big, small = {"frame": {"x": 0, "y": 2046, "w": 2, "h": 2}}, {"frame": {"x": 0, "y": 0, "w": 2, "h": 2}}
json.dump({"textures": [{"image": "big.png", "frames": [big]}, {"image": "dot.png", "frames": [small]}] * 32}, open("switch64.json", "w"))
json.dump({"textures": [{"image": "big.png", "frames": [big] * 32}, {"image": "dot.png", "frames": [small] * 32}]}, open("once.json", "w"))
EOF
py make-png-bomb big.png 2048 2048
py make-rgba-png dot.png 2 2 1,2,3,255 4,5,6,255 7,8,9,255 10,11,12,0
reorder() { for i in 0 2 1 3; do tail -c +$((i * 262 + 1)) "$1" | head -c 262; done; }
check "switching textures, own palette" 'run 0 "$kc" import --data switch.json -o switch.kyv --own-palette --palette-out switch.svp && cmp switch.svp own.svp && cmp switch.kyv <(reorder own.kyv)'
check "switching textures, matched" 'run 0 "$kc" import --data switch.json -o switch-m.kyv --palette c16.svp --dither && cmp switch-m.kyv <(reorder own-d.kyv)'
check "each picture read once" 'read -r rc1 once < <(py cpu-seconds "$kc" import --data once.json -o once.kyv) && read -r rc2 switching < <(py cpu-seconds "$kc" import --data switch64.json -o switch64.kyv) && [ "$rc1$rc2" = 00 ] && awk -v s="$switching" -v o="$once" "BEGIN { exit !(s < 2 * o + 0.1) }" || { echo "$switching s switching, $once s once"; false; }'
printf '{"frames":[{"frame":{"x":0,"y":0,"w":2,"h":2}}]}' >nopic.json
check "a list that names no picture, PICTURE left out" 'bad 2 "nopic.json: names no picture" "$kc" import --data nopic.json -o x.kyv && run 2 "$kc" import --grid 2x2 -o x.kyv'
cp "$data/written/red-64x64.png" p64.png
# Each frame list refused with its reason, in one line naming the file: rectangles at the far
# end of 64-bit numbers, turned or trimmed out of place, and lists of the wrong shape.
while IFS='|' read -r why list; do
  printf '%s' "$list" >m.json
  check "frame list $list" 'bad 1 "m.json: $why" "$kc" import p64.png -o x.kyv --data m.json && ! grep -q "json\." err'
done <<'EOF'
frame 0 does not fit in the picture of 64 x 64|{"frames":[{"frame":{"x":0,"y":9223372036854775744,"w":64,"h":64}}]}
frame 0 (a) does not fit in the picture of 64 x 64|{"frames":[{"filename":"a","frame":{"x":9223372036854775807,"y":0,"w":2,"h":2}}]}
frame 1 does not fit in the picture of 64 x 64|{"frames":[{"frame":{"x":56,"y":0,"w":2,"h":8}},{"frame":{"x":58,"y":0,"w":2,"h":8},"rotated":true}]}
frame 0 is trimmed to 8 x 8 at 9223372036854775807, 0, outside its whole of 16 x 16|{"frames":[{"frame":{"x":0,"y":0,"w":8,"h":8},"spriteSourceSize":{"x":9223372036854775807,"y":0},"sourceSize":{"w":16,"h":16}}]}
frame 0 is 2 x 65, more than 64 on a side|{"frames":[{"frame":{"x":0,"y":0,"w":2,"h":65}}]}
frame 0 is empty (0 x 2)|{"frames":[{"frame":{"x":0,"y":0,"w":0,"h":2}}]}
frame 0: "frame.x" is not a whole number of pixels|{"frames":[{"frame":{"x":18446744073709551615,"y":0,"w":2,"h":2}}]}
frame 0: "frame.y" is not a whole number of pixels|{"frames":[{"frame":{"x":0,"y":-1,"w":2,"h":2}}]}
frame 0: "frame.h" is not a whole number of pixels|{"frames":[{"frame":{"x":0,"y":0,"w":2,"h":2.5}}]}
frame 0 is not an object|{"frames":[5]}
frame 0: "filename" is not a string|{"frames":[{"filename":5,"frame":{"x":0,"y":0,"w":2,"h":2}}]}
frame 0 (a) has no "frame"|{"frames":{"a":{"frame":[0,0,2,2]}}}
frame 0 (a): "rotated" is not true or false|{"frames":[{"filename":"a","frame":{"x":0,"y":0,"w":2,"h":2},"rotated":"yes"}]}
frame 0 has no "spriteSourceSize"|{"frames":[{"frame":{"x":0,"y":0,"w":2,"h":2},"trimmed":true}]}
"frames" is neither an array nor an object|{"frames":5}
"textures" is not an array|{"textures":{}}
texture 0 has no "image" (its file name)|{"textures":[{"frames":[]}]}
texture 1: "frames" is neither an array nor an object|{"textures":[{"image":"a.png","frames":[]},{"image":"b.png","frames":"c"}]}
no frames|{"frames":{}}
not a frame list (JSON with "frames" or "textures")|[1,2]
not a frame list: not JSON (byte 12)|{"frames":[}
not a frame list: its JSON ends too early|{"frames":[
not a frame list: a number in it is too large|{"frames":[{"frame":{"x":0,"y":0,"w":2,"h":2},"sourceSize":{"w":1e400,"h":2}}]}
EOF
check "mixed sizes come back at the cell size" 'run 0 "$kc" import mixed.png -o mixed-back.kyv --grid 32x64 --skip-empty 0 --palette-out mixed.gpl && py check-import mixed-back.kyv mixed.png mixed.gpl 32x64 0 0 0'
py make-full-kyv full.kyv
check "256 objects of 64 x 64" 'run 0 "$kc" export full.kyv -o full.png && run 0 "$kc" import full.png -o full-back.kyv --grid 64x64 && cmp full.kyv full-back.kyv'
check "first and count" 'run 0 "$kc" import full.png -o part.kyv --grid 64x64 --first 10 --count 3 && cmp part.kyv <(head -c $((13 * 4102)) full.kyv | tail -c $((3 * 4102)))'

# --- pictures written by other tools (ImageMagick, once), checked against their references ---
cp "$data"/written/pattern/* .
check "4-bit indexed" '[ "$(py png-info four.png | cut -d" " -f3,4)" = "4 3" ]'
check "interlaced" '[ "$(py png-info interlaced.png | cut -d" " -f5)" = 1 ]'
for p in rgb.png rgba.png grey.png palette.png four.png interlaced.png sixteen.png rle.bmp true.bmp; do
  check "import $p" 'run 0 "$kc" import $p -o $p.kyv --grid 16x16 --palette c16.svp --transparent 9 --palette-out $p.gpl && py check-import $p.kyv $p $p.gpl 16x16 0 0 0 9'
  check "$p: the top rows alone give the same cells" 'run 0 "$kc" import $p -o $p-part.kyv --grid 16x16 --palette c16.svp --transparent 9 --first 1 --count 2 && cmp $p-part.kyv <(tail -c +263 $p.kyv | head -c 524)'
done
check "the PNG suite: corrupt files refused, the rest read as ImageMagick reads them" 'py check-suite "$kc" "$data/pngsuite" c16.svp'
check "an indexed picture keeps its own palette" 'run 0 "$kc" import palette.png -o pi.kyv --grid 16x16 --palette c16.svp --palette-out pi.gpl && grep -q "warning: c16.svp: not used" err'

# --- the picture's own colours, and the palette found beside the object file ---
mkdir own
check "own colours: NAME.SVP beside the objects" 'run 0 "$kc" import rgba.png -o own/rgba.kyv --grid 16x16 --own-palette --transparent 9 && [ ! -s err ] && [ $(stat -c %s own/rgba.SVP) -eq 768 ]'
check "own colours: each pixel its colour, in the order of first use" 'py check-own own/rgba.kyv rgba.png own/rgba.SVP 16x16 9'
check "export finds the palette beside the objects and says so" 'run 0 "$kc" export own/rgba.kyv -o own.png --columns 4 --transparent 9 && [ "$(cat err)" = "kyvo-convert: palette: own/rgba.SVP, found beside own/rgba.kyv" ]'
check "the picture comes back in its own colours" 'py same-pixels rgba.png own.png'
check "a given palette wins and is not named" 'run 0 "$kc" export own/rgba.kyv -o given.png --palette c16.svp && [ ! -s err ] && ! cmp -s given.png own.png'
check "the palette beside in lower case" 'mv own/rgba.SVP own/rgba.svp && run 0 "$kc" export own/rgba.kyv -o lower.png --columns 4 --transparent 9 && cmp lower.png own.png && grep -q "own/rgba.svp, found beside" err'
check "import matches to the palette beside its object file" 'run 0 "$kc" import rgb.png -o own/rgba.kyv --grid 16x16 && grep -qx "kyvo-convert: palette: own/rgba.svp, found beside own/rgba.kyv" err'
check "the start palette named" 'run 0 env PATH="$work/pal:$PATH" "$kc" export sel.kyv -o p2.png && [ "$(cat err)" = "kyvo-convert: palette: $work/pal/DEFAULT.SVP, the editor'"'"'s start palette" ] && cmp p2.png p.png'
check "the built-in palette named" 'run 0 "$kc" export sel.kyv -o b2.png && grep -qx "kyvo-convert: palette: the built-in palette (no sel.SVP beside sel.kyv, no DEFAULT.SVP here or along PATH)" err && cmp b2.png b.png'
# Something beside the objects that is no palette file is said to be what it is, and not
# opened: a FIFO would wait.
for what in "FIFO|mkfifo" "folder|mkdir" "link to nothing|ln -s gone"; do
  check "a ${what%|*} beside the objects" '${what#*|} sel.SVP && run 0 timeout 10 "$kc" export sel.kyv -o k.png && grep -qx "kyvo-convert: palette: the built-in palette (sel.SVP beside sel.kyv is a ${what%|*}, not a palette file; no DEFAULT.SVP here or along PATH)" err && cmp k.png b.png && run 0 timeout 10 env PATH="$work/pal:$PATH" "$kc" export sel.kyv -o k.png && [ "$(cat err)" = "kyvo-convert: palette: $work/pal/DEFAULT.SVP, the editor'"'"'s start palette (sel.SVP beside sel.kyv is a ${what%|*}, not a palette file)" ]'
  rm -rf sel.SVP
done
check "--palette-out instead of NAME.SVP" 'run 0 "$kc" import rgb.png -o rgb-own.kyv --grid 16x16 --own-palette --palette-out rgb-own.gpl && [ ! -e rgb-own.SVP ] && "$kc" palette rgb-own.gpl rgb-own.svp && py check-own rgb-own.kyv rgb.png rgb-own.svp 16x16 0'
check "an indexed picture with --own-palette: its own palette written" 'run 0 "$kc" import palette.png -o pi2.kyv --grid 16x16 --own-palette && cmp pi2.kyv pi.kyv && "$kc" palette pi.gpl pi.svp && cmp pi2.SVP pi.svp'
# Far from the palette: one warning line with the mean and largest error; close: none.
check "matching far: one warning" 'run 0 "$kc" import rgb.png -o far.kyv --grid 16x16 && [ "$(grep -c "" err)" -eq 2 ] && grep -Eq "^kyvo-convert: warning: rgb.png: matching to the built-in palette moves its colours by [0-9]+\.[0-9] levels on average, [0-9]+ at most; --own-palette keeps the picture.s own colours$" err'
check "matching close: no warning" 'run 0 "$kc" import rgb.png -o near.kyv --grid 16x16 --palette c16.svp && [ ! -s err ]'
# More colours than entries: reduced, with one line; --colors; --dither.
cp "$data/written/many.png" .
check "many colours reduced, said in one line" 'run 0 "$kc" import many.png -o many.kyv --grid 16x16 --own-palette && [ "$(grep -c "" err)" -eq 1 ] && grep -Eq "^kyvo-convert: warning: many.png: [0-9]+ colours \(after the 6-bit rule\) reduced to 2[45][0-9]: [0-9]+ merged, a colour moved by [0-9]+ levels at most$" err'
# 256 colours far apart and one a level beside the first: merged, moved by 1 level.
python3 -c 'import sys; c = [((i % 8) * 32, (i // 8 % 8) * 32, (i // 64) * 64) for i in range(256)] + [(4, 0, 0)]; sys.stdout.buffer.write(b"P6 257 2 255\n" + 2 * bytes(v for p in c for v in p))' >near.ppm
convert near.ppm PNG24:near.png
check "merged by one level" 'run 0 "$kc" import near.png -o near-own.kyv --grid 2x2 --own-palette && grep -qx "kyvo-convert: warning: near.png: 257 colours (after the 6-bit rule) reduced to 256: 1 merged, a colour moved by 1 level at most" err'
check "each pixel a nearest entry, numbered as first used" 'py check-own many.kyv many.png many.SVP 16x16 0 reduced'
check "--colors 16" 'run 0 "$kc" import many.png -o m16.kyv --grid 16x16 --own-palette --colors 16 --palette-out m16.svp && grep -Eq "reduced to 1[0-6]:" err && py check-own m16.kyv many.png m16.svp 16x16 0 reduced'
check "--dither: other pixels, the same every time" 'run 0 "$kc" import many.png -o d16.kyv --grid 16x16 --own-palette --colors 16 --dither --palette-out d16.svp && ! cmp -s d16.kyv m16.kyv && "$kc" import many.png -o d16b.kyv --grid 16x16 --own-palette --colors 16 --dither --palette-out d16b.svp 2>/dev/null && cmp d16.kyv d16b.kyv && cmp d16.svp d16b.svp'
check "--dither when matching" 'run 0 "$kc" import many.png -o dm.kyv --grid 16x16 --palette c16.svp --dither && run 0 "$kc" import many.png -o m.kyv --grid 16x16 --palette c16.svp && ! cmp -s dm.kyv m.kyv'
# The clear index is for clear pixels only: opaque ones nearest to its entry (black, in the
# built-in palette, also at 8) take the nearest other entry, dithered too.
py make-rgba-png black.png 2 2 0,0,0,255 0,0,0,0 200,30,30,255 3,3,3,255
while IFS='|' read -r options want; do
  check "opaque black, $options: $want" 'run 0 "$kc" import black.png -o black.kyv --grid 2x2 $options && [ "$(od -An -tu1 -j4 -N4 black.kyv | xargs)" = "$want" ]'
done <<'EOF'
--transparent 0|8 0 57 8
--transparent 0 --dither|8 0 57 193
--transparent 5|0 5 57 0
--transparent 8|0 8 57 0
EOF
check "--colors needs --own-palette" 'run 2 "$kc" import many.png -o x.kyv --grid 16x16 --colors 16'
check "--own-palette and --palette" 'run 2 "$kc" import many.png -o x.kyv --grid 16x16 --own-palette --palette c16.svp'
check "a true-colour BMP as a palette" 'run 0 "$kc" palette true.bmp true.gpl && [ ! -s err ] && [ "$(grep -c "^ *[0-9]" true.gpl)" -eq 256 ] && run 0 "$kc" import true.bmp -o t.kyv --grid 16x16 --palette true.gpl && [ ! -s err ]'

# --- animated GIF, read by ImageMagick ---
check "gif" 'run 0 "$kc" export mixed.kyv --gif anim.gif --palette c16.svp --duration 124 --loop 3 --scale 2 --transparent 3'
check "frames of their own size, centred, their delays and pixels" 'py check-gif anim.gif mixed.kyv c16.svp 0 4 2 12 3'
# The loop count of the NETSCAPE block counts the plays after the first.
check "cleared after each frame; played three times" '[ "$(py gif-info anim.gif)" = "2,2,2,2 loop 2" ]'
check "--first, --count, one size, no clear index" 'run 0 "$kc" export full.kyv --gif part.gif --palette c16.svp --first 10 --count 3 && py check-gif part.gif full.kyv c16.svp 10 3 1 10'
check "for ever by default; once has no loop count" '[ "$(py gif-info part.gif)" = "2,2,2 loop 0" ] && run 0 "$kc" export full.kyv --gif once.gif --count 2 --loop 1 && [ "$(py gif-info once.gif)" = "2,2 loop none" ]'
check "gif twice" 'run 0 "$kc" export mixed.kyv --gif anim2.gif --palette c16.svp --duration 124 --loop 3 --scale 2 --transparent 3 && cmp anim2.gif anim.gif'
check "info of a GIF" 'run 0 "$kc" info anim.gif part.gif "$data/pngsuite/basn0g08.png" && grep -qx "anim.gif: GIF89a picture, 64 x 128, 4 frames of 16 x 16 to 32 x 32, 256 colours, index 3 clear, 120 ms a frame, plays 3 times" out && grep -qx "part.gif: GIF89a picture, 64 x 64, 3 frames of 64 x 64, 256 colours, 100 ms a frame, plays for ever" out'
cp "$data/written/two-frames.gif" im.gif
check "info of ImageMagick's GIF" 'run 0 "$kc" info im.gif && grep -qx "im.gif: GIF89a picture, 20 x 10, 2 frames of 20 x 10, 2 colours, colour tables of their own in 1 frame, 2 interlaced, 70 ms a frame, plays for ever" out'
head -c 900 anim.gif >cut.gif
check "info of a GIF cut short" 'bad 1 "cut.gif: file ends too early" "$kc" info cut.gif'
# Two 1 x 1 frames, each after a control block of 5 bytes (giflib reads only one of 4).
frame='\x21\xf9\x05\x01\x10\x00\x05\xee\x00\x2c\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0'
printf "GIF89a\x01\0\x01\0\x80\0\0\0\0\0\0\0\0$frame$frame\x3b" >long.gif
check "info of a GIF with longer control blocks" 'run 0 "$kc" info long.gif && grep -qx "long.gif: GIF89a picture, 1 x 1, 2 frames of 1 x 1, 2 colours, index 5 clear, 160 ms a frame, plays once" out'
check "--gif with -o" 'run 2 "$kc" export mixed.kyv --gif x.gif -o x.png'
check "--first without --gif" 'run 2 "$kc" export mixed.kyv -o x.png --first 1'
check "--duration under 10 ms" 'run 2 "$kc" export mixed.kyv --gif x.gif --duration 5'
check "--first past the objects" 'bad 1 "--first 4: mixed.kyv holds 4 objects" "$kc" export mixed.kyv --gif x.gif --first 4 && [ ! -e x.gif ]'

# --- palettes: every format from SVP and back byte-exact; outside readers ---
for f in gpl pal act hex png; do
  check "svp -> $f -> svp" 'run 0 "$kc" palette c16.svp c16.$f && run 0 "$kc" palette c16.$f back-$f.svp && cmp c16.svp back-$f.svp'
  check "$f -> svp -> $f" 'mkdir -p again && run 0 "$kc" palette back-$f.svp again/c16.$f && cmp c16.$f again/c16.$f'
done
check "GPL read by Python" 'py check-gpl c16.gpl c16.svp'
check "swatch: 16 x 16, 256 entries" '[ "$(py png-info c16.png | cut -d" " -f1,2,4,6)" = "16 16 3 256" ] && [ "$(identify -format "%w %h" c16.png)" = "16 16" ]'
check "swatch colours" '[ "$(pixel c16.png 11 0)" = "255 130 0 255" ] && [ "$(pixel c16.png 0 1)" = "0 0 0 255" ]'
check "--from and --to" 'cp c16.gpl c16.txt && run 0 "$kc" palette c16.txt out.dat --from gpl --to act && cmp out.dat c16.act'
check "BMP table, read only" 'run 0 "$kc" palette "$data/pal-im4.bmp" im4.hex && [ "$(sed -n 3p im4.hex)" = "0082ff" ]'
check "ILBM colour map" 'run 0 "$kc" palette "$data/pal-ppm.lbm" ppm.hex --from ilbm && [ "$(head -1 ppm.hex)" = "0082ff" ]'
printf 'GIMP Palette\n255 128 64\n1 2 3\n' >loss.gpl
check "lost bits: one warning line" 'run 0 "$kc" palette loss.gpl loss.svp && [ "$(grep -c "" err)" -eq 1 ] && grep -q "warning: loss.gpl: 5 of 6 levels lose their low bits" err'
printf 'GIMP Palette\n0 0 1\n' >loss1.gpl
check "lost bits: one level" 'run 0 "$kc" palette loss1.gpl loss1.svp && grep -q "warning: loss1.gpl: 1 of 3 levels loses its low bits" err'
check "the rest is black" '[ "$(od -An -tu1 -j3 -N3 loss.svp | tr -s " ")" = " 0 0 0" ] && [ $(stat -c %s loss.svp) -eq 768 ]'
head -c 768 /dev/zero | tr '\0' '\100' >high.svp
check "levels above 63 only in svp" 'bad 1 "above 63" "$kc" palette high.svp high.gpl && run 0 "$kc" palette high.svp high2.svp && cmp high.svp high2.svp'

# --- info ---
check "info of objects, palettes, pictures" 'run 0 "$kc" info mixed.kyv c16.gpl c16.png rgba.png "$data/pal-ppm.lbm"'
check "info of an object file" 'grep -qx "mixed.kyv: object file, 728 bytes, 4 objects" out && grep -qx "  object 2: 32 x 8" out'
check "info of a palette" 'grep -qx "c16.gpl: GIMP palette, 256 colours" out && grep -qx ".*pal-ppm.lbm: ILBM colour map, 4 colours" out'
check "info of pictures" 'grep -q "^c16.png: PNG picture, 16 x 16, 8 bits per pixel, indexed, 256 colours" out && grep -q "^rgba.png: PNG picture, 64 x 32, 32 bits per pixel, not indexed" out'
printf '\xef\xbb\xbfGIMP Palette\n0 0 4\n' >bom.txt
check "info of a palette after a byte-order mark" 'run 0 "$kc" info bom.txt && grep -qx "bom.txt: GIMP palette, 1 colour" out'
head -c 700 mixed.kyv >cut.kyv
check "a refused object file: its reason and block" 'run 1 "$kc" info cut.kyv objs.kyv && grep -qx "kyvo-convert: cut.kyv: object 4 is cut short" err && grep -q "^objs.kyv: object file" out'

# --- bad input: its message, exit 1, nothing written ---
head -c 300 sheet.png >cut.png
py make-big-png huge.png 20000 20000
(echo "GIMP Palette"; printf '1 2 3\n%.0s' $(seq 300)) >c300.gpl
head -c 700 c16.svp >short.svp
head -c 700 c16.act >short.act
cp "$data/written/red-30x40.png" cells300.png
check "truncated PNG" 'bad 1 "cut.png:" "$kc" import cut.png -o x.kyv --grid 16x16'
check "PNG over the limit" 'bad 1 "huge.png:" "$kc" import huge.png -o x.kyv --grid 16x16'
# Pictures whose headers claim far more than their files hold: 16384 x 16384 in 69 and in 1,080
# bytes (an RLE8 BMP whose data is only its end code: all 268 million pixels 0).
py make-big-png claim.png 16384 16384
py make-rle-bmp rle.bmp 16384 16384
rss() { read -r rc kib < <(py max-rss "$@") && [ "$rc" -eq 0 ] || { echo "exit $rc: $*"; return 1; }; }
check "info reads a picture's header only" 'rss "$kc" info claim.png rle.bmp && [ "$kib" -lt 100000 ] || { echo "info took $kib KiB"; false; }'
check "a PNG that its file cannot hold is refused before room is made for it" 'bad 1 "claim.png: a file of 69 bytes cannot hold a picture of 16384 x 16384" "$kc" import claim.png -o x.kyv --grid 2x2'
check "one cell of a picture of 268 million pixels, in little more than their memory" 'rss "$kc" import rle.bmp -o rle.kyv --grid 2x2 --count 1 && [ "$kib" -lt 600000 ] || { echo "import took $kib KiB"; false; }'
# An RGBA picture of 8192 x 8192 (all 0, a little zlib data): its rows become indices as they
# are read, about a byte a pixel (64 MB, less than 200 MB under a sanitizer; the samples alone
# took 256 MB), and no further than the frames taken need; with --own-palette too, which reads
# it twice (its colours, then their indices).
py make-png-bomb bomb.png 8192 8192
while IFS='|' read -r options most; do
  check "the RGBA picture, $options, in $most KiB" 'rss "$kc" import bomb.png -o bomb.kyv $options && [ "$kib" -lt "$most" ] || { echo "import took $kib KiB"; false; }'
done <<'EOF'
--grid 64x64 --first 16256|200000
--grid 64x64 --first 16256 --own-palette|200000
--grid 2x2 --count 1|40000
--grid 2x2 --count 1 --own-palette|40000
EOF
check "odd grid" 'bad 1 "sides must be even, 2 to 64" "$kc" import sheet.png -o x.kyv --grid 15x16'
check "grid too large" 'bad 1 "sides must be even, 2 to 64" "$kc" import sheet.png -o x.kyv --grid 66x64'
check "300 cells" 'bad 1 "300 cells of 2x2" "$kc" import cells300.png -o x.kyv --grid 2x2'
convert -size 2x2 xc:red p2.png
check "--first past the one cell" 'bad 1 "--first 1: the picture has 1 cell of 2x2" "$kc" import p2.png -o x.kyv --grid 2x2 --first 1'
check "300 cells, 256 chosen" 'run 0 "$kc" import cells300.png -o x300.kyv --grid 2x2 --first 44 --count 256 && [ $(stat -c %s x300.kyv) -eq $((256 * 10)) ]'
check "GPL of 300 colours" 'bad 1 "c300.gpl: more than 256 colours" "$kc" palette c300.gpl x.svp'
check "SVP of 700 bytes" 'bad 1 "short.svp: shorter than 768 bytes" "$kc" palette short.svp x.gpl'
check "ACT of 700 bytes" 'bad 1 "short.act: an ACT file is 768 or 772 bytes, not 700" "$kc" palette short.act x.gpl'
check "missing file" 'bad 1 "missing.kyv: No such file or directory" "$kc" export missing.kyv -o x.png'
check "output in a missing folder" 'bad 1 "cannot write no/x.png: No such file or directory" "$kc" export objs.kyv -o no/x.png'
check "nothing of a set written when one folder is missing" 'bad 1 "cannot write no/x.json" "$kc" export objs.kyv -o set.png --data no/x.json && [ ! -e set.png ]'
cp sheet.png g.png && ln g.png g-hard.png && ln -s g.png g-link.png && cp objs.kyv o2.kyv
check "an output that is one of the inputs, by any name, is refused and left as it was" 'bad 1 "cannot write g.png: it is the input g.png" "$kc" import g.png -o g.png --grid 16x16 && bad 1 "cannot write ./g.png: it is the input g-hard.png" "$kc" import g-hard.png -o ./g.png --grid 16x16 && bad 1 "cannot write g.png: it is the input g-link.png" "$kc" import g-link.png -o x.kyv --palette-out g.png --grid 16x16 && bad 1 "cannot write sheet.json: it is the input sheet.json" "$kc" import g.png -o sheet.json --data sheet.json && bad 1 "cannot write o2.kyv: it is the input o2.kyv" "$kc" export o2.kyv -o s.png --data o2.kyv && bad 1 "cannot write g-link.png: it is the input g.png" "$kc" palette g.png g-link.png && cmp g.png sheet.png && cmp o2.kyv objs.kyv'
cp objs.kyv limited.png
check "a file-size limit: one line, exit 1, the old file kept" 'bad 1 "cannot write limited.png: File too large" bash -c "ulimit -f 1 && exec \"\$0\" \"\$@\"" "$kc" export full.kyv -o limited.png && cmp limited.png objs.kyv'
check "nothing half-written" '[ ! -e x.kyv ] && [ ! -e x.png ] && [ ! -e x.svp ] && [ ! -e x.gpl ] && [ -z "$(ls -A | grep "^\.")" ]'
check "an old file stays when the new one is refused" 'cp objs.kyv keep.kyv && run 1 "$kc" import cut.png -o keep.kyv --grid 16x16 && cmp keep.kyv objs.kyv'

# --- the outputs of one command: every one checked before the first is replaced ---
for f in set.png set.json old.kyv sp/objs_000.png; do mkdir -p "$(dirname $f)"; printf old >$f; done
mkdir set.tsx sp/objs_004.png
mkfifo fifo.gpl
ln -s /dev/null dev.gpl
check "a tileset that is a folder" 'bad 1 "cannot write set.tsx: Is a directory" "$kc" export objs.kyv -o set.png --data set.json --tileset set.tsx && [ "$(cat set.png set.json)" = oldold ]'
for p in fifo dev; do
  check "a palette that is a $p" 'bad 1 "cannot write $p.gpl: not a regular file" "$kc" import sheet.png -o old.kyv --grid 16x16 --palette-out $p.gpl && [ "$(cat old.kyv)" = old ]'
done
check "a split whose fifth file is a folder" 'bad 1 "sp/objs_004.png: Is a directory" "$kc" export objs.kyv --split sp && [ "$(cat sp/objs_000.png)" = old ] && [ $(ls sp | wc -l) -eq 2 ]'
check "two outputs that are one file" 'bad 1 "cannot write set.png: the same file as another output" "$kc" export objs.kyv -o set.json --data ./set.png --tileset set.png && [ "$(cat set.png set.json)" = oldold ]'
check "no temporary file left" '[ -z "$(ls -A . sp | grep "^\.kyvo-")" ]'

# --- the same input gives the same bytes ---
check "export twice" 'run 0 "$kc" export objs.kyv -o again/sheet.png --palette c16.svp --columns 3 --margin 2 --spacing 1 --background 4 --data again/sheet.json && cmp again/sheet.png sheet.png && cmp again/sheet.json sheet.json'
check "import twice" 'run 0 "$kc" import rgba.png -o twice.kyv --grid 16x16 --palette c16.svp --transparent 9 && cmp twice.kyv rgba.png.kyv'
check "palette twice" 'run 0 "$kc" palette c16.svp twice.png && cmp twice.png c16.png'

# --- the tileset, drawn by Tiled itself ---
check "tileset" 'run 0 "$kc" export objs.kyv -o tiles.png --palette c16.svp --columns 2 --margin 1 --spacing 2 --tileset tiles.tsx'
check "tileset attributes" 'grep -q "tilewidth=\"16\" tileheight=\"16\" spacing=\"2\" margin=\"1\" tilecount=\"5\" columns=\"2\"" tiles.tsx && grep -q "<image source=\"tiles.png\" width=\"36\" height=\"54\"/>" tiles.tsx'
cat >map.tmx <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="3" height="2" tilewidth="16" tileheight="16" infinite="0" nextlayerid="2" nextobjectid="1">
 <tileset firstgid="1" source="tiles.tsx"/>
 <layer id="1" name="ground" width="3" height="2">
  <data encoding="csv">
5,1,4,
2,3,5
</data>
 </layer>
</map>
EOF
check "Tiled renders the objects' pixels" 'QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" tmxrasterizer map.tmx map.png >/dev/null 2>&1 && py check-tiled map.png objs.kyv c16.svp 3 5 1 4 2 3 5'

exit $fail
