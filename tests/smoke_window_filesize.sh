#!/usr/bin/env bash
# A save past a file-size limit (ulimit -f) in the real window: the message box says "File too
# large" as kyvo-play shows it under the same limit, and the editor goes on, keeps the old
# file, leaves no temporary file and quits with exit code 0. Argument 1: the build directory.
set -euo pipefail
build=$(cd "${1:?usage: smoke_window_filesize.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/view.sh"

xvfb_start
# 100 objects of 64 x 64 (410 KB) against a limit that lets the shots through.
mkdir "$work/run" "$work/play"
python3 "$here/lib/convert_check.py" make-kyv "$work/run/BIG.KYV" $(printf '64x64 %.0s' $(seq 100))
printf 'old' >"$work/run/SPRITE.KYV"
cp "$work/run/BIG.KYV" "$work/run/SPRITE.KYV" "$work/play/"
ulimit -f 342

# Load BIG.KYV (the first file in the list), then save it as SPRITE.
steps=("click 320 150" "key l" "click 250 175" "key s" "type sprite" "key Enter")
view_shots "$(
  printf '%s\nwait\n' "${steps[@]}"
  printf 'shot %s/want.png\nkey Enter\nwait\nkey Esc\nkey y\n' "$work"
)"

kyvo_start
view_window "$wid" whole
for step in "${steps[@]}"; do
  read -ra words <<<"$step"
  view_act "${words[@]}"
  sleep 0.3
done
kill -0 "$kpid" 2>/dev/null || fail "kyvo ended at the save"
view_expect "$wid" "$work/want.png" "after the save"
xdotool windowfocus --sync "$wid" key Return
kyvo_quit
[[ $(cat "$work/run/SPRITE.KYV") == old ]] || fail "SPRITE.KYV changed"
[[ -z $(ls -A "$work/run" | grep '^\.kyvo-') ]] || fail "a temporary file was left"
echo "smoke_window_filesize: ok"
