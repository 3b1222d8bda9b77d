#!/usr/bin/env bash
# F11 and Alt+Enter, there and back, on a bare X server and under openbox: the window covers
# the display (by itself where no window manager does it) and returns to its place and size,
# or maximised to its maximised state; each time the picture is laid out for the window's real
# size and both far corners of the screen are reachable. On this small screen (1366 x 768) a
# new window shows fit scaling, so maximised or full it is filled, and nothing keeps that
# scaling as a choice. Under openbox, where the pointer can rest outside the window at start
# (a bare Xvfb keeps it in the middle of the screen), it is not moved into the window.
# Argument 1: the build directory.
set -euo pipefail
build=$(cd "${1:?usage: smoke_window_fullscreen.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/view.sh"

# The main screen with the pointer held at the far corners of its range, as kyvo-play has it.
view_shots "$(printf 'key x\nmove 0 0\nwait\nshot %s/tl.png\nmove 639 479\nwait\nshot %s/br.png\nkey Esc\nkey y' \
  "$work" "$work")"

corners() {
  view_window "$wid" fit
  xdotool mousemove --window "$wid" 0 0
  view_expect "$wid" "$work/tl.png" "$1, top left corner"
  xdotool mousemove --window "$wid" $((view_W - 1)) $((view_H - 1))
  view_expect "$wid" "$work/br.png" "$1, bottom right corner"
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
    window_becomes "1366 768 0 0" "$wm, $key"
    corners "$wm, full screen by $key"
    xdotool key "$key"
    window_becomes "$normal" "$wm, $key again"
    corners "$wm, back by $key"
  done
  if [[ $wm == openbox ]]; then
    wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
    for _ in $(seq 50); do
      read -r W H <<<"$(window_size "$wid")"
      ((W == 1366 && H > 480)) && break
      sleep 0.05
    done
    maximised="$(window_size "$wid") $(window_place "$wid")"
    corners "$wm, maximised"
    xdotool key F11
    window_becomes "1366 768 0 0" "$wm, F11 from maximised"
    xdotool key F11
    window_becomes "$maximised" "$wm, F11 again: maximised"
    corners "$wm, maximised again"
  fi
  kyvo_quit
  grep -q '^scaling=' "$XDG_CONFIG_HOME/kyvo/window.ini" &&
    fail "$wm: window.ini keeps a scaling nobody chose: $(cat "$XDG_CONFIG_HOME/kyvo/window.ini")"
  kill "$xpid"
  wait "$xpid" 2>/dev/null || true
  xpid=''
done
echo "smoke_window_fullscreen: ok"
