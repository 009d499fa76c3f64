#!/usr/bin/env bash
# What ./run's build step prints: one line when the program has to be built, nothing when it is
# up to date, and the program needs nothing of the tests. Usage: tst_quiet_build.sh SUITE_TREE
# TREE, where TREE is a configuration that tst_builds.sh has built (it is built again here).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
suite=$1 tree=$2
failures=0; checks=0
check() { checks=$((checks + 1)); if eval "$2"; then echo "PASS: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi; }
mapfile -t args <"$tree/setup-arguments"
setup() { "$root/scripts/setup" "$tree" --target webtension "${args[@]}" >"$tree/out" 2>"$tree/err"; }

check "the program needs nothing of the tests" \
  "! ninja -C '$suite' -t inputs webtension | grep -q '^$root/tests/'"
expected="setup: building webtension in ${tree#"$root"/}/"
rm -f "$tree/app/webtension" "$tree"/*/lib*.a
setup; status=$?
check "building the program prints one line" \
  "[[ \$status == 0 && \$(cat '$tree/out') == \$expected && ! -s '$tree/err' ]] || cat '$tree/out' '$tree/err'"
check "the program is there" "[[ -x '$tree/app/webtension' ]]"
setup; status=$?
check "an up-to-date program prints nothing" "[[ \$status == 0 && ! -s '$tree/out' && ! -s '$tree/err' ]]"

# The suite's own tree lists its test sources by a glob that is checked on every build.
"$root/scripts/setup" "$suite" --target webtension >"$tree/out" 2>"$tree/err"; status=$?
check "an up-to-date program in a tree with the tests prints nothing" \
  "[[ \$status == 0 && ! -s '$tree/out' && ! -s '$tree/err' ]] || cat '$tree/out' '$tree/err'"

echo "$((checks - failures)) passed, $failures failed"
[[ $failures == 0 ]]
