#!/usr/bin/env bash
# The real window of KYVO beside Debian's grafx2 and mtpaint, measured the same way in one run:
# time to the first mapped window and to the first drawn content, resident memory, idle CPU,
# and the time from a click to the frame that shows its effect.
#
#   bench/measure-window.sh [-r RUNS] [-b BUILD_DIR] [MEASURE]
#
# MEASURE is the window-measure tool (default: ../shared/tools/window-measure/measure beside
# the repository). Clicks are in window coordinates; under the tool's 1280 x 1024 Xvfb KYVO's
# window is scaled by 2, so screen pixel (x, y) is window (2x + 1, 2y + 1). KYVO is first
# clicked past its size dialog ("16x16"), then on the LINE tool button, which looks pressed at
# once; the other two get a palette cell, which changes the current-colour swatch.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=5 build=$top/build
while getopts r:b: opt; do
  case $opt in
    r) runs=$OPTARG ;;
    b) build=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
measure=${1:-$top/../shared/tools/window-measure/measure}
[[ -x $measure ]] || { echo "measure-window: no window-measure tool at $measure" >&2; exit 2; }
[[ -x $build/kyvo ]] || { echo "measure-window: build $build/kyvo first" >&2; exit 2; }
for p in grafx2 mtpaint; do
  command -v "$p" >/dev/null || { echo "measure-window: $p is not installed (apt-get install $p)" >&2; exit 2; }
done

# KYVO starts in a directory of its own whose KYVO.CNF chooses the first driver.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '\0' >"$work/KYVO.CNF"
export XDG_CONFIG_HOME=$work/config  # the window.ini of this run only
cd "$work"

echo "== kyvo ($(git -C "$top" describe --always --dirty 2>/dev/null || echo unknown))"
"$measure" -r "$runs" -n KYVO -K 641,301 -c 81,311 -- "$build/kyvo"
echo "== grafx2 $(dpkg-query -W -f='${Version}' grafx2)"
"$measure" -r "$runs" -n GrafX2 -k Escape -c 540,375 -- grafx2
echo "== mtpaint $(dpkg-query -W -f='${Version}' mtpaint)"
"$measure" -r "$runs" -n mtPaint -c 38,214 -- mtpaint
