#!/usr/bin/env bash
# What the page adds to tools/setup test, phase by phase, from a fresh build-web/ (and with
# DEPS=fresh, an empty cache of the wasm zlib and libpng too). Run it on two cores as CI may
# have them:   taskset -c 0,1 bench/web-ci.sh
# It needs the native build in build/ (for kyvo-play) and the packages tools/setup installs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=$(nproc)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kyvo-web
if [[ ${DEPS:-} == fresh ]]; then
  cache=$(mktemp -d)
  trap 'rm -rf "$cache"' EXIT
fi
phase() {  # NAME COMMAND...
  local name=$1 t0
  shift
  t0=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || { echo "bench/web-ci.sh: $name failed" >&2; exit 1; }
  awk -v n="$name" -v a="$t0" -v b="$(date +%s.%N)" 'BEGIN { printf "%-28s %6.1f s\n", n, b - a }'
}
echo "== $jobs cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
rm -rf "$top/build-web"
phase "zlib and libpng for wasm" "$top/web/deps.sh" "$cache"
deps=$("$top/web/deps.sh" "$cache")
phase "configure" emcmake cmake -S "$top" -B "$top/build-web" -DCMAKE_BUILD_TYPE=Release \
  -DKYVO_WERROR=ON -DKYVO_WEB_DEPS="$deps"
phase "build the site" cmake --build "$top/build-web" -j"$jobs" --target site
phase "npm ci" bash -c "cd '$top/web' && npm ci --no-audit --no-fund --silent"
phase "browser tests" node "$top/web/test/run.mjs" "$top/build-web/site" "$top/build"
