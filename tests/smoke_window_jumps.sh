#!/usr/bin/env bash
# Strokes in the real window as a quick hand makes them: the mouse reports a position every
# 8 ms, three cells of the magnified view apart, or one jump across the whole object, with a
# button held. Each stroke paints the path of its line, as kyvo-play's drag of the same line
# paints it (one pixel at a time): along a row, on a slope, across the object at once,
# backwards with the right button, and in TRANSP, which blends a cell once each time the
# pointer enters it. Argument 1: the build directory.
set -euo pipefail
build=$(cd "${1:?usage: smoke_window_jumps.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/view.sh"
cells=$(dirname "$0")/lib/stroke_cells.py

# 16 x 16 at zoom 10: cell (c, r) covers screen pixels 239 + 10c.. and 109 + 10r... Each stroke:
# its button, then the positions the mouse reports (on its line, so that the line through them
# is kyvo-play's line from the first to the last).
strokes=(
  "left 244,134 274,134 304,134 334,134 364,134 394,134"   # a row, three cells an event
  "left 244,114 274,129 304,144 334,159 364,174 394,189"   # a slope of one half
  "left 244,264 394,164"                                   # across the object in one jump
  "right 394,254 364,244 334,234 304,224 274,214 244,204"  # backwards, the background colour
  "transp 394,119 364,129 334,139 304,149 274,159 244,169" # blended once a cell
)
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
  [[ ${s[0]} != transp ]] || script+=$'\nclick 40 265'
  script+=$'\n'"drag $(ends "${strokes[$i]}") $right"
  script+=$'\nmove 60 400\nwait\n'"shot $work/want-$i.png"$'\n'"dump $work/want-$i.dump"$'\nkey u'
done
view_shots "$script
key Esc
key y"

xvfb_start
kyvo_start
view_window "$wid" whole
xdotool windowfocus --sync "$wid" key x sleep 0.5
xdotool mousemove --window "$wid" $(view_at 120 373) sleep 0.1 click 3 sleep 0.2
for i in "${!strokes[@]}"; do
  s=(${strokes[$i]})
  button=1
  [[ ${s[0]} != right ]] || button=3
  [[ ${s[0]} != transp ]] || xdotool mousemove --window "$wid" $(view_at 40 265) sleep 0.1 click 1 sleep 0.2
  chain=(mousemove --window "$wid" $(view_at ${s[1]/,/ }) sleep 0.2 mousedown $button sleep 0.1)
  for p in "${s[@]:2}"; do chain+=(mousemove --window "$wid" $(view_at ${p/,/ }) sleep 0.008); done
  xdotool "${chain[@]}" sleep 0.1 mouseup $button sleep 0.2 mousemove --window "$wid" $(view_at 60 400)
  python3 "$cells" "$work/want-$i.dump" $(ends "${strokes[$i]}") ||
    fail "kyvo-play's drag of stroke $i"
  view_expect "$wid" "$work/want-$i.png" "after stroke $i (${strokes[$i]})"
  xdotool windowfocus --sync "$wid" key u sleep 0.3
done
kyvo_quit
echo "smoke_window_jumps: ok"
