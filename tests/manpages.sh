#!/usr/bin/env bash
# Every manual page: no groff warning, and man shows it with its NAME.
set -u
build=$1
fail=0
pages=("$build"/man/*.1)
[ ${#pages[@]} -ge 4 ] || { echo "FAIL: manual pages missing in $build/man"; exit 1; }
for page in "${pages[@]}"; do
  name=$(basename "$page" .1)
  warnings=$(groff -ww -z -man "$page" 2>&1)
  [ -z "$warnings" ] || { echo "FAIL: groff warns on $name: $warnings"; fail=1; }
  shown=$(MANWIDTH=80 man -l "$page" 2>&1)
  [[ $shown == *NAME*"$name - "* ]] || { echo "FAIL: man -l does not show $name"; fail=1; }
done
exit $fail
