#!/usr/bin/env bash
# The real window under its own Xvfb: it opens scaled by a whole factor, shows after each step
# (the size dialog, a stroke, "Quit?") what kyvo-play shows after the same steps, pixels scaled
# by that factor, sleeps while left alone, and ends with exit code 0. Argument 1: the build
# directory.
set -euo pipefail
build=$(cd "${1:?usage: smoke_window.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/view.sh"

xvfb_start

# The steps, once for kyvo-play (which writes the expected screens) and once for the window.
steps=(
  "move 200 150"          # over the size dialog
  "move 633 470"          # beyond the main screen's range: held at column 631
  "click 320 150"         # 16x16
  "drag 250 115 290 115"  # a stroke along the view's top row of cells
  "key Esc"               # asks "Quit?"
)
view_shots "$(
  for i in "${!steps[@]}"; do
    printf '%s\nwait\nshot %s/want%d.png\n' "${steps[$i]}" "$work" "$i"
  done
  echo "key y"
)"

kyvo_start
view_window "$wid" whole
((view_W == view_w && view_H == view_h)) || fail "window is ${view_W}x$view_H"

for i in "${!steps[@]}"; do
  read -ra step <<<"${steps[$i]}"  # words, and no file names: "key ?" is a key
  view_act "${step[@]}"
  # The window shows the expected screen scaled up pixel for pixel.
  view_expect "$wid" "$work/want$i.png" "after '${steps[$i]}'"
done
(($(identify -format %k "$work/got.png") > 1)) || fail "the window is one flat colour"
kill -0 "$kpid" 2>/dev/null || fail "kyvo ended early"

# Left alone, the busy-polling program must sleep: CPU time (clock ticks) over 4 s.
sleep 0.3
before=$(cputicks "$kpid")
sleep 4
used=$(($(cputicks "$kpid") - before))
((used * 100 <= 3 * 4 * $(getconf CLK_TCK))) || fail "idle kyvo used $used clock ticks in 4 s"

# y answers "Quit?": the program fades out and ends.
xdotool key y
kyvo_ended "y to Quit?"
echo "smoke_window: ok (scale $view_k)"
