#!/usr/bin/env bash
# What recording (KYVO_RECORD) costs the real window, measured the same way with and without
# it in one run: idle CPU and click-to-change time (window-measure), input-to-present time
# (input_latency.sh), then the script's size for a minute of busy editing, without and with
# the screen dumps of KYVO_RECORD_SHOTS=1. The machine's load is shown first: other work on
# it shifts every figure.
#
#   bench/record-cost.sh [-r RUNS] [-p PAIRS] [-b BUILD_DIR] [MEASURE]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=5 pairs=40 build=$top/build
while getopts r:p:b: opt; do
  case $opt in
    r) runs=$OPTARG ;;
    p) pairs=$OPTARG ;;
    b) build=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=$(cd "$build" && pwd)
measure=${1:-$top/../shared/tools/window-measure/measure}
[[ -x $measure ]] || { echo "record-cost: no window-measure tool at $measure" >&2; exit 2; }
[[ -x $build/kyvo ]] || { echo "record-cost: build $build/kyvo first" >&2; exit 2; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '\0' >"$out/KYVO.CNF"
echo "== $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), kyvo $(git -C "$top" describe --always --dirty 2>/dev/null || echo unknown)"

# As measure-window.sh: past the size dialog ("16x16"), then clicks on the LINE tool button.
for mode in off on; do
  rec=()
  [[ $mode == on ]] && rec=(KYVO_RECORD="$out/measure.kvs")
  echo "== window-measure, recording $mode"
  (cd "$out" && "$measure" -r "$runs" -n KYVO -K 641,301 -c 81,311 -- env "${rec[@]}" "$build/kyvo")
done
for mode in off on; do
  rec=()
  [[ $mode == on ]] && rec=(KYVO_RECORD="$out/latency.kvs")
  echo "== input_latency.sh, recording $mode"
  env "${rec[@]}" "$top/bench/input_latency.sh" "$build" "$pairs"
done

# A minute of busy editing: strokes across the view, tool and mode buttons, colour keys.
busy() {
  source "$top/tests/lib/xvfb.sh"
  source "$top/tests/lib/view.sh"
  xvfb_start
  kyvo_start "$@"
  local t0 i y
  view_window "$wid" whole
  xdotool windowfocus --sync "$wid" key x sleep 0.5
  t0=$(date +%s)
  for ((i = 0; $(date +%s) - t0 < 60; i++)); do
    y=$((115 + 10 * (i % 16)))
    local chain=(mousemove --window "$wid" $(view_at 40 $((130 + 25 * (i % 2)))) sleep 0.1 click 1 sleep 0.1
                 mousemove --window "$wid" $(view_at 245 "$y") mousedown 1)
    for x in $(seq 250 5 400); do chain+=(mousemove --window "$wid" $(view_at "$x" "$y") sleep 0.01); done
    xdotool "${chain[@]}" mouseup 1 key plus sleep 0.2
  done
  kyvo_quit
}
for shots in 0 1; do
  (busy KYVO_RECORD="$out/busy.kvs" KYVO_RECORD_SHOTS=$shots)
  dumps=$(find "$out" -name 'busy-*.dump' | wc -l)
  echo "== a minute of busy editing, KYVO_RECORD_SHOTS=$shots: script $(stat -c %s "$out/busy.kvs") bytes," \
    "$(wc -l <"$out/busy.kvs") lines; $dumps dumps, $(du -cb "$out"/busy-*.dump 2>/dev/null | tail -n1 | cut -f1) bytes"
  rm -f "$out"/busy-*.dump
done
