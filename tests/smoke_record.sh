#!/usr/bin/env bash
# A session of over a minute in the real window, recorded with screen dumps: kyvo-play replays
# it holding every expect step and writes the same object file; the recording with one key
# changed fails at the next expect. A recording cut by kill -9 replays up to that moment, and
# a recording to a FIFO that nobody reads leaves the session running. Argument 1: the build
# directory.
set -euo pipefail
build=$(cd "${1:?usage: smoke_record.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/view.sh"

xvfb_start
# A window manager, for the window's close button (wmctrl -c asks it to close the window).
openbox_start

# Starts kyvo in directory $1 with the given environment; the driver dialog's answer comes
# from standard input. Sets wid, the layout (view.sh) and scale, its whole factor.
start() {
  local dir=$1
  shift
  mkdir -p "$dir"
  (cd "$dir" && exec env "$@" "$build/kyvo" /C <<<1 >"$work/kyvo.out" 2>"$work/kyvo.err") &
  kpid=$!
  wid=$(timeout 10 xdotool search --sync --name '^KYVO$' | head -n1) || fail "no window named KYVO"
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  view_window "$wid" whole
  ((view_W >= 640)) || fail "no scale: the window is ${view_W}x$view_H"
  scale=$view_k
  sleep 0.5
}

move() { xdotool mousemove --window "$wid" $(view_at "$1" "$2") sleep 0.3; }
click() {  # [right]
  local b=1
  [[ ${3:-} == right ]] && b=3
  xdotool mousemove --window "$wid" $(view_at "$1" "$2") sleep 0.2 click $b sleep 0.4
}
# A drag along the straight line, one pixel at a time, as a hand does it.
drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4 n i
  n=$(((x2 - x1) ** 2 > (y2 - y1) ** 2 ? x2 - x1 : y2 - y1))
  n=${n#-}
  local chain=(mousemove --window "$wid" $(view_at "$x1" "$y1") sleep 0.2 mousedown 1 sleep 0.1)
  for ((i = 1; i <= n; i++)); do
    chain+=(mousemove --window "$wid" $(view_at $((x1 + (x2 - x1) * i / n)) $((y1 + (y2 - y1) * i / n))) sleep 0.02)
  done
  xdotool "${chain[@]}" sleep 0.1 mouseup 1 sleep 0.4
}
key() { xdotool windowfocus --sync "$wid" key --delay 150 "$@" sleep 0.4; }
idle() { sleep "$1"; }

# --- the long session, recorded with shots ---
rec=$work/rec
mkdir "$rec"
start "$work/run" KYVO_RECORD="$rec/session.kvs" KYVO_RECORD_SHOTS=1
t0=$(date +%s)
move 200 150; click 320 150              # the size dialog: 16x16
drag 250 115 300 115                     # pixel tool, normal mode
click 70 373                             # colour 4 from the palette strip
click 40 215; drag 250 145 300 175       # random mode
click 40 190; click 40 155               # normal mode, line tool
drag 250 250 330 200                     # a line
click 110 130; click 330 240             # the fill tool: fill the background
click 395 425                            # UNDO
click 300 420                            # COPY
click 40 95; click 67 121                # INSERT, YES: a new object
click 300 442                            # PASTE
idle 2
click 55 464                             # EDIT PAL
click 320 125                            # entry 20
drag 190 150 190 100                     # its red level on the slider
idle 1.5                                 # the delayed redraw in new greys
click 420 295                            # CLOSE
key s; idle 1; key S P R I T E; idle 1; key Return   # SAVE as SPRITE.KYV, the cursor blinking
idle 2
for y in $(seq 100 20 340); do move 300 "$y"; done  # the pointer wanders over the view
idle $((t0 + 58 - $(date +%s) > 0 ? t0 + 58 - $(date +%s) : 0))
wmctrl -c KYVO; sleep 0.5                # the window's close button: "Quit?"
click 573 461                            # NO
key Escape; click 527 461                # "Quit?" again: YES
kyvo_ended "YES to Quit?"
took=$(($(date +%s) - t0))
((took >= 60)) || fail "the session lasted $took s, less than a minute"
[[ -s $work/run/SPRITE.KYV ]] || fail "the session saved no SPRITE.KYV"
[[ ! -s $work/kyvo.err ]] || fail "kyvo wrote: $(cat "$work/kyvo.err")"
script=$rec/session.kvs
dumps=$(grep -c '^expect ' "$script")
((dumps >= 30)) || fail "only $dumps expect steps in the recording"

# The replay in a directory as empty as the session's was.
mkdir "$work/replay" "$work/replay2"
out=$("$build/kyvo-play" --cwd "$work/replay" "$script" 2>&1) || fail "the replay failed: $out"
cmp -s "$work/run/SPRITE.KYV" "$work/replay/SPRITE.KYV" || fail "the replay saved another SPRITE.KYV"

# One key changed: the first expect after it fails, with exit code 3.
changed=$(grep -n '^key P$' "$script" | head -n1 | cut -d: -f1)
[[ -n $changed ]] || fail "no 'key P' in the recording"
want=$(awk -v from="$changed" 'NR > from && /^expect / { print NR; exit }' "$script")
sed "${changed}s/.*/key Q/" "$script" >"$rec/changed.kvs"
code=0
out=$("$build/kyvo-play" --cwd "$work/replay2" "$rec/changed.kvs" 2>&1 >/dev/null) || code=$?
((code == 3)) || fail "the changed recording ended with exit code $code: $out"
[[ $out == "kyvo-play: line $want: expect "*": pixel ("* ]] || fail "expected a pixel of line $want: $out"
# --- a session killed halfway through a stroke: the script replays up to that moment ---
start "$work/cut" KYVO_RECORD="$rec/cut.kvs" KYVO_RECORD_SHOTS=1
click 320 150
xdotool mousemove --window "$wid" $(view_at 250 150) sleep 0.2 mousedown 1 sleep 0.1
for x in $(seq 251 290) $(seq 290 -10 100); do xdotool mousemove --window "$wid" $(view_at "$x" 150) sleep 0.02; done
idle 1.5  # everything up to here is on disk; the pointer rests left of the view
view=(-crop "$((336 * scale))x$((340 * scale))+$((150 * scale))+$((20 * scale))" +repage)
import -window "$wid" "${view[@]}" "$work/killed.png"
kill -9 "$kpid"
wait "$kpid" 2>/dev/null || true
kpid=''
xdotool mouseup 1
mkdir "$work/cut-replay"
{ cat "$rec/cut.kvs"; echo "shot $work/replayed.png"; } >"$rec/cut-shot.kvs"
out=$("$build/kyvo-play" --cwd "$work/cut-replay" "$rec/cut-shot.kvs" 2>&1 >/dev/null) ||
  fail "the cut recording failed: $out"
[[ $out == "kyvo-play: script ended" ]] || fail "the cut recording: $out"
grep -q '^expect ' "$rec/cut.kvs" || fail "no expect step in the cut recording"
convert "$work/replayed.png" -sample "$((100 * scale))%" "${view[@]}" "$work/replayed-view.png"
diff=$(compare -metric AE "$work/killed.png" "$work/replayed-view.png" null: 2>&1 || true)
[[ $diff == 0 ]] || fail "the cut recording replays to another view ($diff pixels)"

# --- a recording to a FIFO that nobody reads: one line on standard error, the session goes on ---
mkfifo "$work/fifo"
start "$work/fifo-run" KYVO_RECORD="$work/fifo"
key x; key Escape; key y
kyvo_ended "y to Quit? with a FIFO to record to"
[[ $(wc -l <"$work/kyvo.err") == 1 && $(cat "$work/kyvo.err") == *"$work/fifo: not a regular file"* ]] ||
  fail "a FIFO gave: $(cat "$work/kyvo.err")"

echo "smoke_record: ok, a session of $took s, $(wc -l <"$script") lines, $dumps checks"
