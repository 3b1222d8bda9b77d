#!/usr/bin/env bash
# cmake --install into a fresh prefix: the files that belong there, valid desktop entry
# and metadata, and the installed programs run.
set -u
build=$1
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tests/lib/installed.sh"

p=$work/prefix
cmake --install "$build" --prefix "$p" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; exit 1; }
check "installed files" 'diff <(installed_files) <(cd "$p" && find . ! -type d | sed "s|^\./||" | LC_ALL=C sort)'
check "desktop entry valid" 'out=$(desktop-file-validate "$p/share/applications/kyvo.desktop" 2>&1) && [ -z "$out" ]'
check "metadata valid" 'appstreamcli validate --no-net "$p"/share/metainfo/*.metainfo.xml >"$work/as.log" 2>&1 || { cat "$work/as.log"; false; }'
check "installed kyvo-play runs a script" 'play_runs "$p/bin/kyvo-play"'

# The installed launcher starts the installed editor.
no_display HOME="$work/home" XDG_DOCUMENTS_DIR= PATH=/usr/bin:/bin "$p/bin/kyvo-launch"
check "installed launcher runs the installed editor" \
  'grep -qx "ERROR: Graphics driver not installed!" "$work/home/KYVO/KYVO.LOG"'
check "installed launcher names its version" '[[ $("$p/bin/kyvo-launch" --version) == "kyvo-launch "[0-9]* ]]'
exit $fail
