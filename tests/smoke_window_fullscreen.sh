#!/usr/bin/env bash
# F11 and Alt+Enter, there and back, on a bare X server and under openbox: the window covers
# the display (by itself where no window manager does it) and returns to its place and size;
# each time the picture is laid out for the window's real size and both far corners of the
# screen are reachable. Under openbox, where the pointer can rest outside the window at start
# (a bare Xvfb keeps it in the middle of the screen), it is not moved into the window.
# Argument 1: the build directory.
set -euo pipefail
build=$(cd "${1:?usage: smoke_window_fullscreen.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/view.sh"

# The main screen with the pointer held at the far corners of its range, as kyvo-play has it.
mkdir "$work/play"
printf '\0' >"$work/play/KYVO.CNF"
printf 'key x\nmove 0 0\nwait\nshot %s/tl.png\nmove 639 479\nwait\nshot %s/br.png\nkey Esc\nkey y\n' \
  "$work" "$work" >"$work/steps"
"$build/kyvo-play" --cwd "$work/play" "$work/steps" >/dev/null || fail "kyvo-play failed"

corners() {
  read -r W H <<<"$(window_size "$wid")"
  view_layout "$W" "$H" whole
  xdotool mousemove --window "$wid" 0 0
  view_expect "$wid" "$work/tl.png" "$1, top left corner"
  xdotool mousemove --window "$wid" $((W - 1)) $((H - 1))
  view_expect "$wid" "$work/br.png" "$1, bottom right corner"
}

# Waits until the window has the size and place "W H X Y".
geometry_becomes() {
  local now=''
  for _ in $(seq 50); do
    now="$(window_size "$wid") $(window_place "$wid")"
    [[ $now == "$1" ]] && return 0
    sleep 0.05
  done
  fail "$2: the window is at '$now', not '$1' (size, place)"
}

for wm in none openbox; do
  xvfb_start 1366x768
  [[ $wm == openbox ]] && openbox_start
  xdotool mousemove 5 5
  kyvo_start
  sleep 0.3
  [[ $wm == none || $(xdotool getmouselocation) == "x:5 y:5 "* ]] ||
    fail "$wm: the desktop pointer moved at start: $(xdotool getmouselocation)"
  xdotool windowfocus --sync "$wid" key x
  normal="$(window_size "$wid") $(window_place "$wid")"
  corners "$wm, windowed"
  for key in F11 alt+Return; do
    xdotool key "$key"
    geometry_becomes "1366 768 0 0" "$wm, $key"
    corners "$wm, full screen by $key"
    xdotool key "$key"
    geometry_becomes "$normal" "$wm, $key again"
    corners "$wm, back by $key"
  done
  kyvo_quit
  kill "$xpid"
  wait "$xpid" 2>/dev/null || true
  xpid=''
done
echo "smoke_window_fullscreen: ok"
