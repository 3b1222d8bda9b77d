#!/usr/bin/env bash
# Input-to-present latency of the real window under Xvfb. Presses in the magnified view (the
# program idle before each) and held-button motions into the next cell, each timed to the
# present that shows the painted cell: from just before xdotool sends the input (wall clock,
# an upper bound) and from the SDL event's own timestamp. Then, on a 32 x 32 object, jumps of
# 300 pixels along a row with the button held, one motion event each, a frame after the press
# was shown, with PIX (every cell on the way painted), LINE and BAR (the rubber band): each
# timed to the present that shows the cell under the hand at the jump's end; and along the
# palette editor's slider, to the present that shows the knob there. One display frame is
# 16.7 ms.
# Also the time each present takes, from the start of drawing to the end of the update: all of
# them, and the whole frames (the fade-in at start and the fade-out at the end), with the
# drawing's part of them.
#   whole: a 1280 x 1024 screen, the window 1280 x 960 at whole factor 2
#   fit:   a 1920 x 1080 screen (or SIZE), the window full screen in fit scaling (1440 x 1080)
# Usage: bench/input_latency.sh BUILD_DIR [PAIRS] [whole|fit] [SIZE]   (PAIRS presses and as
# many motions, <= 128, and PAIRS / 4 jumps a tool, at least 5; default 40, whole; SIZE the fit
# screen, e.g. 3840x2160)
set -euo pipefail
build=$(cd "${1:?usage: input_latency.sh BUILD_DIR [PAIRS] [whole|fit] [SIZE]}" && pwd)
pairs=${2:-40}
scaling=${3:-whole}
size=${4:-1920x1080}
src=$(cd "$(dirname "$0")" && pwd)
source "$(dirname "$0")/../tests/lib/xvfb.sh"
source "$(dirname "$0")/../tests/lib/view.sh"

g++ -std=c++17 -shared -fPIC -O2 $(sdl2-config --cflags) "$src/latency/present_shim.cpp" \
  -o "$work/shim.so" -ldl || fail "cannot build the shim"

if [[ $scaling == fit ]]; then
  xvfb_start "$size"
  mkdir -p "$XDG_CONFIG_HOME/kyvo"
  printf '[window]\nfullscreen=yes\nscaling=fit\n' >"$XDG_CONFIG_HOME/kyvo/window.ini"
else
  xvfb_start
fi

log=$work/latency.log presents=$work/presents.log
: >"$log"
kyvo_start KYVO_LATENCY_LOG="$log" KYVO_PRESENT_LOG="$presents" LD_PRELOAD="$work/shim.so"
sleep 1  # past the fade-in, full screen granted
view_window "$wid" "$scaling"
echo "window ${view_W}x$view_H, $scaling scaling: the picture ${view_w}x$view_h"
at() { xdotool mousemove --window "$wid" $(view_at "$1" "$2"); }
now() { date +%s%N; }
# Waits for the shim's next line; prints wall-clock ms since $1 and the SDL-timestamp ms.
measured() {
  local want=$2
  for _ in $(seq 200); do
    (($(wc -l <"$log") >= want)) && break
    sleep 0.005
  done
  (($(wc -l <"$log") >= want)) || fail "no present showed input $want"
  sed -n "${want}p" "$log" | awk -v t0="$1" '{ printf "%.2f %d\n", ($1 - t0) / 1e6, $2 }'
}

xdotool windowfocus --sync "$wid" key x  # the size dialog: a key gives 16 x 16 at zoom 10
sleep 0.5
n=0
for ((i = 0; i < pairs; i++)); do
  c=$((i % 16)) r=$((2 * (i / 16)))
  x=$((247 + 10 * c)) y=$((111 + 10 * r))  # right part of cell (c, r): the sample lies left of the arrow
  at "$x" "$y"
  sleep 0.3  # idle: the program sleeps in its event wait
  t0=$(now)
  xdotool mousedown 1
  n=$((n + 1))
  echo "press $(measured "$t0" "$n")" >>"$work/results"
  t0=$(now)
  at "$x" $((y + 10))  # into the cell below, button held
  n=$((n + 1))
  echo "motion $(measured "$t0" "$n")" >>"$work/results"
  xdotool mouseup 1
  sleep 0.05
done
kyvo_quit

# A new session for the jumps: 32 x 32 at zoom 10, cell (c, r) at screen pixels 160 + 10c..,
# 30 + 10r... Each jump starts in the right part of cell (0, r) and ends 300 pixels on, in cell
# (30, r) (with BAR also 150 pixels down); the change is undone before the next. Then the palette
# editor's red slider, from its top to its bottom (120 pixels, its whole length).
kyvo_start KYVO_LATENCY_LOG="$log" KYVO_PRESENT_LOG="$presents" LD_PRELOAD="$work/shim.so"
sleep 1
view_window "$wid" "$scaling"
xdotool mousemove --window "$wid" $(view_at 200 150) sleep 0.3 mousemove --window "$wid" \
  $(view_at 320 200) sleep 0.2 click 1 sleep 0.5 windowfocus --sync "$wid"  # 32x32
jumps=$((pairs / 4 > 5 ? pairs / 4 : 5))
# choose X Y: a click that changes the look near the pointer (the shim sees it as the click's
# answer); the log starts anew after it.
choose() {
  xdotool mousemove --window "$wid" $(view_at "$1" "$2") sleep 0.1 click 1 sleep 0.5
  : >"$log"
  n=0
}
# jump NAME X0 Y0 X1 Y1 XDOTOOL-ARGS...: a press at (X0, Y0), a frame later one motion to
# (X1, Y1) with the button held (its time is the jump's own, no frame's wait), the release, then
# the xdotool steps that undo it.
jump() {
  local name=$1 x0=$2 y0=$3 x1=$4 y1=$5
  shift 5
  at "$x0" "$y0"
  sleep 0.3
  xdotool mousedown 1
  n=$((n + 1))
  measured "$(now)" "$n" >/dev/null
  sleep 0.03
  local t0=$(now)
  at "$x1" "$y1"
  n=$((n + 1))
  echo "jump-$name $(measured "$t0" "$n")" >>"$work/results"
  xdotool mouseup 1 "$@"
}
for tool in LINE:40:155 BAR:110:155 PIX:40:130; do
  IFS=: read -r name bx by <<<"$tool"
  choose "$bx" "$by"
  for ((i = 0; i < jumps; i++)); do
    y=$((32 + 20 * (i % 8)))
    down=0
    [[ $name == BAR ]] && down=150
    jump "$name" 167 "$y" 467 $((y + down)) sleep 0.1 key u sleep 0.2
  done
done
choose 50 464  # EDIT PAL: the editor at (165, 60), the red slider's well at x 176..204
# The sample left of the pointer on the knob's left edge; past the redraw a second after the
# last move of a slider.
for ((i = 0; i < jumps; i++)); do jump PALSLIDER 182 90 182 210 sleep 1.2; done
xdotool key c sleep 0.5  # CLOSE
kyvo_quit

stats() {
  awk -v k="$1" -v f="$2" '$1 == k { print $f }' "$work/results" | sort -n |
    awk '{ v[NR] = $1 } END { printf "median %.1f ms, max %.1f ms (n=%d)", v[int((NR + 1) / 2)], v[NR], NR }'
}
for kind in press motion jump-PIX jump-LINE jump-BAR jump-PALSLIDER; do
  echo "$kind: from xdotool $(stats $kind 2); from the SDL event $(stats $kind 3)"
done
# Whole frames: their time, the part of it spent drawing (before the update), and how many
# of them took longer than one 60 Hz frame.
awk -v h="$view_h" '{ all[++n] = $1 / 1000 } $3 >= h { full[++m] = $1 / 1000; draw[m] = $4 / 1000; slow += $1 > 16667 }
  function med(a, k,   i, j, t) {
    for (i = 2; i <= k; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return sprintf("median %.2f ms, max %.2f ms (n=%d)", a[int((k + 1) / 2)], a[k], k)
  }
  END {
    print "present: all " med(all, n)
    if (m) print "present: whole frames " med(full, m) ", " slow + 0 " over 16.7 ms; drawing " med(draw, m)
  }' "$presents"
