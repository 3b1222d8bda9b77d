#!/usr/bin/env bash
# The Debian package, made by CPack from the built programs: its fields and files, no
# lintian error, and its unpacked kyvo-play runs a script.
set -u
build=$1
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tests/lib/installed.sh"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$work/kyvo_${version}_$(dpkg --print-architecture).deb
(cd "$build" && cpack -G DEB -B "$work") >"$work/cpack.log" 2>&1
[ -f "$deb" ] || { echo "FAIL: no $deb"; cat "$work/cpack.log"; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
check "name" '[ "$(field Package)" = kyvo ]'
check "version" '[ "$(field Version)" = "$version" ]'
check "section" '[ "$(field Section)" = graphics ]'
check "description" '[[ $(field Description) == "editor for small 256-colour sprites and tiles"$'"'"'\n'"'"'* ]]'
for lib in libc6 libsdl2-2.0-0 libpng16-16 libgif7 libstdc++6; do
  check "depends on $lib" '[[ ", $(field Depends)" == *", $lib "* ]]'
done
check "files" 'diff <(installed_files | sed "s|^|usr/|") <(dpkg-deb --contents "$deb" | awk "\$1 !~ /^d/ { sub(/^\.\//, \"\", \$6); print \$6 }" | LC_ALL=C sort)'
check "no lintian error" 'lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; false; }'

dpkg-deb -x "$deb" "$work/root"
check "unpacked kyvo-play runs a script" 'play_runs "$work/root/usr/bin/kyvo-play"'
exit $fail
