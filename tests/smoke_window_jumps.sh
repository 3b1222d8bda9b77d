#!/usr/bin/env bash
# Strokes in the real window as a quick hand makes them: the mouse reports a position every
# 8 ms, three cells of the magnified view apart, or one jump across the whole object, with a
# button held. Each stroke paints the path of its line, as kyvo-play's drag of the same line
# paints it (one pixel at a time): along a row, on a slope, across the object at once,
# backwards with the right button, and in TRANSP and RANDOM, which paint a cell once each time
# the pointer enters it (the strokes of tests/data/jump-strokes.txt). The session's recording
# replays to the same screens. Argument 1: the build directory.
set -euo pipefail
build=$(cd "${1:?usage: smoke_window_jumps.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/view.sh"
cells=$(dirname "$0")/lib/stroke_cells.py

mapfile -t strokes < <(grep -v '^#' "$(dirname "$0")/data/jump-strokes.txt")
declare -A mode=([transp]="40 265" [random]="40 215")  # the mode buttons
ends() { # the first and the last position of a stroke, as "X0 Y0 X1 Y1"
  local p=($1)
  echo "${p[1]/,/ } ${p[-1]/,/ }"
}

script="key x
click 120 373 right"  # a background colour that shows on the empty object
for i in "${!strokes[@]}"; do
  s=(${strokes[$i]})
  right=''
  [[ ${s[0]} == right ]] && right=right
  [[ -z ${mode[${s[0]}]:-} ]] || script+=$'\n'"click ${mode[${s[0]}]}"
  script+=$'\n'"drag $(ends "${strokes[$i]}") $right"
  script+=$'\nmove 60 400\nwait\n'"shot $work/want-$i.png"$'\n'"dump $work/want-$i.dump"$'\nkey u'
done
view_shots "$script
key Esc
key y"

xvfb_start
kyvo_start KYVO_RECORD="$work/jumps.kvs" KYVO_RECORD_SHOTS=1
view_window "$wid" whole
xdotool windowfocus --sync "$wid" key x sleep 0.5
xdotool mousemove --window "$wid" $(view_at 120 373) sleep 0.1 click 3 sleep 0.2
for i in "${!strokes[@]}"; do
  s=(${strokes[$i]})
  button=1
  [[ ${s[0]} != right ]] || button=3
  [[ -z ${mode[${s[0]}]:-} ]] ||
    xdotool mousemove --window "$wid" $(view_at ${mode[${s[0]}]}) sleep 0.1 click 1 sleep 0.2
  chain=(mousemove --window "$wid" $(view_at ${s[1]/,/ }) sleep 0.2 mousedown $button sleep 0.1)
  for p in "${s[@]:2}"; do chain+=(mousemove --window "$wid" $(view_at ${p/,/ }) sleep 0.008); done
  xdotool "${chain[@]}" sleep 0.1 mouseup $button sleep 0.2 mousemove --window "$wid" $(view_at 60 400)
  python3 "$cells" "$work/want-$i.dump" $(ends "${strokes[$i]}") ||
    fail "kyvo-play's drag of stroke $i"
  view_expect "$wid" "$work/want-$i.png" "after stroke $i (${strokes[$i]})"
  xdotool windowfocus --sync "$wid" key u sleep 0.3
done
kyvo_quit
# The recording holds the pixels on the way as the program read them: it replays to the same
# screens.
grep -q '^expect ' "$work/jumps.kvs" || fail "no expect step in the recording"
mkdir "$work/replay"
cp "$work/run/KYVO.CNF" "$work/replay/"
out=$("$build/kyvo-play" --cwd "$work/replay" "$work/jumps.kvs" 2>&1) || fail "the replay failed: $out"
echo "smoke_window_jumps: ok"
