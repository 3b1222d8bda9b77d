#!/usr/bin/env bash
# A button let go while the window is hidden (unmapped with the keyboard focus elsewhere, so no
# focus change tells) sends the window no release: the program must not go on painting with a
# button that is up. Argument 1: the build directory.
set -euo pipefail
build=$(cd "${1:?usage: smoke_window_hidden.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/view.sh"

xvfb_start
kyvo_start
view_window "$wid" whole
scale=$view_k
root=$(xwininfo -root | awk '/Window id:/ { print $4 }')

# The view's cells only: the pointer rests outside it for each picture.
view() {
  xdotool mousemove --window "$wid" $(view_at 60 400) sleep 0.5
  import -window "$wid" -crop "$((336 * scale))x$((340 * scale))+$((150 * scale))+$((20 * scale))" \
    +repage "$1"
}

xdotool windowfocus --sync "$wid" key x sleep 0.5  # 16x16, pixel tool
xdotool windowfocus "$root"
# A stroke in the view; the window is hidden while the button is down and let go meanwhile.
xdotool mousemove --window "$wid" $(view_at 250 120) mousedown 1 sleep 0.2 \
  mousemove --window "$wid" $(view_at 260 120) sleep 0.2
xdotool windowunmap --sync "$wid" sleep 0.2 mouseup 1 sleep 0.2
xdotool windowmap --sync "$wid" sleep 0.5
view "$work/before.png"
# The pointer crosses the view with no button pressed.
for x in $(seq 200 10 420); do xdotool mousemove --window "$wid" $(view_at "$x" 250) sleep 0.02; done
view "$work/after.png"
diff=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
[[ $diff == 0 ]] || fail "the pointer painted $diff pixels of the view with no button pressed"
kill -0 "$kpid" 2>/dev/null || fail "kyvo ended early"
echo "smoke_window_hidden: ok"
