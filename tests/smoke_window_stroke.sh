#!/usr/bin/env bash
# A fast stroke in the real window: the pointer jumps a cell of the magnified view at a time
# with the button held, faster than the program polls. Every position the mouse reported is
# painted, as kyvo-play paints every move: no cell of the stroke is left out. The session's
# recording replays to the same screens. Argument 1: the build directory.
set -euo pipefail
build=$(cd "${1:?usage: smoke_window_stroke.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/view.sh"

# 16 x 16 at zoom 10: cell (c, r) is around screen pixel (244 + 10c, 114 + 10r). The stroke
# runs down the diagonal, up the last column to row 12, then back along row 12: one cell a move.
points=()
for c in $(seq 0 15); do points+=("$((244 + 10 * c)) $((114 + 10 * c))"); done
for r in 14 13 12; do points+=("394 $((114 + 10 * r))"); done
for c in $(seq 14 -1 0); do points+=("$((244 + 10 * c)) 234"); done
view_shots "$(
  echo "key x"
  echo "move ${points[0]}"
  echo "down"
  for p in "${points[@]:1}"; do echo "move $p"; done
  echo "up"
  echo "move 60 400"  # the pointer away from the view
  echo "wait"
  echo "shot $work/want.png"
  printf 'key Esc\nkey y\n'
)"

xvfb_start
kyvo_start KYVO_RECORD="$work/stroke.kvs" KYVO_RECORD_SHOTS=1
view_window "$wid" whole
xdotool windowfocus --sync "$wid" key x sleep 0.5
chain=(mousemove --window "$wid" $(view_at ${points[0]}) sleep 0.2 mousedown 1 sleep 0.1)
for p in "${points[@]:1}"; do chain+=(mousemove --window "$wid" $(view_at $p)); done
xdotool "${chain[@]}" sleep 0.1 mouseup 1 sleep 0.2 mousemove --window "$wid" $(view_at 60 400)
view_expect "$wid" "$work/want.png" "after a fast stroke"
kyvo_quit
grep -q '^expect ' "$work/stroke.kvs" || fail "no expect step in the recording"
mkdir "$work/replay"
cp "$work/run/KYVO.CNF" "$work/replay/"  # the same driver choice
out=$("$build/kyvo-play" --cwd "$work/replay" "$work/stroke.kvs" 2>&1) || fail "the replay failed: $out"
echo "smoke_window_stroke: ok"
