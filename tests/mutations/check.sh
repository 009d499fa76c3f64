#!/usr/bin/env bash
# Each mutation of tests/mutations/list still applies: its text stands in its file exactly once,
# as run.sh needs, so that a refactor that moves the text fails here at once and not, an hour
# into a mutation run, as "not applied". Usage: tests/mutations/check.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
stale=0
while IFS=$'\t' read -r what file from to; do
  [[ -z $what || $what == \#* ]] && continue
  if [[ ! -f $root/$file ]]; then
    echo "FAIL: $what: no file $file"
    stale=$((stale + 1))
    continue
  fi
  count=$(FROM=$from perl -0777 -ne 'my $f = $ENV{FROM} =~ s/<NL>/\n/gr; my $n = () = /\Q$f\E/g; print $n' "$root/$file")
  if [[ $count != 1 ]]; then
    echo "FAIL: $what: its text stands $count times in $file"
    stale=$((stale + 1))
  fi
done <"$root/tests/mutations/list"
echo "$stale stale"
((stale == 0))
