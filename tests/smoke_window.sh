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

act() {
  local verb=$1 x
  shift
  case $verb in
    move) xdotool mousemove --window "$wid" $(view_at "$1" "$2") ;;
    # As a hand does, the pointer arrives before the click (a program that polls draws the
    # pointer, then reads the button).
    click) xdotool mousemove --window "$wid" $(view_at "$1" "$2") sleep 0.1 click 1 ;;
    drag)  # horizontal, one pixel at a time, slowly enough for every cell to be seen
      [[ $2 == "$4" ]] || fail "only horizontal drags"
      local chain=(mousemove --window "$wid" $(view_at "$1" "$2") mousedown 1 sleep 0.05)
      for ((x = $1 + 1; x <= $3; x++)); do chain+=(mousemove --window "$wid" $(view_at "$x" "$2") sleep 0.01); done
      xdotool "${chain[@]}" mouseup 1 ;;
    key) xdotool windowfocus --sync "$wid" key "${1/#Esc/Escape}" ;;
    *) fail "unknown step $verb" ;;
  esac
}

for i in "${!steps[@]}"; do
  act ${steps[$i]}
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
