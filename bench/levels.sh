#!/usr/bin/env bash
# The figures of the house's levels: the pairs of folders of src/ that include each other, the
# largest folder's share of src/'s lines, kyvo-convert's size (stripped) and the functions of the
# editor, the screen units and the machines in it, the editor's bare-number case labels, and the
# time of a clean build of what `tools/setup test` builds first (the suite, warnings as errors).
# Usage: bench/levels.sh [TREE]  (default: this tree); it builds in a folder of its own, as
# KYVO_BUILD_TYPE (default RelWithDebInfo, the build type that older trees build without warnings).
set -euo pipefail
tree=$(cd "${1:-$(dirname "$0")/..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$tree/src" <<'PY'
import os, re, sys
src = sys.argv[1]
deps, lines = set(), {}
for top, _, files in os.walk(src):
    for f in files:
        if not f.endswith((".cpp", ".h")):
            continue
        path = os.path.relpath(os.path.join(top, f), src)
        mine = path.split("/")[0] if "/" in path else "."
        text = open(os.path.join(top, f)).read()
        lines[mine] = lines.get(mine, 0) + text.count("\n")
        for h in re.findall(r'^\s*#\s*include\s+"([^"/]+)/', text, re.M):
            if h != mine:
                deps.add((mine, h))
pairs = sorted({tuple(sorted(p)) for p in deps if (p[1], p[0]) in deps})
total = sum(lines.values())
big = max(lines, key=lines.get)
print(f"folders that include each other: {len(pairs)} pairs {' '.join(a + '<->' + b for a, b in pairs)}")
print(f"largest folder: {big}/, {lines[big]} of {total} lines ({100 * lines[big] / total:.0f} %)")
PY
labels=$( (grep -rhoE "case [0-9]+:" "$tree/src/editor" || true) | wc -l)
lit=$( (grep -rhoE "LightButton\([0-9]+" "$tree/src/editor" || true) | wc -l)
echo "bare-number case labels in src/editor: $labels; LightButton with a number: $lit"

start=$(date +%s.%N)
type=${KYVO_BUILD_TYPE:-RelWithDebInfo}
cmake -S "$tree" -B "$work/build" -DCMAKE_BUILD_TYPE="$type" -DKYVO_TESTS=ON -DKYVO_BENCH=ON \
  -DKYVO_WERROR=ON >/dev/null
cmake --build "$work/build" -j"$(nproc)" >/dev/null
end=$(date +%s.%N)
echo "clean build, tests and benchmarks, $type, -j$(nproc): $(echo "$end - $start" | bc) s"
strip -o "$work/convert" "$work/build/kyvo-convert"
strip -o "$work/kyvo" "$work/build/kyvo"
units='kyvo::(Kyvo|PalEdit|Knapper|Grafikk|Mus|Dos|Graph|Machine|MouseDriver|ScriptMachine|PolledMachine|Recorder|SdlMachine)::'
echo "kyvo-convert: $(stat -c %s "$work/convert") bytes stripped (kyvo $(stat -c %s "$work/kyvo")); " \
  "functions of the editor, the units and the machines in it:" \
  "$(nm -C "$work/build/kyvo-convert" | grep -E " [TtWw] " | grep -cE "$units" || true)"
