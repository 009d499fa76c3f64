#!/usr/bin/env bash
# The mutation check: each mutation of tests/mutations/list is applied on its own to a copy of
# the tree, which is built and given the suite (without the format check, the package and the
# builds in other configurations, which judge files and compilers, not behaviour); a mutation
# the suite fails on is killed, one it passes is a fault the suite cannot see. Prints a line a mutation and, at the end, the survivors.
# Usage: tests/mutations/run.sh [WORK_DIR] [PATTERN]   (only the mutations whose text matches
# PATTERN; the copy and its build stay in WORK_DIR, default /tmp/webtension-mutations, so that
# a second run builds only what a mutation changes)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-/tmp/webtension-mutations}
pattern=${2:-}
"$root/scripts/install-packages" # the build itself happens in the copy

mkdir -p "$work"
copy=$work/tree
incoming=$work/incoming
rm -rf "$incoming"
mkdir -p "$copy" "$incoming"
# The files git knows of. Only those whose contents differ from the copy's are copied over, with
# the time of copying: a copy left mutated by an interrupted run, or older than its build, is then
# rebuilt, which keeping the files' own times would not do.
git -C "$root" ls-files -z --cached --others --exclude-standard \
  | grep -z -v '^build' | tar -C "$root" --null -T - -cf - | tar -xf - -C "$incoming"
(cd "$incoming" && find . -type f -print0) | while IFS= read -r -d '' f; do
  if ! cmp -s "$incoming/$f" "$copy/$f"; then
    mkdir -p "$(dirname "$copy/$f")"
    cp "$incoming/$f" "$copy/$f"
  fi
done
(cd "$copy" && find . -type f -print0) | while IFS= read -r -d '' f; do
  [[ -e $incoming/$f ]] || rm -f "$copy/$f"
done
rm -rf "$incoming"
if [[ ! -f $work/build/build.ninja ]]; then
  cmake -S "$copy" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
suite() {
  cmake --build "$work/build" -- -j"$(nproc)" >"$work/build.log" 2>&1 || return 2
  (cd "$work/build" && ctest -j"$(nproc)" --timeout 300 -E '^(tst_format|tst_install|tst_build_.*)$' \
    >"$work/ctest.log" 2>&1)
}
echo "== the unmutated tree"
suite || { echo "the suite fails without any mutation (see $work/ctest.log)"; exit 1; }

survivors=()
while IFS=$'\t' read -r what file from to; do
  [[ -z $what || $what == \#* ]] && continue
  [[ -n $pattern && $what != *$pattern* ]] && continue
  target=$copy/$file
  cp "$target" "$work/original"
  if ! FROM=$from TO=$to perl -0777 -i -pe '
      my ($from, $to) = map { s/<NL>/\n/gr } ($ENV{FROM}, $ENV{TO});
      my $count = () = /\Q$from\E/g;
      die "found $count times\n" if $count != 1;
      s/\Q$from\E/$to/;' "$target" 2>"$work/apply.log"; then
    echo "not applied: $what ($file: $(cat "$work/apply.log"))"
    survivors+=("$what (not applied)")
    continue
  fi
  suite
  status=$?
  cp "$work/original" "$target"
  case $status in
    0) echo "survived: $what"; survivors+=("$what") ;;
    2) echo "killed (does not build): $what" ;;
    *) echo "killed: $what ($(grep -c 'Failed\|\*\*\*' "$work/ctest.log") failing)" ;;
  esac
done <"$root/tests/mutations/list"
# Back to the unmutated build, so that the next run starts from it.
cmake --build "$work/build" -- -j"$(nproc)" >/dev/null 2>&1

echo
if ((${#survivors[@]})); then
  echo "${#survivors[@]} survived:"
  printf '  %s\n' "${survivors[@]}"
  exit 1
fi
echo "every mutation was killed"
