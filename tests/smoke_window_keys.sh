#!/usr/bin/env bash
# The editor's newer keys in the real window under its own Xvfb: Ctrl+Z and Ctrl+Y, F1 and ?
# for the help, E for the export, A and + for the animation preview. After each key the window
# shows what kyvo-play shows after the same steps, the export writes the same files, and while
# the preview plays kyvo sleeps between its frames. Argument 1: the build directory.
set -euo pipefail
build=$(cd "${1:?usage: smoke_window_keys.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/view.sh"

xvfb_start

steps=(
  "click 320 150"         # 16x16
  "drag 250 115 290 115"  # a stroke
  "key Ctrl+Z"            # gone
  "key Ctrl+Y"            # back
  "key F1"                # the help
  "key x"                 # closed
  "key ?"                 # the help again
  "key Esc"               # closed, no question
  "key e"                 # the export's name field
  "type ab"
  "key Enter"             # written, says the message box
  "key Enter"
  "key a"                 # the one object plays in the tile preview
  "key +"                 # 11 frames/s
)
view_shots "$(
  for i in "${!steps[@]}"; do
    printf '%s\nwait\nshot %s/want%d.png\n' "${steps[$i]}" "$work" "$i"
  done
  printf 'key x\nkey Esc\nkey y\n'
)"

kyvo_start
view_window "$wid" whole

for i in "${!steps[@]}"; do
  read -ra step <<<"${steps[$i]}"  # words, and no file names: "key ?" is a key
  view_act "${step[@]}"
  view_expect "$wid" "$work/want$i.png" "after '${steps[$i]}'"
done

for f in AB.PNG AB.JSON; do cmp -s "$work/play/$f" "$work/run/$f" || fail "$f differs from kyvo-play's"; done

# The preview draws 11 frames a second and sleeps in between: it wakes for them (some 33
# times in 3 s) and takes little CPU time.
before=$(cputicks "$kpid") woken=$(wakeups "$kpid")
sleep 3
used=$(($(cputicks "$kpid") - before)) woken=$(($(wakeups "$kpid") - woken))
((used * 100 <= 15 * 3 * $(getconf CLK_TCK))) || fail "the playing preview used $used clock ticks in 3 s"
((woken >= 25)) || fail "the playing preview woke $woken times in 3 s"

xdotool key x
kyvo_quit
echo "smoke_window_keys: ok"
