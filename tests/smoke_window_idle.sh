#!/usr/bin/env bash
# At rest the window sleeps until input: its threads wake (voluntary context switches) about
# never in the main loop and only as the cursor's blink needs in a text field. Without a
# display, only KYVO's own message is printed. Argument 1: the build directory.
set -euo pipefail
build=$(cd "${1:?usage: smoke_window_idle.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/no_display.sh"

mkdir "$work/nodisplay"
printf '\0' >"$work/nodisplay/KYVO.CNF"
code=0
out=$(cd "$work/nodisplay" && no_display "$build/kyvo" 2>&1) || code=$?
[[ $out == "ERROR: Graphics driver not installed!" && $code == 1 ]] ||
  fail "without a display kyvo ended with $code and wrote: $out"

# count SECONDS: the wake-ups while left alone that long, after a moment to settle.
count() {
  sleep 0.3
  local before
  before=$(wakeups "$kpid")
  sleep "$1"
  echo $(($(wakeups "$kpid") - before))
}

xvfb_start
kyvo_start
xdotool windowfocus --sync "$wid" key x  # past the size dialog
n=$(count 3)
((n <= 3)) || fail "the main loop woke $n times in 3 s"
# The save dialog's name field: the cursor turns on and off every 250 ms; each change is one
# wake-up and one present (a round trip to the X server).
xdotool key s
n=$(count 2)
((n <= 8 * 3)) || fail "the text field woke $n times in 2 s (8 blinks)"
((n >= 8)) || fail "the text field woke only $n times in 2 s: does the cursor blink?"
xdotool key Escape
kyvo_quit
echo "smoke_window_idle: ok"
