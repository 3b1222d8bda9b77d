#!/usr/bin/env bash
# Wake-ups at rest and CPU time under mouse motion, for KYVO's real window and for Debian's
# mtPaint in one run, under one Xvfb (1280 x 1024, no window manager):
# - wake-ups: voluntary context switches of all the program's threads (/proc/PID/task/*/status)
#   while nothing happens for SECONDS (KYVO in its size dialog, main loop, a text field, the
#   "Quit?" box, the palette editor and the file selector; mtPaint with its new image);
# - CPU: user + system time (/proc/PID/stat) over SECONDS of steady motion over the canvas,
#   700 xdotool mousemove steps per 10 s, with the wake-ups meanwhile.
# The machine's load is printed before and after: other work on it shows in the figures.
#
#   bench/wakeups.sh [BUILD_DIR] [SECONDS]      (default build/, 10 s)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build} seconds=${2:-10}
[[ -x $build/kyvo ]] || { echo "wakeups: build $build/kyvo first" >&2; exit 2; }
command -v mtpaint >/dev/null || { echo "wakeups: mtpaint is not installed (apt-get install mtpaint)" >&2; exit 2; }
build=$(cd "$build" && pwd)
source "$top/tests/lib/xvfb.sh"
source "$top/tests/lib/view.sh"

hz=$(getconf CLK_TCK)
row() { printf '%-22s %12s %26s\n' "$@"; }

# rest NAME PID: the wake-ups of PID left alone for $seconds, after a moment to settle.
rest() {
  sleep 0.5
  local before
  before=$(wakeups "$2")
  sleep "$seconds"
  row "$1" "$(($(wakeups "$2") - before))" ""
}

# motion NAME PID WINDOW X Y W H: 70 steps a second over the window's rectangle (X, Y, W, H)
# in one xdotool, each step to a new place; the CPU time and wake-ups meanwhile.
motion() {
  local steps=$((70 * seconds)) chain=() i w0 c0 t0 t1
  for ((i = 0; i < steps; i++)); do
    chain+=(mousemove --window "$3" $(($4 + (i * 13) % $6)) $(($5 + (i * 7) % $7)) sleep 0.0143)
  done
  sleep 0.5
  w0=$(wakeups "$2") c0=$(cputicks "$2") t0=$(date +%s%N)
  xdotool "${chain[@]}"
  t1=$(date +%s%N)
  local used=$(($(cputicks "$2") - c0)) ms=$(((t1 - t0) / 1000000))
  row "$1" "" "$(awk -v u="$used" -v hz="$hz" -v ms="$ms" \
    'BEGIN { printf "%.2f s in %.1f s (%.1f %%)", u / hz, ms / 1000, 100 * u / hz / (ms / 1000) }'),\
 $(($(wakeups "$2") - w0)) wake-ups"
}

echo "== $(nproc) cores; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== kyvo $(git -C "$top" describe --always --dirty 2>/dev/null || echo unknown)," \
  "mtpaint $(dpkg-query -W -f='${Version}' mtpaint)"
row "" "wake-ups/${seconds}s" "CPU under mouse motion"
xvfb_start

kyvo_start
view_window "$wid" whole
rest "kyvo size dialog" "$kpid"
xdotool windowfocus --sync "$wid" key x
rest "kyvo main loop" "$kpid"
motion "kyvo main loop" "$kpid" "$wid" $(view_at 150 20) $((336 * view_k)) $((340 * view_k))  # the magnified view, 16 x 16 at zoom 10
xdotool mousemove --window "$wid" $(view_at 320 440) key s
rest "kyvo text field" "$kpid"
xdotool key Escape Escape
rest "kyvo Quit? box" "$kpid"
xdotool key n sleep 0.3 mousemove --window "$wid" $(view_at 55 464) sleep 0.2 click 1
rest "kyvo palette editor" "$kpid"
xdotool key c sleep 0.3 key l
rest "kyvo file selector" "$kpid"
xdotool key Escape
kyvo_quit

mkdir "$work/mthome"
(cd "$work" && HOME=$work/mthome exec mtpaint </dev/null >"$work/mtpaint.out" 2>&1) &
mpid=$!
mwid=$(timeout 10 xdotool search --sync --onlyvisible --name mtPaint | head -n1) ||
  fail "no mtPaint window"
sleep 1
rest "mtpaint" "$mpid"
motion "mtpaint" "$mpid" "$mwid" 100 110 480 230  # its canvas, the new 640 x 480 image
kill "$mpid"
wait "$mpid" 2>/dev/null || true
echo "== load after: $(cut -d' ' -f1-3 /proc/loadavg)"
