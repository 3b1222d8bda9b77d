#!/usr/bin/env bash
# Under openbox: the window resized and maximised, in whole-factor and fit scaling (F12),
# shows the screen laid out for its size with the pointer under the desktop's, at the far
# corners and inside; window.ini keeps place, size, maximised state and scaling for the next
# start, and a broken one gives the defaults. Argument 1: the build directory.
set -euo pipefail
build=$(cd "${1:?usage: smoke_window_resize.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/view.sh"

view_shots "$(
  echo "key x"
  for p in "tl 0 0" "mid 301 203" "br 639 479"; do
    read -r name x y <<<"$p"
    printf 'move %d %d\nwait\nshot %s/%s.png\n' "$x" "$y" "$work" "$name"
  done
  printf 'key Esc\nkey y\n'
)"

# The pointer at the window's corners and over screen pixel (301, 203).
points() {
  view_window "$wid" "$2"
  xdotool mousemove --window "$wid" 0 0
  view_expect "$wid" "$work/tl.png" "$1, $2, top left corner"
  xdotool mousemove --window "$wid" $(view_at 301 203)
  view_expect "$wid" "$work/mid.png" "$1, $2, inside"
  xdotool mousemove --window "$wid" $((view_W - 1)) $((view_H - 1))
  view_expect "$wid" "$work/br.png" "$1, $2, bottom right corner"
}
ini=$XDG_CONFIG_HOME/kyvo/window.ini

xvfb_start 1920x1080
openbox_start
kyvo_start
xdotool windowfocus --sync "$wid" key x
wmctrl -i -r "$wid" -e 0,100,100,1000,700
window_becomes "1000 700" "resized"
points resized whole
xdotool key F12
points resized fit
wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
read -r dw dh < <(xdpyinfo | awk '/dimensions:/ { sub("x", " ", $2); print $2 }')
for _ in $(seq 50); do
  read -r W H <<<"$(window_size "$wid")"
  ((W == dw && H > 960)) && break
  sleep 0.05
done
points maximised fit
kyvo_quit
grep -qx 'maximized=yes' "$ini" && grep -qx 'scaling=fit' "$ini" && grep -qx 'width=1000' "$ini" &&
  grep -qx 'height=700' "$ini" || fail "window.ini does not keep the window: $(cat "$ini")"

# The next start comes back maximised, in fit scaling.
kyvo_start
xdotool windowfocus --sync "$wid" key x
window_becomes "$view_W $view_H" "restarted"
points restarted fit
kyvo_quit
wmctrl -l | grep -q KYVO && fail "a window named KYVO remains"

# A broken file is ignored: the default size, whole-factor scaling.
printf '[window]\nwidth=1000\nheight=wide\nscaling=fit\n' >"$ini"
kyvo_start
xdotool windowfocus --sync "$wid" key x
window_becomes "1280 960" "started with a broken window.ini"
points "broken window.ini" whole
kyvo_quit
echo "smoke_window_resize: ok"
