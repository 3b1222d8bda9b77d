#!/usr/bin/env bash
# The window's title in the real window: KYVO at start, a * once the objects change, the file's
# name once saved, the * again after a change and gone when undo brings back the saved objects.
# Argument 1: the build directory.
set -euo pipefail
build=$(cd "${1:?usage: smoke_window_title.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/view.sh"

# title_is WANT WHAT: waits until the window's title is WANT.
title_is() {
  local now=''
  for _ in $(seq 40); do
    now=$(xdotool getwindowname "$wid")
    [[ $now == "$1" ]] && return 0
    sleep 0.05
  done
  fail "$2: the title is '$now', not '$1'"
}

xvfb_start
kyvo_start
view_window "$wid" whole
view_act key x  # 16x16
title_is "KYVO" "at start"
view_act drag 250 115 290 115
title_is "KYVO *" "after a stroke"
view_act key s
sleep 0.3
view_act type WALKER
view_act key Enter
title_is "KYVO - WALKER.KYV" "after saving WALKER"
[[ -s $work/run/WALKER.KYV ]] || fail "no WALKER.KYV saved"
view_act drag 250 135 290 135
title_is "KYVO - WALKER.KYV *" "after a stroke more"
view_act key u
title_is "KYVO - WALKER.KYV" "after undo"
kyvo_quit
echo "smoke_window_title: ok"
