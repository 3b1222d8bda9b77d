#!/usr/bin/env bash
# kyvo-launch without a display: the work folder, KYVO.CNF written once and never over
# another, the log with what the editor wrote, the arguments passed on; --help and --version
# answered on the terminal.
set -u
build=$1
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tests/lib/check.sh"
byte() { od -An -tu1 "$1" | tr -d ' \n'; }

# The launcher finds the editor beside itself.
mkdir "$work/bin"
cp "$build/kyvo-launch" "$work/bin/"
ln -s "$build/kyvo" "$work/bin/kyvo"
launch="$work/bin/kyvo-launch"

# --help and --version: on standard output, exit 0, nothing made, the editor not started.
asked() { HOME="$work/quiet" XDG_DOCUMENTS_DIR= PATH=/usr/bin:/bin "$launch" "$1" 2>/dev/null; }
help=$(asked --help); rc=$?
check "--help ends with 0" '[ $rc -eq 0 ]'
check "--help shows the usage" '[ "$(head -n1 <<<"$help")" = "usage: kyvo-launch [ARGS...]" ]'
check "--help names --version" 'grep -q -- "--version" <<<"$help"'
version=$(asked --version); rc=$?
check "--version ends with 0" '[ $rc -eq 0 ]'
check "--version shows the version" \
  '[ "$version" = "kyvo-launch $("$build/kyvo-convert" --version | sed "s/^kyvo-convert //")" ]'
check "neither makes a folder" '[ ! -e "$work/quiet" ]'

# A documents folder whose name holds blanks, quotes and a dollar sign.
home="$work/home"
docs="$home/My \"Docs\" it's \$HOME"
mkdir -p "$docs"
no_display HOME="$home" XDG_DOCUMENTS_DIR="$docs" PATH=/usr/bin:/bin "$launch"; rc=$?
dir="$docs/KYVO"
check "no display ends with 1" '[ $rc -eq 1 ]'
check "folder made in the documents folder" '[ -d "$dir" ]'
check "KYVO.CNF holds the first driver" '[ "$(byte "$dir/KYVO.CNF")" = 0 ]'
check "log holds the driver error" 'grep -qx "ERROR: Graphics driver not installed!" "$dir/KYVO.LOG"'

# An existing KYVO.CNF is kept; the log grows.
printf '\001' >"$dir/KYVO.CNF"
no_display HOME="$home" XDG_DOCUMENTS_DIR="$docs" PATH=/usr/bin:/bin "$launch"
check "existing KYVO.CNF kept" '[ "$(byte "$dir/KYVO.CNF")" = 1 ]'
check "log appended" '[ "$(grep -c "^--- kyvo-launch" "$dir/KYVO.LOG")" = 2 ]'

# The arguments reach the editor.
no_display HOME="$home" XDG_DOCUMENTS_DIR="$docs" PATH=/usr/bin:/bin "$launch" /G; rc=$?
check "arguments passed on" '[ $rc -eq 0 ] && grep -q "^Sorry. Only switch /C" "$dir/KYVO.LOG"'

# A KYVO.CNF the editor finds along PATH: none is written, the folder's own is not needed.
home2="$work/home2"
mkdir -p "$home2" "$work/cnf"
printf '\000' >"$work/cnf/KYVO.CNF"
no_display HOME="$home2" PATH="/usr/bin::/bin:$work/cnf/" "$launch"
check "no KYVO.CNF beside one on PATH" '[ -d "$home2/KYVO" ] && [ ! -e "$home2/KYVO/KYVO.CNF" ]'
check "the one on PATH was used" 'grep -qx "ERROR: Graphics driver not installed!" "$home2/KYVO/KYVO.LOG"'

# A directory named KYVO.CNF is no configuration, for the editor nor for the launcher.
mkdir -p "$home2/KYVO/KYVO.CNF"
no_display HOME="$home2" PATH=/usr/bin:/bin "$launch"
check "a directory counts as none" 'grep -q "cannot write" "$home2/KYVO/KYVO.LOG"'

# A log past a file-size limit (ulimit -f) cannot be written: exit 1, not the end by a signal.
home4="$work/home4"
mkdir -p "$home4/KYVO"
head -c 4096 /dev/zero >"$home4/KYVO/KYVO.LOG"
(ulimit -f 1 && no_display HOME="$home4" PATH=/usr/bin:/bin "$launch" 2>/dev/null); rc=$?
check "a log past the file-size limit ends with 1" '[ $rc -eq 1 ]'

# Without XDG_DOCUMENTS_DIR: xdg-user-dir's answer, else the home folder.
home3="$work/home3"
mkdir -p "$home3/.config"
no_display HOME="$home3" PATH=/usr/bin:/bin "$launch"
check "home folder without a documents folder" '[ "$(byte "$home3/KYVO/KYVO.CNF")" = 0 ]'
if command -v xdg-user-dir >/dev/null; then
  mkdir -p "$home3/Docs 2"
  printf 'XDG_DOCUMENTS_DIR="$HOME/Docs 2"\n' >"$home3/.config/user-dirs.dirs"
  no_display HOME="$home3" PATH=/usr/bin:/bin "$launch"
  check "xdg-user-dir's documents folder" '[ "$(byte "$home3/Docs 2/KYVO/KYVO.CNF")" = 0 ]'
fi
exit $fail
