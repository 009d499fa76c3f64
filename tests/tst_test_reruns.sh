#!/usr/bin/env bash
# When ./test runs a half again and when it trusts the last pass: the set-up, ctest, ninja and
# dpkg-query are stand-ins, in a copy of the script in a git tree of its own.
# Usage: tst_test_reruns.sh
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0; checks=0
check() { checks=$((checks + 1)); if eval "$2"; then echo "PASS: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi; }

tree=$tmp/tree
mkdir -p "$tree/scripts" "$tree/core" "$tmp/bin"
cp "$root/test" "$root/.gitignore" "$tree/"
printf '#!/bin/bash\nexit 0\n' >"$tree/scripts/install-packages"
cp "$tree/scripts/install-packages" "$tree/scripts/ensure-locale"
# The set-up "links" the program of $tmp/binary into the tree.
cat >"$tree/scripts/setup" <<'STUB'
#!/bin/bash
mkdir -p "$1/app" && cp "$STUBS/binary" "$1/app/webtension" && touch "$1/CMakeCache.txt"
STUB
echo 'int forces() { return 1; }' >"$tree/core/forces.cpp"
chmod +x "$tree/test" "$tree/scripts/"*
# ctest notes the tree it runs in and fails there when $tmp/fail-TREE holds a status.
cat >"$tmp/bin/ctest" <<'STUB'
#!/bin/bash
here=$(basename "$PWD")
echo "$here" >>"$STUBS/calls"
if [[ -f $STUBS/fail-$here ]]; then
  printf '67%% tests passed, 1 tests failed out of 3\n\nThe following tests FAILED:\n\t  2 - tst_%s (Failed)  unit\nErrors while running CTest\n' "$here"
  exit "$(cat "$STUBS/fail-$here")"
fi
echo "100% tests passed, 0 tests failed out of 3"
STUB
cat >"$tmp/bin/ninja" <<'STUB'
#!/bin/bash
echo 'app/webtension: CXX_EXECUTABLE_LINKER__webtension_Debug'
echo 'all: phony'
STUB
printf '#!/bin/bash\ncat "$STUBS/packages"\n' >"$tmp/bin/dpkg-query"
chmod +x "$tmp/bin/"*
echo 'program 1' >"$tmp/binary"
echo 'libqt6core6:amd64 6.4.2 ii' >"$tmp/packages"
unset CI WTC_TEST_AGAIN
git -C "$tree" init -q && git -C "$tree" add -A \
  && git -C "$tree" -c user.name=t -c user.email=t@t commit -qm tree

# Runs ./test with the arguments given; $calls is then the trees ctest ran in.
run() {
  rm -f "$tmp/calls"
  STUBS=$tmp PATH="$tmp/bin:$PATH" "$tree/test" "$@" >"$tmp/out" 2>&1
  status=$?
  calls=$(sort "$tmp/calls" 2>/dev/null | tr '\n' ' ') # the halves run at once, in either order
}
last() { tail -n 1 "$tmp/out"; }

run
check "a first run runs both halves" "[[ $status == 0 && \$calls == 'build build-asan ' ]]"
# The halves run at once; each one's lines stand under its own heading, the second's after the
# first's, whichever ends first.
headings=$(grep -E '^(== |[0-9]+% )' "$tmp/out" | paste -sd '|')
asan='the suite under AddressSanitizer and UndefinedBehaviorSanitizer'
one='100% tests passed, 0 tests failed out of 3'
check "each half's lines stand under its heading, in order" \
  "[[ \$headings == '== the suite: the build|== $asan: the build|== the suite|$one|== $asan|$one|== summary|100% tests passed, 0 tests failed out of 6' ]] || cat '$tmp/out'"
run
check "with nothing changed neither half runs again" "[[ $status == 0 && -z \$calls ]]"
check "and it says so, and how to run them anyway" \
  "[[ \$(grep -c '^not run again' $tmp/out) == 2 && \$(grep -c -- '--again runs it anyway' $tmp/out) == 2 ]]"
check "the summary still ends with ctest's line of both halves" \
  "[[ \$(last) == '100% tests passed, 0 tests failed out of 6' ]] \
   && grep -q '^the suite: 100% tests passed, 0 tests failed out of 3 (not run again' $tmp/out"

echo '// a comment' >>"$tree/core/forces.cpp"
run
check "a changed source runs both again" "[[ \$calls == 'build build-asan ' ]]"
echo 'int more;' >"$tree/core/new.cpp"
run
check "a new file that git does not ignore runs both again" "[[ \$calls == 'build build-asan ' ]]"
chmod +x "$tree/core/new.cpp"
run
check "a changed mode runs both again" "[[ \$calls == 'build build-asan ' ]]"
echo 'libqt6core6:amd64 6.4.2+deb12u1 ii' >"$tmp/packages"
run
check "a package's new version runs both again" "[[ \$calls == 'build build-asan ' ]]"
check "and it says what changed" "[[ \$(grep -c 'these changed: packages$' $tmp/out) == 2 ]]"
echo 'program 2' >"$tmp/binary"
run
check "a changed binary runs both again" "[[ \$calls == 'build build-asan ' ]]"
QT_SCALE_FACTOR=2 run
check "a changed setting of Qt runs both again" "[[ \$calls == 'build build-asan ' ]]"
run
check "and so does going back from it" "[[ \$calls == 'build build-asan ' ]]"

run --again
check "--again runs both" "[[ $status == 0 && \$calls == 'build build-asan ' ]]"
WTC_TEST_AGAIN=1 run
check "so does WTC_TEST_AGAIN=1" "[[ \$calls == 'build build-asan ' ]]"
run
check "and a forced run leaves the pass standing" "[[ -z \$calls ]]"
CI=true run
check "on CI both always run" "[[ \$calls == 'build build-asan ' ]]"

echo 8 >"$tmp/fail-build"
run --again
check "a failed half fails the run" "[[ $status != 0 && \$(last) == '83% tests passed, 1 tests failed out of 6' ]]"
check "and the summary names its failed test" \
  "sed -n '/^== summary/,\$p' $tmp/out | grep -q '^[[:space:]]*2 - tst_build (Failed)'"
rm "$tmp/fail-build"
run
check "a failed half runs again, a passed one does not" "[[ $status == 0 && \$calls == 'build ' ]]"
# A ctest that fails after a summary without failures (a test not run, a crash of its own).
echo 8 >"$tmp/fail-build-asan"
sed -i 's/67% tests passed, 1 tests failed/100% tests passed, 0 tests failed/' "$tmp/bin/ctest"
run --again
rm "$tmp/fail-build-asan"
run
check "a half whose ctest failed runs again, whatever its summary said" "[[ \$calls == 'build-asan ' ]]"

echo "$((checks - failures)) passed, $failures failed"
[[ $failures == 0 ]]
