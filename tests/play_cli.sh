#!/usr/bin/env bash
# kyvo-play's command line: options, exit codes, shot and dump.
set -u
play="$1/kyvo-play"
source "$(dirname "$0")/lib/check.sh"

mkdir "$work/run" "$work/bin"
printf '\001' >"$work/bin/KYVO.CNF"

# A malformed line is reported with its number before anything runs.
printf 'wait 3\nmove 10\n' >"$work/bad.txt"
out=$("$play" --cwd "$work/run" "$work/bad.txt" 2>&1); rc=$?
check "malformed script exits 2" '[ $rc -eq 2 ]'
check "malformed script names line 2" '[[ $out == *"line 2"* ]]'
check "nothing ran" '[ ! -e "$work/run/KYVO.CNF" ]'

# A drag is one line however long, its moves made as they play, and a script is held once:
# two drags across 2,000,000 pixels, or 524,288 moves in 4.5 MB, play in a few MB. A bad line
# after a long drag is still found before anything runs.
mkdir "$work/mem"
# A sanitizer build would count the freed memory it holds back to catch late uses.
rss() {
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0 \
    python3 "$(dirname "$0")/lib/convert_check.py" max-rss "$play" --cwd "$work/mem" "$@"
}
drag='drag -1000000 -1000000 1000000 1000000'
printf '%s\n%s\n' "$drag" "$drag" >"$work/drags.txt"
awk 'BEGIN { for (i = 0; i < 524288; i++) printf "move %d %d\n", i % 10, int(i / 10) % 10 }' >"$work/moves.txt"
printf '%s\nmove 10\n' "$drag" >"$work/bad-drag.txt"
read -r rc kib < <(rss "$work/drags.txt")
check "long drags play in a few MB ($kib KiB)" '[ $rc -eq 0 ] && [ $kib -lt 65536 ]'
read -r rc kib < <(rss "$work/moves.txt")
check "a long script is held once ($kib KiB)" '[ $rc -eq 0 ] && [ $kib -lt 65536 ]'
out=$("$play" --cwd "$work/mem" "$work/bad-drag.txt" 2>&1); rc=$?
check "a bad line after a long drag exits 2" '[ $rc -eq 2 ] && [[ $out == "kyvo-play: line 2: "* ]]'

# The script runs out while the program runs: message, exit 0. KYVO.CNF found along PATH.
cd "$work"
printf 'wait 10\nshot s.png\ndump s.raw\n' | "$play" --cwd "$work/run" --env PATH="$work/bin" - >"$work/out" 2>"$work/err"; rc=$?
check "script ended exits 0" '[ $rc -eq 0 ]'
check "script ended message" 'grep -qx "kyvo-play: script ended" "$work/err"'
check "no dialog when KYVO.CNF is on PATH" '[ ! -s "$work/out" ]'
check "shot is a 640x480 PNG" '[ "$(od -An -tx1 -j12 -N12 "$work/s.png" | tr -d " \n")" = 4948445200000280000001e0 ]'
check "dump is DAC plus screen" '[ $(stat -c %s "$work/s.raw") -eq $((768 + 640 * 480)) ]'

# A shot or dump goes only to a new name or a regular file, without waiting: a FIFO, a folder
# or a device ends the run with one line and exit 3, and is left as it was.
mkfifo "$work/fifo"
mkdir "$work/folder"
for c in "shot fifo:a FIFO" "dump fifo:a FIFO" "dump folder:a folder" "shot /dev/null:a device"; do
  step=${c%%:*} what=${c#*:}
  file=${step#* }
  [[ $file == /* ]] || file="$work/$file"
  printf 'wait 10\n%s %s\n' "${step% *}" "$file" >"$work/to.txt"
  timeout 10 "$play" --cwd "$work/run" --env PATH="$work/bin" "$work/to.txt" >/dev/null 2>"$work/err"; rc=$?
  check "$step: exit 3 and one line" '[ $rc -eq 3 ] && [ "$(cat "$work/err")" = "kyvo-play: cannot write $file: $what, not a regular file" ]'
done
printf 'wait 10\nexpect fifo\n' >"$work/from.txt"
timeout 10 "$play" --cwd "$work/run" --env PATH="$work/bin" "$work/from.txt" >/dev/null 2>"$work/err"; rc=$?
check "expect of a FIFO: exit 3 and one line" '[ $rc -eq 3 ] && [ "$(cat "$work/err")" = "kyvo-play: line 2: expect fifo: cannot read $work/fifo" ]'
check "the FIFO and the folder stay" '[ -p "$work/fifo" ] && [ -d "$work/folder" ] && [ -z "$(ls -A "$work/folder")" ]'
printf 'old' >"$work/old.raw"
printf 'wait 10\ndump %s\n' "$work/old.raw" | "$play" --cwd "$work/run" --env PATH="$work/bin" - 2>/dev/null
check "a regular file is written over" '[ $(stat -c %s "$work/old.raw") -eq $((768 + 640 * 480)) ]'

# The program's own exit code and console lines.
"$play" --no-video --cwd "$work/run" --env PATH="$work/bin" "$work/bad.txt" >/dev/null 2>&1
printf 'wait 1\n' >"$work/ok.txt"
out=$("$play" --no-video --cwd "$work/run" --env PATH="$work/bin" "$work/ok.txt" 2>/dev/null); rc=$?
check "no video exits 1" '[ $rc -eq 1 ]'
check "no video message" '[ "$out" = "ERROR: Graphics driver not installed!" ]'
out=$("$play" --no-mouse "$work/ok.txt" -- /C 2>/dev/null); rc=$?
check "no mouse exits 0" '[ $rc -eq 0 ]'
check "no mouse message" '[ "$out" = "Sorry, a mouse driver is required to use KYVO!" ]'
printf 'key 2\nwait 5\n' >"$work/dlg.txt"
"$play" --cwd "$work/run" "$work/dlg.txt" -- -c >/dev/null 2>&1
check "the dialog writes KYVO.CNF into --cwd" '[ "$(od -An -tu1 "$work/run/KYVO.CNF" | tr -d " ")" = 1 ]'

# The script's args are the program's command line unless -- gives one.
printf 'args -c\nkey 1\nwait 5\n' >"$work/args.txt"
"$play" --cwd "$work/run" "$work/args.txt" >/dev/null 2>&1
check "args runs the dialog" '[ "$(od -An -tu1 "$work/run/KYVO.CNF" | tr -d " ")" = 0 ]'
out=$("$play" --cwd "$work/run" "$work/args.txt" -- /X 2>/dev/null)
check "-- wins over args" '[ "$out" = "Sorry. Only switch /C is understood at the moment...." ]'

# An expect step that differs ends the run with exit 3 and names its line; the dump is read
# beside the script.
mkdir "$work/dumps"
printf 'wait 10\ndump %s/dumps/s.raw\nwait 5\nexpect s.raw\nkey x\nwait 30\nexpect s.raw\n' "$work" >"$work/dumps/exp.txt"
out=$(cd / && "$play" --cwd "$work/run" "$work/dumps/exp.txt" 2>&1 >/dev/null); rc=$?
check "a differing expect exits 3" '[ $rc -eq 3 ]'
check "it names line 7 and the pixel" '[[ $out == "kyvo-play: line 7: expect s.raw: pixel ("*", the dump has "* ]]'

exit $fail
