#!/usr/bin/env bash
# What the sanitizer stage of `tools/setup test` costs with GCC and with clang: each compiler
# builds the suite with ASan and UBSan from nothing in a fresh directory, then runs it as the
# stage does (without the real window and the installations). The machine's load is printed
# first: other work on it shows in the figures.
#
#   bench/sanitize-build.sh [JOBS]      (default 2, as on a two-core machine)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${1:-2}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "== $(nproc) cores, $jobs jobs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for cxx in g++ clang++; do
  dir=$out/$cxx
  CXX=$cxx cmake -S "$top" -B "$dir" -DKYVO_TESTS=ON -DKYVO_BENCH=ON -DKYVO_SANITIZE=ON \
    -DKYVO_WERROR=ON >/dev/null
  t0=$(date +%s.%N)
  cmake --build "$dir" -j"$jobs" >/dev/null
  t1=$(date +%s.%N)
  (cd "$dir" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest -j"$jobs" -LE 'window|package' >"$out/$cxx.log") || { tail -n 20 "$out/$cxx.log"; exit 1; }
  t2=$(date +%s.%N)
  awk -v c="$cxx" -v a="$t0" -v b="$t1" -v d="$t2" \
    'BEGIN { printf "%-8s build %6.1f s, suite %6.1f s\n", c, b - a, d - b }'
done
