#!/usr/bin/env bash
# kyvo-play's peak memory on long scripts: none, one and two drags across 2,000,000 pixels, and
# 524,288 moves in 4.5 MB read from a file and from standard input. Prints the exit code and
# the peak resident memory of each run (GNU time's: a helper run from Python would count the
# Python it was forked from). Run it on two builds to compare them.
# Usage: bench/play-memory.sh BUILD_DIR
set -euo pipefail
play=$(cd "${1:?usage: bench/play-memory.sh BUILD_DIR}" && pwd)/kyvo-play
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir run

drag='drag -1000000 -1000000 1000000 1000000'
: >empty.txt
printf '%s\n' "$drag" >drag.txt
printf '%s\n%s\n' "$drag" "$drag" >drags.txt
awk 'BEGIN { for (i = 0; i < 524288; i++) printf "move %d %d\n", i % 10, int(i / 10) % 10 }' >moves.txt

printf '%-28s %10s %5s %12s\n' "script" "bytes" "exit" "peak KiB"
for s in empty drag drags moves; do
  rc=0
  /usr/bin/time -f %M -o kib "$play" --cwd run "$s.txt" >/dev/null 2>&1 || rc=$?
  printf '%-28s %10s %5s %12s\n' "$s.txt" "$(stat -c %s "$s.txt")" "$rc" "$(tail -n 1 kib)"
done
rc=0
/usr/bin/time -f %M -o kib "$play" --cwd run - <moves.txt >/dev/null 2>&1 || rc=$?
printf '%-28s %10s %5s %12s\n' "moves.txt on standard input" "$(stat -c %s moves.txt)" "$rc" "$(tail -n 1 kib)"
