# Sourced by the tests that check one condition after another: a work directory removed at the
# end, and check NAME CONDITION, which reports a condition that does not hold and sets fail=1
# for the script's exit code.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
source "$(dirname "${BASH_SOURCE[0]}")/no_display.sh"
