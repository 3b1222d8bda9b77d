#!/usr/bin/env bash
# zlib and libpng for WebAssembly, from Debian's own source packages, built once into a cache
# outside the work tree:  web/deps.sh [CACHE]   prints the folder holding include/ and lib/.
# The sources come through `apt-get source` with a private apt state whose deb-src list is made
# from the machine's own apt sources, so the machine's apt set-up is left as it is.
set -euo pipefail
cache=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/kyvo-web}
out=$cache/deps
if [[ -f $out/lib/libpng.a && -f $out/lib/libz.a ]]; then
  echo "$out"
  exit 0
fi
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
work=$cache/src
rm -rf "$work" "$out"
mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/apt/etc" "$out/include" "$out/lib"

# deb-src entries for the first suite of each of the machine's Debian sources (the main suite;
# a security suite's source pool does not hold every package), signed as the machine's are.
{
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
      {
        uris = suites = comps = signed = ""; deb = 0
        for (i = 1; i <= NF; i++) {
          split($i, kv, ": ")
          if (kv[1] == "Types" && kv[2] ~ /(^| )deb( |$)/) deb = 1
          if (kv[1] == "URIs") uris = kv[2]
          if (kv[1] == "Suites") { split(kv[2], s, " "); suites = s[1] }
          if (kv[1] == "Components") comps = kv[2]
          if (kv[1] == "Signed-By") signed = kv[2]
        }
        if (deb && uris != "" && suites !~ /security/)
          printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n%s\n", uris, suites, comps,
                 signed == "" ? "" : "Signed-By: " signed "\n"
      }' "$f"
  done
  if [[ -f /etc/apt/sources.list ]]; then
    awk '$1 == "deb" && $3 !~ /security/ {
           $1 = ""; sub(/^ /, "")
           printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\n\n", $1, $2 }' \
      /etc/apt/sources.list | grep -v '^URIs: \[' || true
  fi
} >"$work/apt/etc/kyvo.sources"
[[ -s $work/apt/etc/kyvo.sources ]] || { echo "web/deps.sh: no Debian source found in /etc/apt" >&2; exit 1; }

apt_private=(-o "Dir::State=$work/apt" -o "Dir::State::status=/var/lib/dpkg/status"
             -o "Dir::Cache=$work/apt" -o "Dir::Etc::SourceList=/dev/null"
             -o "Dir::Etc::SourceParts=$work/apt/etc" -o "APT::Get::List-Cleanup=0"
             -o "Debug::NoLocking=1" -o "Acquire::Languages=none")
# As root, apt would warn that its download user cannot read the work folder.
[[ $(id -u) != 0 ]] || apt_private+=(-o "APT::Sandbox::User=root")
apt-get -qq "${apt_private[@]}" update
(cd "$work" && apt-get -qq "${apt_private[@]}" source zlib libpng1.6 >/dev/null)

jobs=$(nproc 2>/dev/null || echo 2)
z=$(find "$work" -maxdepth 1 -type d -name 'zlib-*' | head -1)
p=$(find "$work" -maxdepth 1 -type d -name 'libpng1.6-*' | head -1)
[[ -n $z && -n $p ]] || { echo "web/deps.sh: the sources did not unpack" >&2; exit 1; }

# Plain objects and an archive: the wasm build has no configure step to run. zlib needs the
# POSIX headers named (gzlib.c calls lseek); libpng takes its prebuilt configuration.
compile() {  # DIR ARCHIVE FLAGS... -- FILES...
  local dir=$1 lib=$2; shift 2
  local flags=() files=()
  while [[ $1 != -- ]]; do flags+=("$1"); shift; done
  shift
  files=("$@")
  (cd "$dir" && printf '%s\n' "${files[@]}" |
     xargs -P "$jobs" -I{} emcc -O2 "${flags[@]}" -c {} -o {}.o &&
     emar rcs "$out/lib/$lib" "${files[@]/%/.o}")
}
compile "$z" libz.a -DHAVE_UNISTD_H -DHAVE_STDARG_H -- \
  adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c infback.c \
  inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
cp "$z/zlib.h" "$z/zconf.h" "$out/include/"
cp "$p/scripts/pnglibconf.h.prebuilt" "$p/pnglibconf.h"
compile "$p" libpng.a -I"$out/include" -- \
  png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c pngrutil.c \
  pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c
cp "$p/png.h" "$p/pngconf.h" "$p/pnglibconf.h" "$out/include/"
rm -rf "$work"
echo "$out"
